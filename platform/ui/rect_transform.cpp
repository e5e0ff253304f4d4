// RectTransform layout arithmetic and its lazy sync with the plain local position.
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {
// Turns anchors, pivot and size into a rectangle and a local position, and keeps that position in
// agreement with anchoredPos_. Sizes are worked out on demand from the parent's rect, up the
// chain. The setters run Sync, change layout fields, then run Apply; without the Sync, Apply would
// overwrite a plain move not yet read back. Sync and Apply both record refUsed_, appliedPos_ and
// syncedVersion_, by which the next Sync tells an outside move from a shifted anchor reference.
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

Rect RectTransform::parentRect() const {
    if (parent_ && parent_->isRect()) return static_cast<const RectTransform*>(parent_)->rect();
    return {};
}

Vector2 RectTransform::size() const {
    Rect pr = parentRect();
    // The anchors' share of the parent plus sizeDelta_: in a parent 400 wide, anchors 0 to 1 with
    // sizeDelta -100 give 300. Without a parent rect, sizeDelta_ alone is the size.
    Vector2 span = anchorMax_ - anchorMin_;
    return {pr.width * span.x + sizeDelta_.x, pr.height * span.y + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    // The pivot picks a point between the anchors: anchors 0 to 1 and pivot 0.25 in a parent
    // spanning -200 to 200 give -200 + 400 * 0.25 = -100.
    Vector2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync() const {
    Vector2 ref = AnchorReference();
    auto* self = const_cast<RectTransform*>(this);
    // Only a real move through the plain transform makes the position win; a scale or rotation change
    // (also a version bump) keeps the anchored values, so an edge-anchored widget doesn't jump.
    if (version_ != syncedVersion_ && Vector2{lpos_.x, lpos_.y} != appliedPos_) {
        // Measured from the current reference, so the moved position stays put even if the parent
        // was resized too.
        anchoredPos_ = Vector2{lpos_.x, lpos_.y} - ref;
    } else if (ref != refUsed_) {
        self->lpos_.x = ref.x + anchoredPos_.x;
        self->lpos_.y = ref.y + anchoredPos_.y;
        self->Changed();
    }
    refUsed_ = ref;
    appliedPos_ = {lpos_.x, lpos_.y};
    syncedVersion_ = version_;
}

void RectTransform::Apply() {
    Vector2 ref = AnchorReference();
    lpos_.x = ref.x + anchoredPos_.x;
    lpos_.y = ref.y + anchoredPos_.y;
    Changed();
    // Recorded after Changed(), so a version bump made there counts as already synced.
    refUsed_ = ref;
    appliedPos_ = {lpos_.x, lpos_.y};
    syncedVersion_ = version_;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPos_;
}
void RectTransform::set_anchoredPosition(Vector2 v) {
    Sync();
    anchoredPos_ = v;
    Apply();
}
Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchoredPos_.x, anchoredPos_.y, lpos_.z};
}
void RectTransform::set_anchoredPosition3D(Vector3 v) {
    lpos_.z = v.z;
    set_anchoredPosition({v.x, v.y});
}
void RectTransform::set_anchorMin(Vector2 v) {
    Sync();
    anchorMin_ = v;
    Apply();
}
void RectTransform::set_anchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    Apply();
}
void RectTransform::set_pivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Apply();
}
void RectTransform::set_sizeDelta(Vector2 v) {
    Sync();
    sizeDelta_ = v;
    Apply();
}
Vector2 RectTransform::offsetMin() const {
    Sync();
    return anchoredPos_ - Mul(sizeDelta_, pivot_);
}
void RectTransform::set_offsetMin(Vector2 v) {
    Sync();
    // Keeps offsetMax fixed: with size 100, pivot 0.5 and position 0, raising offsetMin from -50
    // to -30 gives size 80 and position 10, so the far edge stays at 10 + 40 = 50.
    Vector2 off = v - (anchoredPos_ - Mul(sizeDelta_, pivot_));
    sizeDelta_ -= off;
    anchoredPos_ += Mul(off, Vector2{1, 1} - pivot_);
    Apply();
}
Vector2 RectTransform::offsetMax() const {
    Sync();
    return anchoredPos_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_);
}
void RectTransform::set_offsetMax(Vector2 v) {
    Sync();
    Vector2 off = v - (anchoredPos_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_));
    sizeDelta_ += off;
    anchoredPos_ += Mul(off, pivot_);
    Apply();
}
void RectTransform::Set(const Layout& l) {
    Sync();
    anchorMin_ = l.anchorMin;
    anchorMax_ = l.anchorMax;
    pivot_ = l.pivot;
    sizeDelta_ = l.sizeDelta;
    anchoredPos_ = l.anchoredPosition;
    Apply();
}
void RectTransform::Stretch() {
    Set({.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = pivot_, .sizeDelta = {0, 0}, .anchoredPosition = {}});
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.x, r.y, 0};
    c[1] = {r.x, r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.y, 0};
}
void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    Sync();
    GetLocalCorners(c);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint3x4(c[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    Sync();
    Rect pr = parentRect();
    // Solves size() for sizeDelta_, leaving the anchors as they are.
    if (axis == Axis::Horizontal) sizeDelta_.x = s - pr.width * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = s - pr.height * (anchorMax_.y - anchorMin_.y);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    Sync();
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.f : 0.f;
    float& amin = vertical ? anchorMin_.y : anchorMin_.x;
    float& amax = vertical ? anchorMax_.y : anchorMax_.x;
    float& sd = vertical ? sizeDelta_.y : sizeDelta_.x;
    float& ap = vertical ? anchoredPos_.y : anchoredPos_.x;
    float pv = vertical ? pivot_.y : pivot_.x;
    amin = amax = a;
    sd = s;
    // Position is that of the pivot, measured from the edge. For inset 10, size 100 and pivot 0.5
    // it is 60 from the left edge, or -60 from the right one.
    ap = end ? -inset - s * (1 - pv) : inset + s * pv;
    Apply();
}

}  // namespace engine
