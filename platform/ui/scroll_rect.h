// ScrollRect: a dragged content rect inside a viewport, with inertia, elastic or clamped edges and paging.
#pragma once
#include "platform/ui/selectable.h"

namespace engine {

// Content is a child rect moved inside viewport (this object's rect when unset). The normalised
// position is 0 at the left/bottom edge of the content and 1 at the right/top. With paging, each
// active child of content is a page and a released drag settles on the nearest page (or the
// next one in the flick's direction).
class ScrollRect : public Behaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* c) { content_ = c; }
    RectTransform* viewport() const;
    void set_viewport(RectTransform* v) { viewport_ = v; }
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
    void set_horizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return vbar_.get(); }
    void set_verticalScrollbar(Scrollbar* s);
    UnityEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void set_velocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; pageTarget_ = -1; }
    Vector2 normalizedPosition() const;
    void set_normalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void set_horizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void set_verticalNormalizedPosition(float v) { SetNormalized(1, v); }
    bool dragging() const { return dragging_; }

    // Paging.
    bool paging = false;
    float pageSnapTime = 0.15f;    // smoothing time of the settle
    float pageFlickSpeed = 500;    // release speed (points/s) that turns the page
    int pageCount() const;
    int currentPage() const;
    void GoToPage(int page, bool animate = true);
    void NextPage() { GoToPage(currentPage() + 1); }
    void PreviousPage() { GoToPage(currentPage() - 1); }
    void UpdatePages();  // re-reads the pages after children were shown or hidden

    void OnInitializePotentialDrag(PointerEventData& e) override { velocity_ = {}; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;

    // Content bounds and view bounds in the viewport's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;

private:
    void SetNormalized(int axis, float v);
    void SetContentPosition(Vector2 p);
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdateScrollbars();
    float PageOffset(int page, int axis) const;  // content move that centres page
    std::vector<RectTransform*> Pages() const;
    int scrollAxis() const { return horizontal ? 0 : 1; }
    bool LocalPoint(const PointerEventData& e, Vector2& out) const;
    Ref<RectTransform> content_, viewport_;
    Ref<Scrollbar> hbar_, vbar_;
    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStart_{}, contentStart_{};
    Vector2 prevPosition_{};
    int pageTarget_ = -1;
    Vector2 pageTargetPos_{};
    int dragStartPage_ = 0;
    int hbarListener_ = 0, vbarListener_ = 0;
    Vector2 settleVelocity_{};
    Vector2 lastNormalized_{-1, -1};
    bool updatingBars_ = false;
};

}  // namespace engine
