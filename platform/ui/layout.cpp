// Layout groups, fitters and the layout pass over a widget tree.
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Computes widget sizes and positions in two walks over a tree. RunLayout first applies content
// fitters from the leaves up, then walks down, fitting and arranging a rect before visiting its
// children. LayoutSizesOf is the shared measure: it asks a group for PreferredSize, which may
// measure the group's children in turn, so nested groups recurse. Groups position children through
// Place, one axis at a time, with offsets from the left or top edge. Throughout, axis 0 is
// horizontal and axis 1 vertical, and At picks the matching vector component.
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
RectTransform* AsRect(Transform* t) { return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr; }
}  // namespace

// Measures content first, then lets a LayoutElement override single values. An enabled group takes
// precedence over a graphic on the same object; a disabled group is passed over and the graphic is
// asked instead.
LayoutSizes LayoutSizesOf(const RectTransform* rt) {
    LayoutSizes s;
    UiParts parts = UiParts::Of(rt->gameObject());
    if (LayoutGroup* g = parts.layoutGroup; g && g->enabled()) {
        s.preferred = g->PreferredSize();
    } else if (Graphic* gr = parts.graphic; gr && gr->enabled()) {
        Vector2 p = gr->preferredSize();
        // A negative component means the graphic has no preferred size, and then neither axis is
        // taken from it.
        if (p.x >= 0 && p.y >= 0) s.preferred = p;
    }
    if (LayoutElement* e = parts.element; e && e->enabled()) {
        // Negative fields count as unset, so zero is a real override.
        if (e->minWidth >= 0) s.min.x = e->minWidth;
        if (e->minHeight >= 0) s.min.y = e->minHeight;
        if (e->preferredWidth >= 0) s.preferred.x = e->preferredWidth;
        if (e->preferredHeight >= 0) s.preferred.y = e->preferredHeight;
        if (e->flexibleWidth >= 0) s.flexible.x = e->flexibleWidth;
        if (e->flexibleHeight >= 0) s.flexible.y = e->flexibleHeight;
    }
    // Preferred never ends below min: a minimum of 80 with a preferred width of 50 gives 80.
    // SetLayout relies on this when it interpolates between the two.
    s.preferred.x = std::max(s.preferred.x, s.min.x);
    s.preferred.y = std::max(s.preferred.y, s.min.y);
    return s;
}

// ---- LayoutGroup ----
RectTransform* LayoutGroup::rectTransform() const { return AsRect(transform()); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    RectTransform* rt = rectTransform();
    if (!rt) return out;
    for (Transform* t : rt->children()) {
        RectTransform* r = AsRect(t);
        // Tests the child's own active flag, not its ancestors', so a group can be measured while
        // a parent is hidden.
        if (!r || !r->gameObject()->activeSelf()) continue;
        if (LayoutElement* e = UiParts::Of(r->gameObject()).element; e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, int axis, float pos, float size, bool setSize) {
    // Without setSize the child keeps its current extent and is only moved; the size argument is
    // then ignored.
    float s = setSize ? size : At(child->sizeDelta(), axis);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, s);
}

// Returns where content starts from the left or top edge. The used argument must exclude padding,
// which is added here. The alignment value splits into column (a % 3) and row (a / 3), each giving
// 0, 0.5 or 1. For value 5 on the horizontal axis, 5 % 3 = 2 gives 1: with 500 available, 300 used
// and padding of 10 a side, the start is 10 + (500 - 320) * 1 = 190.
float LayoutGroup::AlignOffset(int axis, float available, float used) const {
    int a = static_cast<int>(childAlignment);
    float align = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
    float pad = axis == 0 ? (float)padding.left : (float)padding.top;
    float padTotal = axis == 0 ? (float)padding.horizontal() : (float)padding.vertical();
    return pad + (available - (used + padTotal)) * align;
}

// ---- Horizontal / vertical ----
namespace {
struct ChildSizes {
    float min, preferred, flexible;
};
ChildSizes SizesAlong(RectTransform* child, int axis, bool control, bool force) {
    ChildSizes c;
    if (!control) {
        // A child whose size is not controlled reports its current size as both min and preferred,
        // so it can't be squeezed.
        c.min = c.preferred = At(child->sizeDelta(), axis);
        c.flexible = 0;
    } else {
        LayoutSizes s = LayoutSizesOf(child);
        c.min = At(s.min, axis);
        c.preferred = At(s.preferred, axis);
        c.flexible = At(s.flexible, axis);
    }
    // Force expand gives a child at least one share of spare room; a larger flexible value stays
    // as it is.
    if (force) c.flexible = std::max(c.flexible, 1.f);
    return c;
}
}  // namespace

// Along the group's own axis the children's sizes and the gaps add up; across it the largest child
// decides. Force expand is passed as false because it changes only the flexible share, which is
// not read here.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    auto kids = LayoutChildren();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        float pad = axis == 0 ? (float)padding.horizontal() : (float)padding.vertical();
        float total = 0;
        for (auto* k : kids) {
            float p = SizesAlong(k, axis, control, false).preferred;
            total = axis == axis_ ? total + p : std::max(total, p);
        }
        if (axis == axis_ && !kids.empty()) total += spacing * (float)(kids.size() - 1);
        At(out, axis) = total + pad;
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    auto kids = LayoutChildren();
    // Only placement needs the reversed order; sums and maxima in PreferredSize come out the same
    // either way.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    Vector2 size = rt->size();
    for (int axis = 0; axis < 2; ++axis) {
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        bool force = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        float full = At(size, axis);
        float pad = axis == 0 ? (float)padding.horizontal() : (float)padding.vertical();
        int a = static_cast<int>(childAlignment);
        float align = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
        if (axis == axis_) {
            float totalMin = pad, totalPref = pad, totalFlex = 0;
            std::vector<ChildSizes> cs;
            for (auto* k : kids) {
                cs.push_back(SizesAlong(k, axis, control, force));
                totalMin += cs.back().min;
                totalPref += std::max(cs.back().min, cs.back().preferred);
                totalFlex += cs.back().flexible;
            }
            if (!kids.empty()) {
                totalMin += spacing * (float)(kids.size() - 1);
                totalPref += spacing * (float)(kids.size() - 1);
            }
            float pos = axis == 0 ? (float)padding.left : (float)padding.top;
            float flexMul = 0;
            // Spare room is either shared by flexible weight or, when no child is flexible, left
            // over and used to align the whole row. It is never both.
            float surplus = full - totalPref;
            if (surplus > 0) {
                // totalPref already includes padding and AlignOffset adds it again, so it is taken
                // off first.
                if (totalFlex == 0) pos = AlignOffset(axis, full, totalPref - pad);
                else flexMul = surplus / totalFlex;
            }
            // Tells how far children grow from min to preferred. Two children with min 100 and
            // preferred 200, no padding or gaps, in a rect of 300 give (300 - 200) / (400 - 200) =
            // 0.5, so 150 each. Below the total minimum it clamps to 0 and the children overflow.
            // The equality test avoids dividing by zero.
            float lerp = totalMin != totalPref ? Mathf::Clamp01((full - totalMin) / (totalPref - totalMin)) : 0;
            for (size_t i = 0; i < kids.size(); ++i) {
                // In a rect of 500 those two children reach 200 each, and with one flexible share
                // apiece they split the surplus of 100 for 250 each.
                float childSize = Mathf::Lerp(cs[i].min, cs[i].preferred, lerp) + cs[i].flexible * flexMul;
                if (control) {
                    Place(kids[i], axis, pos, childSize, true);
                } else {
                    // The child keeps its size but still occupies a cell of childSize; alignment
                    // places it inside that cell.
                    float inCell = (childSize - At(kids[i]->sizeDelta(), axis)) * align;
                    Place(kids[i], axis, pos + inCell, 0, false);
                }
                pos += childSize + spacing;
            }
        } else {
            float inner = full - pad;
            for (auto* k : kids) {
                ChildSizes c = SizesAlong(k, axis, control, force);
                // Across the axis each child is sized alone. A flexible one fills the space inside
                // the padding, others stop at their preferred size, and min wins even if it
                // exceeds the inner space.
                float required = Mathf::Clamp(inner, c.min, c.flexible > 0 ? full : c.preferred);
                float start = AlignOffset(axis, full, required);
                if (control) {
                    Place(k, axis, start, required, true);
                } else {
                    float inCell = (required - At(k->sizeDelta(), axis)) * align;
                    Place(k, axis, start + inCell, 0, false);
                }
            }
        }
    }
}

// ---- Grid ----
void GridLayoutGroup::GridSize(int n, int& cols, int& rows) const {
    RectTransform* rt = rectTransform();
    Vector2 size = rt ? rt->size() : Vector2{};
    cols = rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 columns give 7 / 3 = 2 full rows plus one for the remainder.
        if (n > cols) rows = n / cols + (n % cols > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        if (n > rows) cols = n / rows + (n % rows > 0 ? 1 : 0);
    } else {
        // One spacing is added because the last column has no gap after it: width 320 with cells
        // of 100 and gaps of 10 gives 330 / 110 = 3. The small tolerance stops float rounding from
        // losing a column that just fits. A non-positive step would break the division, so a huge
        // count stands in, which SetLayout clamps to the number of children.
        cols = cellSize.x + spacing.x <= 0
                   ? 1 << 20
                   : std::max(1, (int)std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                                 (cellSize.x + spacing.x)));
        rows = cellSize.y + spacing.y <= 0
                   ? 1 << 20
                   : std::max(1, (int)std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                                 (cellSize.y + spacing.y)));
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int n = (int)LayoutChildren().size();
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        // Without a constraint the preferred width aims at a roughly square grid, while the row
        // count follows from what fits the current width. Ten children ask for 4 columns of width,
        // but if only 3 fit now, the height covers 4 rows.
        cols = std::max(1, (int)std::ceil(std::sqrt((float)n)));
        RectTransform* rt = rectTransform();
        float w = rt ? rt->size().x : 0;
        int fit = cellSize.x + spacing.x <= 0
                      ? 1
                      : std::max(1, (int)std::floor((w - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x)));
        rows = (n + fit - 1) / fit;
    }
    // Each cell is counted with its gap, so one surplus gap is subtracted at the end.
    return {padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x,
            padding.vertical() + (cellSize.y + spacing.y) * std::max(rows, 0) - spacing.y};
}

void GridLayoutGroup::SetLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    auto kids = LayoutChildren();
    int n = (int)kids.size();
    if (n == 0) return;
    int cellsX, cellsY;
    GridSize(n, cellsX, cellsY);
    // The corner's number encodes both directions: odd values start at the right, values of 2 and
    // up at the bottom. Reordering the enum would break this.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cellsX;
        // Counts are cut down to the cells really used, so that alignment centres the filled block
        // and not empty columns or rows.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (int)std::ceil(n / (float)perMain));
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (int)std::ceil(n / (float)perMain));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 size = rt->size();
    Vector2 start{AlignOffset(0, size.x, required.x), AlignOffset(1, size.y, required.y)};
    for (int i = 0; i < n; ++i) {
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the used cells. With five children in 3 columns filled by rows,
        // child 3 is at column 0, row 1; starting from the right it moves to column 3 - 1 - 0 = 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        Place(kids[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x, true);
        Place(kids[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y, true);
    }
}

// ---- Fitters ----
void ContentSizeFitter::SetLayout() {
    RectTransform* rt = AsRect(transform());
    if (!rt) return;
    LayoutSizes s;
    bool computed = false;
    for (int axis = 0; axis < 2; ++axis) {
        FitMode m = axis == 0 ? horizontalFit : verticalFit;
        if (m == FitMode::Unconstrained) continue;
        // Measured once, and only if some axis is constrained, since measuring can descend through
        // nested groups.
        if (!computed) {
            s = LayoutSizesOf(rt);
            computed = true;
        }
        float want = m == FitMode::MinSize ? At(s.min, axis) : At(s.preferred, axis);
        // Tiny differences are ignored, so rounding noise doesn't cause a resize.
        if (std::fabs(At(rt->size(), axis) - want) > 1e-3f)
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                          want);
    }
}

void AspectRatioFitter::SetLayout() {
    RectTransform* rt = AsRect(transform());
    // A ratio of zero or less is rejected before it is used as a divisor.
    if (!rt || aspectMode == AspectMode::None || aspectRatio <= 0) return;
    Vector2 size = rt->size();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.x / aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.y * aspectRatio);
            break;
        default: {
            Rect pr = rt->parentRect();
            Vector2 ps{pr.width, pr.height};
            Vector2 delta{};
            bool wide = ps.y * aspectRatio < ps.x;
            // Picks the axis to adjust; the other matches the parent. For a 400x200 parent and
            // ratio 1, wide is true: FitInParent sets delta.x to 200 - 400 = -200 for a 200x200
            // rect inside, while EnvelopeParent sets delta.y to 400 - 200 = 200 for a 400x400 rect
            // that covers it.
            if (wide != (aspectMode == AspectMode::FitInParent)) delta.y = ps.x / aspectRatio - ps.y;
            else delta.x = ps.y * aspectRatio - ps.x;
            // The delta is relative to the parent's size, so it is right only with anchors
            // stretched over the whole parent.
            if (rt->anchorMin() != Vector2{0, 0}) rt->set_anchorMin({0, 0});
            if (rt->anchorMax() != Vector2{1, 1}) rt->set_anchorMax({1, 1});
            if (rt->anchoredPosition() != Vector2{}) rt->set_anchoredPosition({});
            if (rt->sizeDelta() != delta) rt->set_sizeDelta(delta);
        }
    }
}

namespace {
// Children's fitters first, so a parent fitting to its children sees their fitted sizes.
void FitBottomUp(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    for (Transform* c : t->children()) FitBottomUp(c);
    UiParts p = UiParts::Of(go);
    if (p.fitter && p.fitter->enabled()) p.fitter->SetLayout();
}
void LayoutTopDown(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (t->isRect()) {
        static_cast<RectTransform*>(t)->Sync();
        UiParts p = UiParts::Of(go);
        // Order matters here: the fitter and the aspect fitter settle this rect's size before the
        // group divides it. The fitter runs again although FitBottomUp ran it, because a parent
        // group may have resized this rect since.
        if (p.fitter && p.fitter->enabled()) p.fitter->SetLayout();
        if (p.aspect && p.aspect->enabled()) p.aspect->SetLayout();
        if (p.layoutGroup && p.layoutGroup->enabled()) p.layoutGroup->SetLayout();
    }
    // Children come last, so they work from the rects their parent has just given them. Plain
    // transforms are walked through too, to reach rects below them.
    for (Transform* c : t->children()) LayoutTopDown(c);
}
}  // namespace

void RunLayout(Transform* root) {
    if (!root) return;
    // Must precede the downward walk: a group there reads its children's sizes, which have to be
    // fitted already.
    FitBottomUp(root);
    LayoutTopDown(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) { RunLayout(rect); }

}  // namespace engine
