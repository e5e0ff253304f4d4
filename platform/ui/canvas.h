// Canvases (screen overlay, on a camera, in the world), the scaler to the reference resolution, canvas groups.
#pragma once
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a widget tree. Screen-space canvases size their rect transform to the screen (in
// screen points divided by the scale factor); camera canvases sit planeDistance in front of their
// camera and draw with it; overlay canvases draw after every camera. A canvas nested in another
// canvas is part of its parent unless overrideSorting is set.
class Canvas : public UIBehaviour {
public:
    unsigned uiRole() const override { return kCanvas; }
    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode m) { renderMode_ = m; }
    Camera* worldCamera() const;
    void set_worldCamera(Camera* c);
    float planeDistance() const { return planeDistance_; }
    void set_planeDistance(float d) { planeDistance_ = d; }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { sortingOrder_ = o; }
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool o) { overrideSorting_ = o; }
    // Screen points per canvas unit; the scaler writes it.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void set_referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    // The screen area the canvas covers, in screen points.
    Rect pixelRect() const;
    // Lays out every canvas now (sizes, layout groups) instead of at the next frame step.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class EventSystem;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
};

// Scales a screen-space canvas so its layout keeps to a reference resolution.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height
    float scaleFactor = 1;         // ConstantPixelSize
    float referencePixelsPerUnit = 100;

    // The scale factor for a screen of the given size in screen points.
    float ScaleFor(Vector2 screen) const;
};

// Fades and switches off input for a whole subtree.
class CanvasGroup : public UIBehaviour {
public:
    unsigned uiRole() const override { return kGroup; }
    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void set_blocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void set_ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the canvas groups above an object allow (enabled groups only).
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);

// A new widget object under parent with a RectTransform (the Unity "new GameObject with a RectTransform").
GameObject* CreateWidget(const std::string& name, Transform* parent, const RectTransform::Layout& layout = {});
// A screen canvas object with a scaler at the reference resolution.
struct CanvasDef {
    std::string name = "Canvas";
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    Camera* worldCamera = nullptr;
    float planeDistance = 100;
};
Canvas* CreateCanvas(const CanvasDef& def, Transform* parent = nullptr);

}  // namespace engine
