// The shared on-screen joystick: drag inside its ring, read a direction of length up to 1.
#pragma once
#include "platform/core/engine.h"

class Joystick : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> handle;  // the knob, moved under the finger
    float radius = 150;                      // reference-frame points
    engine::Vector2 Direction() const { return dir_; }
    float Horizontal() const { return dir_.x; }
    float Vertical() const { return dir_.y; }
    bool isPressed() const { return pressed_; }

    // Widgets route presses only to behaviours that ask for them.
    bool wantsPointerEvents() const override { return true; }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override;

private:
    void Move(engine::Vector2 screenPoint);
    engine::Vector2 dir_{};
    bool pressed_ = false;
};
