// RectTransform: a transform laid out in its parent's rectangle by anchors, pivot and size.
#pragma once
#include "platform/core/object.h"

namespace engine {

class Camera;

// The anchored values are the layout's truth; the local position follows them. A move through
// the plain Transform setters (tweens, game code) is read back into anchoredPosition on the
// next access, and a resized parent moves its children at their next access (the widget
// system touches every live widget once per frame).
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    bool isRect() const override { return true; }

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 v);
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);
    // Sets anchors, pivot, size and position in one go (definition-style building).
    struct Layout {
        Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
        Vector2 sizeDelta{100, 100};
        Vector2 anchoredPosition{};
    };
    void Set(const Layout& l);
    // Stretches over the whole parent with zero offsets.
    void Stretch();

    // The rectangle in local space: x, y is the bottom-left corner relative to the pivot.
    Rect rect() const;
    Vector2 size() const;  // rect().width, rect().height
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The parent's rectangle in the parent's local space (empty at the root or under a plain transform).
    Rect parentRect() const;

    // Brings the local position in line with the anchored values (see above).
    void Sync() const;

private:
    Vector2 AnchorReference() const;
    void Apply();
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPos_{};
    mutable Vector2 refUsed_{};
    mutable unsigned syncedVersion_ = 0;
    mutable Vector2 appliedPos_{};  // local x, y as last put in line with the anchors
};

// Screen-point helpers over widgets (screen points of the 1080x1920 reference frame).
class RectTransformUtility {
public:
    // The screen point in rect's local space; false when rect is not on a live canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // World point of a widget in screen points.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace engine
