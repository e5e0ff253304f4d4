// Selectable states and tints, buttons, toggles and groups, sliders and scroll bars.
#include "platform/ui/selectable.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace engine {

namespace {
// Implements the interactive widgets: Selectable tracks the pointer and shows the resulting state
// as a tint or sprite, and the others build on it. Slider and Scrollbar share a pattern in which a
// press or drag is converted to a position along the track, passed on as a value, and drawn by
// moving the anchors of the fill or handle. Both store the new value before notifying, so
// listeners read the current one. Toggle and ToggleGroup call each other to keep one toggle on,
// which relies on a toggle's own flag being set before the group is told.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The pointer in container's local space; false when container is on no canvas.
bool PointerIn(const RectTransform* container, Vector2 screen, Vector2& local) {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(container, screen, nullptr, local);
}
// A child rect's centre in its parent's local space (position and rect, rotation and scale ignored).
Vector2 CentreInParent(const RectTransform* child) {
    // The local position may lag behind the anchors until it is synced.
    child->Sync();
    Vector3 lp = child->localPosition();
    return Vector2{lp.x, lp.y} + child->rect().center();
}
RectTransform* ParentRect(const RectTransform* r) {
    if (!r || !r->parent() || !r->parent()->isRect()) return nullptr;
    return static_cast<RectTransform*>(r->parent());
}
}  // namespace

// ---- Selectable ----
bool Selectable::IsInteractable() const { return interactable_ && GroupStateOf(gameObject()).interactable; }
Image* Selectable::image() const { return dynamic_cast<Image*>(target_.get()); }
RectTransform* Selectable::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}
// The order of the tests is the priority: a disabled widget under the pointer shows as disabled,
// and a pressed one as pressed even though it is also highlighted.
Selectable::SelectionState Selectable::StateFor(bool interactable) const {
    if (!interactable) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    if (selected_) return SelectionState::Selected;
    return SelectionState::Normal;
}
void Selectable::Select() {
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}
void Selectable::Awake() {
    // A target that is already set is kept; otherwise the graphic on the same object is used.
    if (!target_) target_ = GetComponent<Graphic>();
}
void Selectable::OnDisable() {
    // Cleared here because the matching up or exit event may not arrive while disabled, which
    // would leave the widget looking pressed when it returns.
    pointerDown_ = pointerInside_ = false;
    if (Graphic* g = target_.get()) {
        // Zero duration, so the tint is gone at once and not left half faded.
        if (transition == Transition::ColorTint) g->CrossFadeColor(Color::white(), 0, true, true);
        if (auto* img = dynamic_cast<Image*>(g); img && transition == Transition::SpriteSwap)
            img->set_overrideSprite(nullptr);
    }
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // Set even when not interactable; StateFor tests that first, so the press doesn't show.
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

// The caller passes in whether the groups allow interaction, so they aren't looked up again here.
// ColorTint fades towards the state's colour, while SpriteSwap needs an Image and does nothing on
// other graphics.
void Selectable::ApplyState(bool groupsAllow) {
    Graphic* g = target_.get();
    if (!g) return;
    SelectionState st = StateFor(interactable_ && groupsAllow);
    if (transition == Transition::ColorTint) {
        Color c = colors.normalColor;
        switch (st) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
    } else if (transition == Transition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(g)) {
            SpritePtr s;
            switch (st) {
                case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: s = spriteState.pressedSprite; break;
                case SelectionState::Selected: s = spriteState.selectedSprite; break;
                case SelectionState::Disabled: s = spriteState.disabledSprite; break;
                // Normal leaves s empty, the same value OnDisable uses to drop the override.
                default: break;
            }
            img->set_overrideSprite(s);
        }
    }
}

// ---- Button ----
void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Dispatch(this, "onClick");
}

// ---- Toggle ----
void Toggle::set_group(ToggleGroup* g) {
    // Leaves the old group before joining the new one, so the toggle is never counted in both.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g) {
        g->RegisterToggle(this);
        // Must follow RegisterToggle: the others go off only if AnyTogglesOn finds this toggle,
        // and it looks only at registered ones.
        if (isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
}
void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    // Changed before the group is asked. If A is on and B is turned on, B's flag is already true
    // when A.Set(false) runs, so AnyTogglesOn finds B and A stays off; otherwise A would switch
    // itself back on.
    isOn_ = v;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Second case: the last lit toggle of a group that forbids switching off. Its own flag is
        // already false, so no toggle counts as on, and it is turned on again. The event below
        // then carries true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect();
    if (notify) onValueChanged.Dispatch(this, "onValueChanged", isOn_);
}
void Toggle::PlayEffect() {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, 0.1f, true);
}
void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}
void Toggle::OnEnable() {
    // Registering again is harmless, since RegisterToggle skips duplicates.
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    PlayEffect();
}
void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.push_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also drops entries whose toggle is gone.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}
void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    // Works on a copy because Set can run listeners, and these may register or unregister toggles
    // during the loop.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* o = r.get(); o && o != t && o->isOn()) o->Set(false, notify);
}
bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    // Goes by the on flag alone, not by whether the object is enabled.
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}
void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Without this, Set would turn the last toggle straight back on. The group's own setting is
    // restored at the end.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* o = r.get()) o->Set(false, notify);
    allowSwitchOff = keep;
}

// ---- Slider ----
float Slider::Clamp(float v) const {
    // The limits may be given in reverse order, so they are sorted before clamping.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}
void Slider::Set(float v, bool notify) {
    float n = Clamp(v);
    if (n == value_) {
        // The value may be the same while the limits have moved: 7 in 0 to 10 draws at 0.7, but at
        // 0.4 once the minimum is 5. No event is sent in that case.
        UpdateVisuals();
        return;
    }
    value_ = n;
    UpdateVisuals();
    if (notify) onValueChanged.Dispatch(this, "onValueChanged", value_);
}
void Slider::set_minValue(float v) {
    min_ = v;
    // Fits the present value to the new limit: a value of 3 becomes 5 when the minimum rises to 5,
    // and listeners are told.
    Set(value_, true);
}
void Slider::set_maxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::set_wholeNumbers(bool w) {
    whole_ = w;
    Set(value_, true);
}
float Slider::normalizedValue() const {
    // Equal limits would mean dividing by zero.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}
void Slider::set_normalizedValue(float n) { set_value(Mathf::Lerp(min_, max_, n)); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int ax = axis();
    if (RectTransform* f = fill_.get()) {
        Vector2 amin = f->anchorMin(), amax = f->anchorMax();
        if (reversed()) {
            // A reversed fill grows from the far end: 0.25 spans 0.75 to 1 instead of 0 to 0.25.
            At(amin, ax) = 1 - n;
            At(amax, ax) = 1;
        } else {
            At(amin, ax) = 0;
            At(amax, ax) = n;
        }
        f->set_anchorMin(amin);
        f->set_anchorMax(amax);
    }
    if (RectTransform* h = handle_.get()) {
        Vector2 amin = h->anchorMin(), amax = h->anchorMax();
        // Both anchors meet in one point, so the handle keeps its own size along the axis and only
        // moves.
        At(amin, ax) = At(amax, ax) = reversed() ? 1 - n : n;
        h->set_anchorMin(amin);
        h->set_anchorMax(amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // Measures along the rect in which the handle moves, else the one holding the fill, else the
    // slider's own, so that the pointer and the drawn position share a scale.
    RectTransform* container = handle_ ? ParentRect(handle_.get()) : (fill_ ? ParentRect(fill_.get()) : nullptr);
    if (!container) container = rectTransform();
    Vector2 local;
    if (!container || !PointerIn(container, e.position, local)) return;
    local -= offset_;
    Rect r = container->rect();
    int ax = axis();
    float size = ax == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Distance from the low edge over the length: in a track from -100 to 100, a point at 50 gives
    // 150 / 200 = 0.75. Points beyond the ends are clamped.
    float t = Mathf::Clamp01((At(local, ax) - (ax == 0 ? r.x : r.y)) / size);
    set_normalizedValue(reversed() ? 1 - t : t);
}
namespace {
// A press on the handle keeps where it was grabbed; a press elsewhere on the track jumps there.
template <class Jump>
void StartTrackPress(RectTransform* h, Vector2 point, Vector2& offset, Jump jump) {
    // Reset first, because jump runs UpdateDrag, which subtracts the offset; one left from an
    // earlier grab would shift the jump.
    offset = {};
    RectTransform* container = ParentRect(h);
    if (h && container && RectTransformUtility::RectangleContainsScreenPoint(h, point)) {
        Vector2 local;
        // Grabbing the handle 8 points right of its centre stores 8, and later drags subtract it,
        // so the handle doesn't leap to centre itself under the pointer.
        if (PointerIn(container, point, local)) offset = local - CentreInParent(h);
    } else {
        jump();
    }
}
}  // namespace

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    StartTrackPress(handle_.get(), e.position, offset_, [&] { UpdateDrag(e); });
}
void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

// ---- Scrollbar ----
void Scrollbar::Set(float v, bool notify) {
    float n = Mathf::Clamp01(v);
    // Rounds to evenly spaced stops: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. One step or
    // fewer leaves the value continuous and avoids dividing by zero.
    if (steps_ > 1) n = std::round(n * (steps_ - 1)) / (steps_ - 1);
    if (n == value_) {
        UpdateVisuals();
        return;
    }
    value_ = n;
    UpdateVisuals();
    if (notify) onValueChanged.Dispatch(this, "onValueChanged", value_);
}
void Scrollbar::UpdateVisuals() {
    RectTransform* h = handle_.get();
    if (!h) return;
    int ax = axis();
    // The handle travels only over the track it doesn't cover, so with size 0.25 value 1 puts it
    // at 0.75 to 1, still inside.
    float move = value_ * (1 - size_);
    Vector2 amin = h->anchorMin(), amax = h->anchorMax();
    if (reversed()) {
        At(amin, ax) = 1 - move - size_;
        At(amax, ax) = 1 - move;
    } else {
        At(amin, ax) = move;
        At(amax, ax) = move + size_;
    }
    h->set_anchorMin(amin);
    h->set_anchorMax(amax);
}
void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* h = handle_.get();
    RectTransform* container = ParentRect(h);
    Vector2 local;
    if (!container || !PointerIn(container, e.position, local)) return;
    Rect r = container->rect();
    int ax = axis();
    float parentSize = ax == 0 ? r.width : r.height;
    float remaining = parentSize * (1 - size_);
    // A handle as long as the track has nowhere to go, and the division below would fail.
    if (remaining <= 0) return;
    // The handle's low edge if it were centred on the pointer. On a 400-long track with size 0.25,
    // a pointer 200 along gives 200 - 50 = 150, and 150 of the remaining 300 is 0.5.
    float corner = At(local - offset_, ax) - (ax == 0 ? r.x : r.y) - parentSize * size_ / 2;
    float t = Mathf::Clamp01(corner / remaining);
    set_value(reversed() ? 1 - t : t);
}
void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The base call above handles selection and the pressed state even when the bar is not
    // interactable; the value changes only past the check.
    StartTrackPress(handle_.get(), e.position, offset_, [&] { UpdateDrag(e); });
}
void Scrollbar::OnBeginDrag(PointerEventData&) {}
void Scrollbar::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine
