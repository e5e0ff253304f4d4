// Orbit circle: start, the read-out, the player's orbit and jump, the enemies, erasing and the two ends.
#include "games/action/orbit_circle/orbit_circle.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs the orbit game through one shared controller, which the circles and cover pieces reach by
// the static Instance. The start button leads to StartTheGame, then to the player's GameStart,
// which clears isGameEnd once the hitbox is in place; while that flag is set, circles stand still
// and contacts are ignored. Each erased piece raises count, and the controller's Update compares
// it with total_mask to declare the win. An enemy touching the player goes straight to GameEnd as
// a failure.
Ref<YellowRedCircleController> YellowRedCircleController::Instance;

void YellowRedCircleController::Awake() { Instance = this; }

void YellowRedCircleController::Start() {
    Camera* main = Camera::main();
    for (auto& c : _canvas)
        if (c) c->set_worldCamera(main);
    HideTimerText();
    if (main) main->orthographicSize = 7.32f;
    // Counted once, because erased pieces leave the parent and a later count would shrink. The
    // pieces must therefore exist before Start.
    total_mask = mask_parent ? (int)mask_parent->children().size() : 0;
    if (color_slider) {
        color_slider->set_minValue(0);
        // The floor of 1 keeps the slider's range, and the division in ShowFillerProgress, from
        // being zero when there is no cover.
        color_slider->set_maxValue((float)std::max(total_mask, 1));
    }
    ShowFillerProgress(count);
}

void YellowRedCircleController::ShowFillerProgress(int value) {
    float max = (float)std::max(total_mask, 1);
    if (color_slider) {
        color_slider->set_value((float)value);
        max = color_slider->maxValue();
    }
    percentage = (float)value / max * 100;
    // The cast drops the fraction: 3 of 43 pieces is 6.97, shown as "06%", and 42 of 43 is 97.67,
    // shown as "97%". So 100% appears only when the last piece is gone.
    int p = (int)percentage;
    if (colorFill_txt) colorFill_txt->set_text(p > 9 ? Str(p, "%") : Str("0", p, "%"));
}

void YellowRedCircleController::Update() {
    if (isGameEnd) return;
    // Refreshed before the win check, so the text reads 100% when the last piece ends the game.
    ShowFillerProgress(count);
    // Only a started game is won: before play nothing has been erased.
    if (playStarted && count >= total_mask) {
        // Set here because the winning branch of _GameEnd does not set it; without it every later
        // frame would declare the win again.
        isGameEnd = true;
        GameEnd(false);
    }
}

void YellowRedCircleController::StartTheGame() {
    if (playStarted) return;
    // playStarted goes up only when the player sets off 0.15 s later, so hiding the panel at once
    // is what takes the button away in between.
    if (tapTostart) tapTostart->SetActive(false);
    Ref<circleController> player = playerController;
    Invoke("GameStart", 0.15f, [player] {
        if (player) player->GameStart();
    });
}

void YellowRedCircleController::GameEnd(bool isFailed) { StartCoroutine(_GameEnd(isFailed)); }

// Winning shows its panel at once. Failing waits 0.1 s before the alert and another 1.2 s before
// the panel, 1.3 s in all. The routine runs on the controller, which the template puts above
// gameplay, so hiding gameplay does not stop it.
Routine YellowRedCircleController::_GameEnd(bool isFailed) {
    if (gameplay) gameplay->SetActive(false);
    if (color_slider) color_slider->gameObject()->SetActive(false);
    if (!isFailed) {
        SoundLoop(false);
        if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        co_return;
    }
    isGameEnd = true;
    co_await Wait(0.1f);
    SoundFx(audiosource.get(), alert_clip);
    if (alert_screen) alert_screen->SetActive(true);
    co_await Wait(0.5f);
    co_await Wait(0.7f);
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
}

void YellowRedCircleController::SoundLoop(bool isOn) {
    if (GameManager::Instance().SoundOn() && drag_source) drag_source->set_volume(isOn ? 0.85f : 0);
}

void YellowRedCircleController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

// ---- circles ----

void circleController::Start() {
    if (!center) return;
    Vector3 d = transform()->position() - center->position();
    // The starting angle comes from where the circle was placed, so a player set at the bottom
    // gets -90 degrees, in radians. Place then snaps it to the exact radius.
    angle = std::atan2(d.y, d.x);
    Place(0);
}

// A negative offset moves the circle inside its orbit. The heading is the direction of travel for
// a growing angle, a quarter turn ahead of it: at angle 0 it is 90 degrees. The jump's flip is
// added on top.
void circleController::Place(float offset) {
    Vector3 c = center ? center->position() : Vector3{};
    float r = orbitRadius + offset;
    transform()->set_position({c.x + std::cos(angle) * r, c.y + std::sin(angle) * r, 0});
    float heading = std::atan2(std::cos(angle), -std::sin(angle)) * Mathf::Rad2Deg;
    transform()->set_rotation(Quaternion::Euler(0, 0, heading + flip));
}

void circleController::GameStart() {
    if (controller != Controller::PLAYER) return;
    Ref<circleController> self(this);
    auto begin = [self] {
        if (!self) return;
        if (self->child_transform)
            if (auto* c = self->child_transform->GetComponent<Collider2D>()) c->set_enabled(true);
        if (auto* game = YellowRedCircleController::Instance.get()) {
            for (auto& e : game->enemies)
                if (e) e->SetActive(true);
            game->isGameEnd = false;
        }
        self->ismoving = true;
    };
    // Raised before the hitbox has slid in, to refuse a second start; isGameEnd stays true until
    // begin runs, so nothing moves or wins during those 0.2 s.
    if (YellowRedCircleController::Instance) YellowRedCircleController::Instance->playStarted = true;
    if (child_transform)
        DOLocalMove(child_transform->transform(), {0, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete(begin);
    else
        begin();
}

void circleController::Update() {
    YellowRedCircleController* game = YellowRedCircleController::Instance.get();
    if (game && game->isGameEnd) return;
    const float dt = Time::deltaTime();
    if (controller == Controller::ENEMY) {
        angle += orbitSpeed * dt;
        // Negative speed runs against the player. From -0.03 it gains 0.08 each second and reaches
        // the limit of -0.85 after about 10 s.
        orbitSpeed = std::clamp(orbitSpeed - 0.08f * dt, -0.85f, -0.03f);
        Place(0);
        return;
    }
    if (!ismoving) return;
    angle += orbitSpeed * dt;
    float offset = 0;
    if (jumping) {
        timer += dt * 1.15f;
        // The jump runs 1.15 times faster than jumpDuration says: 0.6 / 1.15 is about 0.52 s.
        // Halfway, u = 0.5 gives the full dip of -1.5, and flip reaches 720 degrees at the end,
        // two whole turns, so resetting it to 0 does not show.
        float u = timer / jumpDuration;
        offset = jumpDepth * std::sin(-Mathf::PI * u);
        flip = u * flipRotation;
        if (u >= 1) {
            jumping = false;
            timer = flip = 0;
            offset = 0;
        }
    }
    orbitSpeed = std::clamp(orbitSpeed + dt, 0.0f, max_speedl);
    Place(offset);
    // A press on a screen button (home, settings, the camera) is not a jump.
    if (Input::GetMouseButtonDown(0) && !jumping &&
        !IsPointerOverUIObject(Vector2{Input::mousePosition().x, Input::mousePosition().y}, true)) {
        if (game) {
            SoundFx(game->audiosource.get(), game->jump_clip);
            Vibration();
        }
        jumping = true;
        timer = 0;
    }
}

void circleController::OnTriggerEnter2D(Collider2D* other) {
    if (controller != Controller::PLAYER || !other || !other->gameObject()->CompareTag("P_2")) return;
    YellowRedCircleController* game = YellowRedCircleController::Instance.get();
    if (!game || game->isGameEnd) return;
    game->GameEnd(true);
}

void ChildCollider::OnTriggerEnter2D(Collider2D* other) {
    YellowRedCircleController* game = YellowRedCircleController::Instance.get();
    if (!other || !other->gameObject()->CompareTag("P_1") || !game || game->isGameEnd) return;
    // Switched off before Destroy so that another contact cannot count the same piece twice.
    if (col) col->set_enabled(false);
    ++game->count;
    Destroy(gameObject());
}
