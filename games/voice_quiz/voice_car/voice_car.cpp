// The voice car's controller and its hurdle and finish triggers.
#include "games/voice_quiz/voice_car/voice_car.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/events_manager.h"
#include "shell/helpers.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace voice_car {

namespace {
// An unset reference is skipped, so arrows, the tap button, the finish effect and the camera
// button are all optional.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Each band moves one axis and puts the other back to 1. At v = 0.15 x is 1 - 0.5 * 0.7 = 0.65; at
// 0.3 it is down to 0.3. Just above 0.3 the width jumps back to 1 and y starts falling from 1,
// reaching 0.25 at v = 0.6.
Vector2 TargetShape(float v, Vector2 previous) {
    Vector2 t = previous;
    if (v > 0.01f && v <= 0.3f) t = {1 - v / 0.3f * 0.7f, 1};
    else if (v > 0.3f && v <= 0.6f) t = {1, 1 - (v - 0.3f) / 0.3f * 0.75f};
    else if (v <= 0.01f) t = {1, 1};
    return {std::clamp(t.x, 0.2f, 1.f), std::clamp(t.y, 0.2f, 1.f)};
}

// Only the axis the hurdle squeezes is checked, and kFit itself passes. With the shape fully
// settled, a gate needs v of about 0.171 or more within the thin band, and a bar needs 0.46 or
// more.
bool Fits(HurdleType t, Vector3 scale) { return t == HurdleType::Shrink ? scale.x <= kFit : scale.y <= kFit; }

// ---- controller ----

Ref<CarShapeController> CarShapeController::instance;

void CarShapeController::Awake() { instance = this; }

void CarShapeController::Start() {
    ReportGameStart(GameCategory::Level, GameName::Shift_car, GameType::Casual);
    AppOpen_Code::isForPermission = true;
    AppOpen_Code::_permission = PermissionType::_mic;
    DisableMenuMusic();
    TakeOverShellScreen(cam.get(), "CarShapeController");
    if (UIManager::instance)
        for (auto [from, into] : {std::pair{UIManager::instance->canvas.get(), &canvas},
                                  std::pair{UIManager::instance->canvas1.get(), &canvas1}})
            *into = from ? from->gameObject()->GetComponent<Canvas>() : nullptr;
    if (!car_transform) Debug::Log("CarShapeController: no car to drive");
    mic.Start(this);
}

// A refusal returns before any play state changes and leaves tapToPlay showing, so another tap can
// try again.
void CarShapeController::GameStart() {
    AppOpen_Code::isForPermission = false;
    if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) {
        if (error && !error->activeSelf()) error->SetActive(true);
        return;
    }
    if (gamePlay_slider) {
        gamePlay_slider->gameObject()->SetActive(true);
        gamePlay_slider->set_maxValue(kSliderMax);
    }
    SetActive(tapToPlay, false);
    ShowArrow(hurdleIndex);
    isGameStarted = true;
    ismoving = true;
    SetTyres(true);
}

// An index outside the list just hides every arrow, which is how the hint disappears after the
// last hurdle.
void CarShapeController::ShowArrow(int index) {
    for (auto& a : arrow) SetActive(a, false);
    if (index >= 0 && index < (int)arrow.size()) SetActive(arrow[index], true);
}

void CarShapeController::SetTyres(bool on) {
    for (auto& t : _tyresAnim)
        if (t) t->set_enabled(on);
}

void CarShapeController::Update() {
    if (!car_transform) return;
    const float dt = Time::deltaTime();
    // The clamp makes a long frame land on the target instead of overshooting it: dt = 0.02 covers
    // 0.2 of the gap, and 0.1 or more covers all of it.
    const float k = std::clamp(10 * dt, 0.f, 1.f);
    float v = 0;
    if (!isGameStarted) {
        car_transform->set_localScale(Vector3::Lerp(car_transform->localScale(), {1, 1, 1}, k));
    } else {
        float hi = gamePlay_slider ? gamePlay_slider->maxValue() : kSliderMax;
        MicLoud = std::clamp(mic.LevelMax(), 0.f, hi);
        // The slider holds the eased loudness between frames, with eased_ standing in when there
        // is none. It is read back after the write so that the shape follows the value the slider
        // really holds.
        v = gamePlay_slider ? gamePlay_slider->value() : eased_;
        v += (MicLoud - v) * std::clamp(5 * dt, 0.f, 1.f);
        if (gamePlay_slider) {
            gamePlay_slider->set_value(v);
            v = gamePlay_slider->value();
        }
        eased_ = v;
        if (v > 0.01f && v <= 0.3f) changeValue1 = v / 0.3f * 0.7f;
        else if (v > 0.3f && v <= 0.6f) changeValue2 = (v - 0.3f) / 0.3f * 0.75f;
        // The last target goes in as the fallback, so a v above 0.6 keeps the current shape.
        Vector2 t = TargetShape(v, {changescale.x, changescale.y});
        changescale = {t.x, t.y, 1};
        car_transform->set_localScale(Vector3::Lerp(car_transform->localScale(), changescale, k));
    }
    if (_colormt) {
        float hi = gamePlay_slider ? gamePlay_slider->maxValue() : kSliderMax;
        _colormt->set_color(Color::Lerp(_startColor, _endColor, std::clamp(hi > 0 ? v / hi : 0.f, 0.f, 1.f)));
    }
    // The direction comes from the controller's own transform, not the car's, so turning the car
    // would not steer it. While ismoving is false, a tween can move the car without this line
    // adding to it.
    if (ismoving) car_transform->set_position(car_transform->position() - transform()->forward() * (carSpeed * dt));
}

// The test uses the car's actual scale, which lags behind the voice through two easings, so the
// right loudness has to be held for a while before the hurdle.
void CarShapeController::MeetHurdle() {
    if (crashed_ || finished_ || !car_transform) return;
    // The hurdles stop a car of the wrong shape; without a listed type a hurdle lets any car through.
    if (hurdleIndex < (int)hurdleType.size() && !Fits(hurdleType[hurdleIndex], car_transform->localScale())) {
        Crash();
        return;
    }
    // Driving stops first so that the carry tween alone moves the car along z. The index advances
    // here, before the car leaves the trigger, because Car::OnTriggerExit uses it to choose the
    // next arrow.
    ismoving = false;
    ++hurdleIndex;
    SetTyres(false);
    Ref<CarShapeController> self = this;
    DOMoveZ(car_transform.get(), car_transform->position().z + carry, carryTime).OnComplete([self] {
        // The finish can be reached during the carry; this check then keeps the car from driving
        // off again after the win.
        if (!self || self->finished_) return;
        self->ismoving = true;
        self->SetTyres(true);
    });
}

void CarShapeController::Crash() {
    crashed_ = true;
    ismoving = false;
    SetTyres(false);
    // Knocked back off the hurdle's face.
    if (car_transform) DOMoveZ(car_transform.get(), car_transform->position().z - 0.8f, 0.35f).SetEase(Ease::OutBack);
    Ref<CarShapeController> self = this;
    LoseFeedback lose;
    lose.owner = this;
    lose.delay = failDelay;
    lose.stop = [self] {
        if (self)
            for (auto& a : self->arrow) SetActive(a, false);
    };
    ShowLoseFeedback(lose);
}

// Both flags are checked, so a round ends once, either won or lost, however many triggers follow.
void CarShapeController::Finish() {
    if (finished_ || crashed_) return;
    finished_ = true;
    if (isGameStarted) ismoving = false;
    if (gamePlay_slider) gamePlay_slider->gameObject()->SetActive(false);
    SetTyres(false);
    SetActive(end_ps, true);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::Log("CarShapeController: no UIManager in the scene for the win panel");
}

void CarShapeController::ChangeTheCam() { cameraToggle.Toggle(this); }

void CarShapeController::OnApplicationPause(bool paused) { mic.OnApplicationPause(this, paused); }

void CarShapeController::OnDestroy() { mic.Stop(); }

// ---- car ----

void Car::OnTriggerEnter(Collider* other) {
    CarShapeController* c = CarShapeController::instance.get();
    if (!c || !other) return;
    // Walls are passed on without a check here because MeetHurdle does its own. The finish is
    // checked first, so that a crashed car leaves the camera button as it is.
    if (other->CompareTag("wall")) {
        c->MeetHurdle();
    } else if (other->CompareTag("Final") && !c->finished() && !c->crashed()) {
        SetActive(cambtn, false);
        c->Finish();
    }
}

void Car::OnTriggerExit(Collider* other) {
    CarShapeController* c = CarShapeController::instance.get();
    // After a pass at the first hurdle the index is already 1, so leaving it shows arrow 1. The
    // crash check matters because the knock-back can also take the car out of the wall's trigger,
    // which would bring a hint back after the loss.
    if (c && other && other->CompareTag("wall") && !c->crashed()) c->ShowArrow(c->hurdleIndex);
}

}  // namespace voice_car
