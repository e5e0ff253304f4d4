// The flying chicken's controller, chicken, endless path and egg.
#include "games/voice_quiz/flying_chicken/flying_chicken.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/mesh.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/events_manager.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace flying_chicken {

namespace {
// Runs a round in which a chicken flies while the microphone hears enough sound.
// FlyChickenMovement turns the level into a take-off, a climb and a drop in its physics steps, and
// writes ismoving on the shared FlyChickenManager, whose Update counts the flight time from it.
// Nothing moves until taptoBtn has opened play. The first quiet step after take-off, or a wait
// that runs out, leads to Drop, then end and the fail panel. ForEndlessPath adds ground when the
// chicken passes a wall, and the egg appears after the fall.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Rounded to one decimal: 12.34 gives "12.3 s".
std::string FlightTimeText(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    return buf;
}

// ---- controller ----

Ref<FlyChickenManager> FlyChickenManager::instance;

// Set in Awake, before the Start calls and physics steps that look the manager up.
void FlyChickenManager::Awake() { instance = this; }

void FlyChickenManager::Start() {
    TakeOverShellScreen(cam.get(), "FlyChickenManager");
    if (UIManager::instance) {
        // Pairs each shell canvas with the member that is to hold it, so one loop fills both. A
        // missing shell canvas leaves its member null.
        for (auto [from, into] : {std::pair{UIManager::instance->canvas.get(), &canvas},
                                  std::pair{UIManager::instance->canvas1.get(), &canvas1}}) {
            *into = from ? from->gameObject()->GetComponent<Canvas>() : nullptr;
            if (*into) (*into)->set_planeDistance(2.23f);
        }
    }
    if (_skybox) RenderSettings::skybox = _skybox;
    DisableMenuMusic();
    ReportGameStart(GameCategory::Default, GameName::Chicken_Fly, GameType::Casual);
}

void FlyChickenManager::OnDestroy() {
    // The sky is this game's until the scene it played in goes.
    if (_skybox && RenderSettings::skybox == _skybox) RenderSettings::skybox = nullptr;
}

void FlyChickenManager::Update() {
    // ismoving is written by the chicken's physics step, so time on the ground and after the drop
    // is not counted.
    if (!ismoving) return;
    elapsedTime += Time::deltaTime();
    if (timeText) timeText->set_text(FlightTimeText(elapsedTime));
}

// Mode 1 selects the voice controls; any other value selects the tap ones. The two sets are never
// shown together.
void FlyChickenManager::SelectioOfController(int mode) {
    bool voice = mode == 1;
    SetActive(speak, voice);
    SetActive(speaktoplay, voice);
    SetActive(tap, !voice);
    SetActive(taptoplay, !voice);
}

void FlyChickenManager::StartMoving() {
    ismoving = true;
    AppOpen_Code::isForPermission = false;
}

void FlyChickenManager::onCameraFor() { cameraToggle.Toggle(this); }

void FlyChickenManager::reload() { SceneManager::LoadScene(0); }

// ---- path and egg ----

void ForEndlessPath::Start() {
    // The piece already in the scene is the first link, so the path starts three pieces long after
    // the two calls below.
    if (clone) pieces_.push_back(clone->gameObject());
    Append();
    Append();
}

void ForEndlessPath::Append() {
    if (!clone || clone->childCount() == 0) {
        Debug::Log("ForEndlessPath: the last path piece has no marker for the next one; the path ends here");
        return;
    }
    // Child 0 of the newest piece marks where the next one begins, so a path prefab must keep its
    // marker as the first child.
    Transform* marker = clone->GetChild(0);
    GameObject* piece = Instantiate(path, marker->position(), marker->rotation(), clone->parent());
    if (!piece) return;
    clone = piece->transform();
    pieces_.push_back(piece);
    // The newest pieces are ahead of the chicken; the oldest are far behind the camera.
    while ((int)pieces_.size() > keepBehind + 3) {
        // The entry is removed even if its object is already gone, or the loop would not end. With
        // keepBehind at 2, adding the sixth piece removes the first.
        if (pieces_.front()) Destroy(pieces_.front().get());
        pieces_.pop_front();
    }
}

void ForEgg::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Path") && FlyChickenManager && FlyChickenManager->isDroped)
        FlyChickenManager->ShowEgg();
}

// ---- chicken ----

FlyChickenMovement::FlyChickenMovement()
    : mic({.countAlways = true, .resumeStep = true,
           .noSourceError = "Please add a audio source component to the Platform generator"}) {}

void FlyChickenMovement::Start() {
    AppOpen_Code::isForPermission = true;
    AppOpen_Code::_permission = PermissionType::_mic;
    mic.Start(this);
}

float FlyChickenMovement::Smoothed() { return mic.SmoothedPeak(smoothingFactor); }

// Without microphone permission the round does not open; the error is shown and the player can
// press again.
void FlyChickenMovement::taptoBtn() {
    if (!Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) {
        if (error && !error->activeSelf()) error->SetActive(true);
        return;
    }
    SetActive(tapto, false);
    SetActive(gameplay, true);
    tapToPlay = true;
}

void FlyChickenMovement::FixedUpdate() {
    if (!tapToPlay) return;
    const float dt = Time::fixedDeltaTime();
    FlyChickenManager* m = FlyChickenManager::instance.get();
    if (mic.started()) isMicReady = true;
    if (isMicReady) {
        // Closes a share of the gap in each step: with smoothSpeed 10 and a step of 0.02 it is a
        // fifth. The clamp stops a large step from overshooting.
        currentSliderValue += (Smoothed() - currentSliderValue) * std::clamp(smoothSpeed * dt, 0.f, 1.f);
        if (s) s->set_value(std::clamp(currentSliderValue, 0.f, 1.f));
    }
    if (oneTimeOnly) {
        MicLoud = isMicReady ? Smoothed() : 0;
        bool flying = currentSliderValue > kTakeOff;
        // Stays set after the first take-off, which ends the waiting branch below for good.
        if (flying) isstart = true;
        if (m) m->ismoving = flying;
        if (animator) animator->SetBool("Fly", flying);
    }
    if (!isstart) {
        // Grounded: the round still ends once its wait for a take-off is over.
        waited_ += dt;
        // Drop clears oneTimeOnly, so a round that times out is dropped once although this branch
        // keeps running.
        if (oneTimeOnly && waited_ >= takeOffTime) {
            Debug::Log("FlyChickenMovement: no take-off in time; the round ends");
            Drop();
        }
        return;
    }
    if (m && m->ismoving) {
        if (isMicReady) Smoothed();
        if (currentSliderValue > kTakeOff) {
            f = jump + 0.2f;
            height = jump + 0.5f;
        }
        ispressed = false;
        // While the sound lasts, f is set anew above, so this decay takes off just one step's
        // worth: 0.5 at a step of 0.02.
        f = f > 0 ? f - 25 * dt : 0;
        Vector3 p = transform()->localPosition();
        p.y += (f - p.y) * std::clamp(2 * dt, 0.f, 1.f);
        // The inner max keeps the upper bound from going below the lower one, which std::clamp
        // does not allow.
        p.y = std::clamp(p.y, 0.f, std::max(0.f, height));
        p.z += 2 * dt;
        transform()->set_localPosition(p);
    } else if (!isDroped) {
        // ismoving was set from the level in this same step, so a single step at or below kTakeOff
        // ends the flight.
        Drop();
    }
}

void FlyChickenMovement::Drop() {
    // The camera lets go first and stays where it is while the chicken falls.
    if (_cam) {
        _cam->follow = nullptr;
        _cam->lookAt = nullptr;
    }
    isDroped = true;
    oneTimeOnly = false;
    ispressed = false;
    if (FlyChickenManager* m = FlyChickenManager::instance.get()) m->ismoving = false;
    // The flight set the position directly; from here gravity and collisions act on the body,
    // which the landing check needs.
    if (rb) {
        rb->set_isKinematic(false);
        rb->set_useGravity(true);
    }
    SetActive(wings, false);
    DOMoveY(transform(), -0.026f, 0.27f);
    if (animator) animator->set_enabled(false);
    // The fail panel comes after endDelay and then failDelay, which leaves time for the landing to
    // be seen.
    Invoke("end", endDelay, [this] { end(); });
}

void FlyChickenMovement::end() {
    tapToPlay = false;
    // The chicken is passed as a parameter, which the coroutine keeps, and is checked again after
    // the wait because the scene may have gone by then.
    StartCoroutine([](Ref<FlyChickenMovement> self, float delay) -> Routine {
        co_await Wait(delay);
        if (!self) co_return;
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
        else Debug::Log("FlyChickenMovement: no UIManager in the scene for the fail panel");
    }(this, failDelay));
}

void FlyChickenMovement::ShowEgg() { SetActive(egg, true); }

void FlyChickenMovement::OnCollisionEnter(Collision& c) {
    // Counts just the first touch of the path after the drop; landed_ keeps later bounces from
    // repeating the effects.
    if (!isDroped || landed_ || !c.gameObject || c.gameObject->tag() != "Path") return;
    landed_ = true;
    if (!kukar) return;
    Ref<FlyChickenMovement> self = this;
    DOLocalRotate(kukar.get(), {31, 0, 0}, 0.025f).OnComplete([self] {
        if (!self) return;
        SetActive(self->feather, true);
        SetActive(self->circle, true);
        // The sound switch silences the cry alone; the feathers, the circle and the egg still
        // appear.
        if (self->chickenDie && GameManager::Instance().SoundOn()) self->chickenDie->Play();
        self->ShowEgg();
    });
}

void FlyChickenMovement::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Wall") && endlessPath) endlessPath->Append();
}

void FlyChickenMovement::OnApplicationPause(bool paused) { mic.OnApplicationPause(this, paused); }

void FlyChickenMovement::OnDestroy() { mic.Stop(); }

}  // namespace flying_chicken
