// ScrollRect dragging, elastic and clamped edges, inertia, scroll bars and paging.
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/ui/layout.h"

namespace engine {

namespace {
// Moves a content rect behind a viewport in response to drags, inertia, scroll bars and page
// changes. Drag handlers place the content directly, while LateUpdate carries on after release: it
// settles on a page, springs back or coasts, then refreshes the bars and reports the normalised
// position. The geometry comes from contentBounds and viewBounds, both in the viewport's local
// space, and CalculateOffset turns them into the correction that closes a gap at an edge. A
// pageTarget_ of -1 means that no page settle is running.
float At(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float& At(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float MinOf(const Rect& r, int a) { return a == 0 ? r.x : r.y; }
float MaxOf(const Rect& r, int a) { return a == 0 ? r.xMax() : r.yMax(); }
float SizeOf(const Rect& r, int a) { return a == 0 ? r.width : r.height; }
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows ever more slowly and stays below viewSize: 100 points past the edge of a 1000-point
    // view show as about 52. The sign follows over.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}
// Bounding box of child's rect in space's local coordinates.
Rect BoundsIn(const RectTransform* space, const RectTransform* child) {
    // All four corners are converted, so a child rotated against space still gets a box that
    // encloses it.
    Vector3 c[4];
    child->GetWorldCorners(c);
    Matrix4x4 inv = space->worldToLocalMatrix();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : c) {
        Vector3 q = inv.MultiplyPoint3x4(p);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (viewport_) return viewport_.get();
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewport();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    RectTransform* v = viewport();
    RectTransform* c = content_.get();
    if (!v || !c) return {};
    Rect b = BoundsIn(v, c);
    Rect vb = v->rect();
    // Content smaller than the view counts as view-sized, placed by its pivot.
    Vector2 pv = c->pivot();
    if (b.width < vb.width) {
        // A 300-wide content in a 500-wide view with pivot 0.5 gains 100 on either side; with
        // pivot 0 all 200 go to the right. Callers can thus rely on the bounds being no smaller
        // than the view.
        b.x -= (vb.width - b.width) * pv.x;
        b.width = vb.width;
    }
    if (b.height < vb.height) {
        b.y -= (vb.height - b.height) * pv.y;
        b.height = vb.height;
    }
    return b;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect cb = contentBounds(), vb = viewBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = SizeOf(cb, a) - SizeOf(vb, a);
        // With nothing to scroll the division would be by about zero, so the result is just 1 or
        // 0, depending on whether the view's low edge lies past the content's.
        if (hidden <= 0.001f) At(out, a) = MinOf(vb, a) > MinOf(cb, a) + 0.001f ? 1.f : 0.f;
        else At(out, a) = (MinOf(vb, a) - MinOf(cb, a)) / hidden;
    }
    return out;
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollRect::SetNormalized(int a, float value) {
    RectTransform* c = content_.get();
    if (!c) return;
    RunLayout(c);  // the content's size may come from its layout components
    Rect cb = contentBounds(), vb = viewBounds();
    float hidden = SizeOf(cb, a) - SizeOf(vb, a);
    // The inverse of normalizedPosition: value 0.4 with 500 hidden and the view starting at -250
    // wants the content to start at -450. The position is then shifted by the distance from the
    // present start.
    float targetMin = MinOf(vb, a) - value * hidden;
    Vector2 ap = c->anchoredPosition();
    float next = At(ap, a) + targetMin - MinOf(cb, a);
    // Differences of up to 0.01 are ignored, and the velocity on this axis survives them; a real
    // jump stops the coasting.
    if (std::fabs(next - At(ap, a)) > 0.01f) {
        At(ap, a) = next;
        c->set_anchoredPosition(ap);
        At(velocity_, a) = 0;
    }
    pageTarget_ = -1;
    UpdateScrollbars();
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    // An axis that may not scroll keeps its current value, whatever the caller worked out for it.
    if (!vertical) p.y = cur.y;
    if (p != cur) c->set_anchoredPosition(p);
}

// Returns the extra move needed if the content were first shifted by delta; zero means no gap.
// Content at -200 to 800 in a view from -250 to 250 gives -50. Only one edge per axis can be open,
// because contentBounds is at least view-sized.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 off{};
    if (movementType == MovementType::Unrestricted) return off;
    Rect cb = contentBounds(), vb = viewBounds();
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float mn = MinOf(cb, a) + At(delta, a), mx = MaxOf(cb, a) + At(delta, a);
        if (mn > MinOf(vb, a)) At(off, a) = MinOf(vb, a) - mn;
        else if (mx < MaxOf(vb, a)) At(off, a) = MaxOf(vb, a) - mx;
    }
    return off;
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vector2& out) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, nullptr, out);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    if (!LocalPoint(e, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
    pageTarget_ = -1;
    // Remembered so that OnEndDrag can tell a flick from a drag that already reached another page.
    dragStartPage_ = paging ? currentPage() : 0;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!LocalPoint(e, local)) return;
    // Based on the start of the drag and not on the last event, so edge corrections don't pile up.
    Vector2 pos = contentStart_ + (local - pointerStart_);
    // CalculateOffset expects a move relative to where the content is now, not to where the drag
    // began.
    Vector2 off = CalculateOffset(pos - content_->anchoredPosition());
    pos += off;
    if (movementType == MovementType::Elastic) {
        Rect vb = viewBounds();
        for (int a = 0; a < 2; ++a)
            if (At(off, a) != 0) At(pos, a) -= RubberDelta(At(off, a), SizeOf(vb, a));
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    if (paging && pageCount() > 0) {
        int a = scrollAxis();
        int page = currentPage();
        float v = At(velocity_, a);
        // A flick counts only while the start page is still nearest. Otherwise a long, fast drag
        // would turn two pages.
        if (std::fabs(v) > pageFlickSpeed && page == dragStartPage_) {
            bool forward = a == 0 ? v < 0 : v > 0;  // next page is right of / below the current one
            page += forward ? 1 : -1;
        }
        GoToPage(page, true);
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 off = CalculateOffset({});
    if (!dragging_ && (off != Vector2{} || velocity_ != Vector2{} || pageTarget_ >= 0)) {
        Vector2 pos = c->anchoredPosition();
        if (pageTarget_ >= 0) {
            for (int a = 0; a < 2; ++a)
                At(pos, a) = Mathf::SmoothDamp(At(pos, a), At(pageTargetPos_, a), At(settleVelocity_, a), pageSnapTime, dt);
            // Snaps once within half a point (0.25 is the squared distance).
            if ((pos - pageTargetPos_).sqrMagnitude() < 0.25f) {
                pos = pageTargetPos_;
                pageTarget_ = -1;
                settleVelocity_ = {};
            }
            velocity_ = {};
        } else {
            for (int a = 0; a < 2; ++a) {
                if (movementType == MovementType::Elastic && At(off, a) != 0) {
                    float speed = At(velocity_, a);
                    At(pos, a) = Mathf::SmoothDamp(At(pos, a), At(pos, a) + At(off, a), speed, elasticity, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    At(velocity_, a) = speed;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, whatever the
                    // frame rate: at 0.135, 1000 points/s drop to 135.
                    At(velocity_, a) *= std::pow(decelerationRate, dt);
                    if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
                    At(pos, a) += At(velocity_, a) * dt;
                } else {
                    At(velocity_, a) = 0;
                }
            }
            // Checked after the step, so coasting content stops flush with the edge in the same
            // frame.
            if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
        }
        SetContentPosition(pos);
    }
    if (dragging_ && inertia) {
        Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        // Blending smooths uneven pointer input: a frame of 0.02 s takes 20% of the newly measured
        // speed.
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
    UpdateScrollbars();
    Vector2 n = normalizedPosition();
    if ((n - lastNormalized_).sqrMagnitude() > 1e-10f) {
        bool first = lastNormalized_.x < -0.5f;
        lastNormalized_ = n;
        if (!first) onValueChanged.Dispatch(this, "onValueChanged", n);
    }
}

void ScrollRect::OnEnable() {
    // Otherwise a move made while disabled could be measured as drag speed.
    if (content_) prevPosition_ = content_->anchoredPosition();
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* s) {
    // The listener must leave the old bar first, or that bar would go on scrolling this content.
    if (Scrollbar* old = hbar_.get()) old->onValueChanged.RemoveListener(hbarListener_);
    hbar_ = s;
    hbarListener_ = 0;
    if (!s) return;
    Ref<ScrollRect> self = this;
    hbarListener_ = s->onValueChanged.AddListener([self](float v) {
        if (self && !self->updatingBars_) self->SetNormalized(0, v);
    });
}
void ScrollRect::set_verticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = vbar_.get()) old->onValueChanged.RemoveListener(vbarListener_);
    vbar_ = s;
    vbarListener_ = 0;
    if (!s) return;
    Ref<ScrollRect> self = this;
    vbarListener_ = s->onValueChanged.AddListener([self](float v) {
        if (self && !self->updatingBars_) self->SetNormalized(1, v);
    });
}

void ScrollRect::UpdateScrollbars() {
    if (!content_ || (!hbar_ && !vbar_)) return;
    // Makes the bar listeners ignore the values written below. Otherwise a value that the bar
    // clamped or rounded to its steps could come back through SetNormalized, shift the content and
    // cancel a page settle.
    updatingBars_ = true;
    Rect cb = contentBounds(), vb = viewBounds();
    Vector2 n = normalizedPosition();
    if (Scrollbar* h = hbar_.get()) {
        h->set_size(cb.width > 0 ? Mathf::Clamp01(vb.width / cb.width) : 1);
        h->set_value(n.x);
    }
    if (Scrollbar* v = vbar_.get()) {
        v->set_size(cb.height > 0 ? Mathf::Clamp01(vb.height / cb.height) : 1);
        v->set_value(n.y);
    }
    updatingBars_ = false;
}

// ---- paging ----
std::vector<RectTransform*> ScrollRect::Pages() const {
    std::vector<RectTransform*> out;
    if (!content_) return out;
    for (Transform* t : content_->children())
        if (t->isRect() && t->gameObject()->activeSelf()) out.push_back(static_cast<RectTransform*>(t));
    return out;
}
int ScrollRect::pageCount() const { return (int)Pages().size(); }

float ScrollRect::PageOffset(int page, int a) const {
    auto pages = Pages();
    RectTransform* v = viewport();
    if (page < 0 || page >= (int)pages.size() || !v) return 0;
    Rect pb = BoundsIn(v, pages[page]);
    // Adding this to the content's position brings the page's centre to the view's centre. An
    // invalid page gives 0, so no move.
    return At(v->rect().center(), a) - At(pb.center(), a);
}

int ScrollRect::currentPage() const {
    int n = pageCount(), best = 0;
    float bestDist = 1e30f;
    for (int i = 0; i < n; ++i) {
        float d = std::fabs(PageOffset(i, scrollAxis()));
        // Strictly less, so of two equally near pages the lower index wins; without pages the
        // result stays 0.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void ScrollRect::GoToPage(int page, bool animate) {
    int n = pageCount();
    if (n == 0 || !content_) return;
    // NextPage on the last page and PreviousPage on the first therefore stay where they are.
    page = Mathf::Clamp(page, 0, n - 1);
    Vector2 pos = content_->anchoredPosition();
    At(pos, scrollAxis()) += PageOffset(page, scrollAxis());
    // Unless movement is unrestricted, an end page that can't be centred without opening a gap
    // stops at the content's edge.
    pos += CalculateOffset(pos - content_->anchoredPosition());
    velocity_ = {};
    if (!animate) {
        SetContentPosition(pos);
        pageTarget_ = -1;
        return;
    }
    pageTarget_ = page;
    // Fixed here, so LateUpdate doesn't follow pages that move during the settle.
    pageTargetPos_ = pos;
    settleVelocity_ = {};
}

void ScrollRect::UpdatePages() {
    // Layout has to run first, since the page offsets are measured from where the children stand.
    RunLayout(content_.get());
    if (paging && pageCount() > 0) GoToPage(currentPage(), false);
}

}  // namespace engine
