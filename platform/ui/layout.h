// Layout components: grid, vertical and horizontal groups, content size and aspect fitters, layout elements.
#pragma once
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Per-child layout sizes; a negative value leaves it to the child's content.
class LayoutElement : public UIBehaviour {
public:
    unsigned uiRole() const override { return kElement; }
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Groups place their active children (those without ignoreLayout) each frame before drawing,
// and after a call to LayoutRebuilder::ForceRebuildLayoutImmediate. Placed children get
// top-left anchors; their pivots stay.
class LayoutGroup : public UIBehaviour {
public:
    unsigned uiRole() const override { return kLayoutGroup; }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    RectTransform* rectTransform() const;
    // Arranges the children into this rect.
    virtual void SetLayout() = 0;
    // The size the children need (padding included).
    virtual Vector2 PreferredSize() const = 0;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // Places child's rect at (x, y) from the parent's top-left corner, y down.
    static void Place(RectTransform* child, int axis, float pos, float size, bool setSize);
    float AlignOffset(int axis, float available, float used) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool childControlWidth = true, childControlHeight = true;
    bool childScaleWidth = false, childScaleHeight = false;
    bool reverseArrangement = false;
    void SetLayout() override;
    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}
    int axis_;
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void SetLayout() override;
    Vector2 PreferredSize() const override;
    // Columns and rows for n children in the current rect.
    void GridSize(int n, int& cols, int& rows) const;
};

// Sizes its own rect to its content (a layout group's children, a text's preferred size).
class ContentSizeFitter : public UIBehaviour {
public:
    unsigned uiRole() const override { return kFitter; }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout();
};

class AspectRatioFitter : public UIBehaviour {
public:
    unsigned uiRole() const override { return kAspect; }
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height
    void SetLayout();
};

// Layout sizes of a widget: the layout element's values, else its content's.
struct LayoutSizes {
    Vector2 min, preferred, flexible;
};
LayoutSizes LayoutSizesOf(const RectTransform* rt);

class LayoutRebuilder {
public:
    // Runs the layout components of rect's subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void MarkLayoutForRebuild(RectTransform*) {}
};

// Runs the fitters and groups of a subtree, parents before children (the widget system's pass).
void RunLayout(Transform* root);

}  // namespace engine
