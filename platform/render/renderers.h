// Renderer components: the base with sorting and materials, sprites, masks, lines, trails, 3D text.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"

namespace engine {

class FrameContext;
class Camera;

// A colour ramp over 0..1 with colour and alpha keys; Fixed mode steps instead of blending.
struct GradientColorKey {
    Color color{};
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};
enum class GradientMode { Blend, Fixed };
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0}, {Color::white(), 1}};
    std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
    GradientMode mode = GradientMode::Blend;
    void SetKeys(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
        colorKeys = std::move(c);
        alphaKeys = std::move(a);
    }
    Color Evaluate(float t) const;
    static Gradient Two(Color a, Color b);
};

// Named sorting layers, drawn in their order. "Default" always exists; unknown names are added
// after the others the first time they are used.
class SortingLayer {
public:
    static int NameToID(const std::string& name);
    static std::string IDToName(int id);
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(const std::string& name) { return GetLayerValueFromID(NameToID(name)); }
    // Replaces the order (ids stay stable); "Default" is added when missing.
    static void SetOrder(const std::vector<std::string>& names);
};

class Renderer : public Behaviour {
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
    void set_sortingLayerName(const std::string& n) { sortingLayerID = SortingLayer::NameToID(n); }
    bool isVisible() const { return visibleFrame_ >= lastFrame_ - 1 && visibleFrame_ > 0; }

    // Materials: sharedMaterial is the asset; material() gives this renderer its own copy first.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void set_sharedMaterial(MaterialPtr m);
    MaterialPtr material();
    void set_material(MaterialPtr m) { set_sharedMaterial(std::move(m)); }
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    std::vector<MaterialPtr>& materials();  // own copies of every slot
    void set_materials(std::vector<MaterialPtr> ms) { materials_ = std::move(ms); owned_.assign(materials_.size(), false); }

    virtual Bounds bounds() const;

    // Draw pipeline: Collect adds sortable items to the frame, DrawItem draws one of them.
    virtual void Collect(FrameContext& f) {}
    virtual void DrawItem(FrameContext& f, int sub) {}
    void MarkVisible(long frame) { visibleFrame_ = frame; }
    void NoteFrame(long frame) { lastFrame_ = frame; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<MaterialPtr> materials_{};
    std::vector<bool> owned_{};
    long visibleFrame_ = 0, lastFrame_ = 0;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};  // world size for sliced and tiled modes
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr s) : sprite(std::move(s)) {}
    void set_sprite(SpritePtr s) { sprite = std::move(s); }
    // Local rectangle (bottom-left corner and size) in world units, before the transform.
    Rect localRect() const;
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;
};

// Hides or shows sprites that ask for it: a sprite inside the mask's rectangle is kept (or cut).
// The mask acts as its sprite's screen rectangle.
class SpriteMask : public Behaviour {
public:
    SpritePtr sprite;
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0, backSortingOrder = 0;
    float alphaCutoff = 0.2f;
    Bounds bounds() const;
    void OnEnable() override;
    void OnDisable() override;
};

enum class LineAlignment { View, TransformZ };

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions{};
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f, widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();
    bool useGradient = false;   // set by set_colorGradient
    Gradient colorGradient;
    int numCapVertices = 0, numCornerVertices = 0;
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return (int)positions.size(); }
    void set_positionCount(int n) { positions.resize(std::max(0, n)); }
    void SetPosition(int i, Vector3 p);  // out of range: logged and skipped
    Vector3 GetPosition(int i) const;    // out of range: logged, zero
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }
    int GetPositions(std::vector<Vector3>& out) const { out = positions; return (int)positions.size(); }
    void set_colorGradient(Gradient g) { colorGradient = std::move(g); useGradient = true; }
    void set_startColor(Color c) { startColor = c; useGradient = false; }
    void set_endColor(Color c) { endColor = c; useGradient = false; }
    Color ColorAt(float t) const;
    float WidthAt(float t) const { return Mathf::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier; }
    std::vector<Vector3> WorldPositions() const;
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;
};

class TrailRenderer : public Renderer {
public:
    float time = 1;  // seconds a point stays
    float startWidth = 0.2f, endWidth = 0, widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white().WithAlpha(0);
    bool useGradient = false;
    Gradient colorGradient;
    float minVertexDistance = 0.05f;
    bool emitting = true;
    bool autodestruct = false;
    int numCapVertices = 0;

    void Clear() { points_.clear(); }
    int positionCount() const { return (int)points_.size(); }
    Vector3 GetPosition(int i) const;
    void set_colorGradient(Gradient g) { colorGradient = std::move(g); useGradient = true; }
    // Records the object's position (the render system calls this once a frame).
    void Step(double now);
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;
    void OnDisable() override;

private:
    struct Point {
        Vector3 p{};
        double t;
    };
    std::vector<Point> points_{};
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};
enum class TextAlignment { Left, Center, Right };

// Text placed in the world. One line is characterSize * fontSize / 10 world units high
// (fontSize 0 counts as 13); the anchor says which point of the block sits on the object.
class TextMesh : public Renderer {
public:
    std::string text{};
    int fontSize = 0;
    float characterSize = 1;
    float lineSpacing = 1;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    FontStyle fontStyle = FontStyle::Normal;
    float EmHeight() const;  // world units, before the transform's scale
    Bounds bounds() const override;
    void Collect(FrameContext& f) override;
    void DrawItem(FrameContext& f, int sub) override;
};

}  // namespace engine
