// Joystick direction from the pointer.
#include "shell/joystick.h"

#include "platform/ui/ui.h"

using namespace engine;

// Turns pointer positions into a direction of length up to 1 and moves the knob to match; release
// and disabling both zero the direction.
void Joystick::Move(Vector2 p) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    Vector2 centre = RectTransformUtility::WorldToScreenPoint(nullptr, rt->position());
    Vector2 d = p - centre;
    float m = d.magnitude();
    // With radius 150, a drag of (300, 0) is cut to (150, 0), and dir_ becomes (1, 0).
    if (m > radius) d = d / m * radius;
    dir_ = d / radius;
    if (handle) handle->set_localPosition({d.x, d.y, 0});
}
void Joystick::OnPointerDown(PointerEventData& e) {
    pressed_ = true;
    Move(e.position);
}
void Joystick::OnDrag(PointerEventData& e) { Move(e.position); }
void Joystick::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    dir_ = {};
    if (handle) handle->set_localPosition({0, 0, 0});
}
void Joystick::OnDisable() {
    pressed_ = false;
    dir_ = {};
}
