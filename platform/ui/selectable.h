// Event lists and the interactive widgets: Selectable, Button, Toggle and its group, Slider, Scrollbar.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/context.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace engine {

// A list of handlers; each runs inside the engine's callback guard, so one failing handler is
// logged and the others still run.
template <typename... A>
class UnityEvent {
public:
    using Fn = std::function<void(A...)>;
    int AddListener(Fn f) {
        listeners_.push_back({next_, std::move(f)});
        return next_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return (int)listeners_.size(); }
    void Invoke(A... a) const { Dispatch(nullptr, "event handler", a...); }
    void Dispatch(const Object* owner, const char* what, A... a) const {
        auto copy = listeners_;  // handlers may add or remove handlers
        Context* ctx = Context::current();
        for (auto& [id, fn] : copy) {
            if (!fn) continue;
            if (ctx) ctx->Guard(owner, what, [&] { fn(a...); });
            else fn(a...);
        }
    }

private:
    std::vector<std::pair<int, Fn>> listeners_;
    int next_ = 1;
};

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static ColorBlock defaultColorBlock() { return {}; }
};
struct SpriteState {
    SpritePtr highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

// A widget the player can press. Its state (normal, pressed, disabled) tints targetGraphic
// (ColorTint) or swaps its sprite (SpriteSwap). Not interactable while interactable is off or
// an enabled CanvasGroup above it says so; it still blocks the pointer then.
class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler,
                   public IDeselectHandler {
public:
    unsigned uiRole() const override { return kSelectable; }
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return target_.get(); }
    void set_targetGraphic(Graphic* g) { target_ = g; }
    Image* image() const;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    bool IsPressed() const { return pointerDown_ && pointerInside_; }
    SelectionState currentSelectionState() const { return StateFor(IsInteractable()); }
    RectTransform* rectTransform() const;
    void Select();

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override { selected_ = true; }
    void OnDeselect() override { selected_ = false; }

    // Applies the state's tint or sprite to the target graphic (the widget system calls it every
    // frame with what the canvas groups above allow).
    void ApplyState(bool groupsAllow = true);

protected:
    SelectionState StateFor(bool interactable) const;
    bool interactable_ = true;
    Ref<Graphic> target_;
    bool pointerDown_ = false, pointerInside_ = false, selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UnityEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks from code (scripts' "button NAME"): runs onClick when active and interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };
    bool isOn() const { return isOn_; }
    void set_isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return group_.get(); }
    void set_group(ToggleGroup* g);
    Graphic* graphic() const { return graphic_.get(); }
    void set_graphic(Graphic* g) { graphic_ = g; PlayEffect(); }
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    UnityEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool v, bool notify);
    void PlayEffect();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

// A value between min and max set by dragging along the slider; fillRect stretches to the value
// and handleRect sits at it.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void set_wholeNumbers(bool w);
    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float n);
    Direction direction() const { return direction_; }
    void set_direction(Direction d) { direction_ = d; UpdateVisuals(); }
    RectTransform* fillRect() const { return fill_.get(); }
    void set_fillRect(RectTransform* r) { fill_ = r; UpdateVisuals(); }
    RectTransform* handleRect() const { return handle_.get(); }
    void set_handleRect(RectTransform* r) { handle_ = r; UpdateVisuals(); }
    UnityEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override { UpdateVisuals(); }
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_, handle_;
    Vector2 offset_{};
};

// A bar whose handle (size 0..1 of the track) shows value 0..1; dragging the handle sets it.
class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void set_size(float s) { size_ = Mathf::Clamp01(s); UpdateVisuals(); }
    int numberOfSteps() const { return steps_; }
    void set_numberOfSteps(int n) { steps_ = n; Set(value_, true); }
    Direction direction() const { return direction_; }
    void set_direction(Direction d) { direction_ = d; UpdateVisuals(); }
    RectTransform* handleRect() const { return handle_.get(); }
    void set_handleRect(RectTransform* r) { handle_ = r; UpdateVisuals(); }
    UnityEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override { UpdateVisuals(); }
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> handle_;
    Vector2 offset_{};
};

}  // namespace engine
