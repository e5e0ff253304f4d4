// The ball bounce's controller, ball, holes, finish and follow camera.
#include "games/voice_quiz/ball_bounce/ball_bounce.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "services/admob.h"
#include "services/events_manager.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace ball_bounce {

namespace {
// Runs one round of a ball rolling along a lane whose walls have holes at set heights, steered by
// voice or by taps. The player picks a control, then a theme, which wakes the ball, and then the
// play button sets ismoving; that flag gates both the ball's steps and the finish. The manager's
// static instance is the meeting point: lanes, ball and finish reach shared state through it.
// Passing a hole makes the next one current, and the manager hands its height to the ball's jump
// after a short delay. In tap mode jump is not used, and the target f moves in fixed steps
// instead.
constexpr float kTapStep = 0.75f;
// Six whole steps of 0.75, so a target capped here still lies on a step.
constexpr float kTapTop = 4.5f;
const char* kThemeKey = "BallTheme";

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

float HoleHeight(HoleType t) {
    switch (t) {
        case HoleType::Type1: return 0.75f;
        case HoleType::Type2: return 1.5f;
        case HoleType::Typ3: return 2.25f;
        case HoleType::Type4: return 2.85f;
    }
    return 0.75f;
}

// Adds one step, then rounds up to a whole step: 0.5 gives 1.67 steps, rounded to 2, so 1.5. From
// 4.5 the result would be 5.25 and is capped at 4.5.
float TapStep(float f) {
    // A target already on a step counts as that step, whatever the float error.
    float steps = std::ceil((f + kTapStep) / kTapStep - 1e-4f);
    return std::clamp(steps * kTapStep, 0.f, kTapTop);
}

// ---- lanes, holes, finish ----

void BounceLevel::Start() {
    if (BallBounceManager* m = BallBounceManager::instance.get()) m->SetCurrentHole(_startingHole.get());
}

void LevelComplete_BallBounce::OnTriggerEnter(Collider* other) {
    BallBounceManager* m = BallBounceManager::instance.get();
    if (!m || !other || !other->CompareTag("Ball") || !m->ismoving) return;
    // Cleared first so that a second trigger is ignored and the ball's Update stops writing its
    // position, which leaves gravity free to move it.
    m->ismoving = false;
    // The ball is let go: it drops onto the lane under gravity.
    if (auto* rb = other->GetComponentInParent<Rigidbody>()) {
        rb->set_isKinematic(false);
        rb->set_useGravity(true);
    }
    SetActive(m->gamePlayUI, false);
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::Log("LevelComplete_BallBounce: no UIManager in the scene for the win panel");
    // Sounds returns early on a disabled source, so no note can start after the win.
    if (m->_audiosource) m->_audiosource->set_enabled(false);
    index = AdvanceStageIndex("BounceLvl", std::max(1, (int)m->lvls.size()));
}

void CameraFollow::Start() {
    if (!cam) cam = transform();
    // Taken once from the placed positions. With the camera at z -8 and the ball at -2 the offset
    // is -6, so a ball at 3 puts the camera at -3.
    if (toFollow) camDistance = cam->position() - toFollow->position();
}

void CameraFollow::LateUpdate() {
    if (!following || !toFollow || !cam) return;
    // Along the lane only: the camera keeps its own side and height, so the ball's rise and fall shows.
    Vector3 p = cam->position();
    p.z = toFollow->position().z + camDistance.z;
    cam->set_position(p);
}

// ---- controller ----

Ref<BallBounceManager> BallBounceManager::instance;

void BallBounceManager::Awake() { instance = this; }

void BallBounceManager::Start() {
    InitUnlockFlags(kThemeKey, {});
    DisableMenuMusic();
    int lane = StageIndex("BounceLvl").getWithin((int)lvls.size());
    for (size_t i = 0; i < lvls.size(); ++i) SetActive(lvls[i], (int)i == lane);
    // Stays null when the list is empty or the lane has no BounceLevel; the round then goes on
    // with only a log line.
    if (lane < (int)lvls.size() && lvls[lane]) _currentLvl = lvls[lane]->GetComponent<BounceLevel>();
    if (!_currentLvl) Debug::Log(Str("BallBounceManager: no lane ", lane, "; the ball rolls on an empty lane"));

    TakeOverShellScreen(cam.get(), "BallBounceManager");
    if (UIManager::instance) {
        for (auto [from, into] : {std::pair{UIManager::instance->canvas.get(), &canvas},
                                  std::pair{UIManager::instance->canvas1.get(), &canvas1}}) {
            *into = from ? from->gameObject()->GetComponent<Canvas>() : nullptr;
            if (*into) (*into)->set_planeDistance(2.23f);
        }
    }
    ReportGameStart(GameCategory::Level, GameName::Perfect_pitch, GameType::Casual);
}

void BallBounceManager::SelectioOfController(int mode) {
    AppOpen_Code::isForPermission = false;
    // The choice is stored before the permission check, so a refused voice choice stays set until
    // the player picks again. Any mode other than 1 means tap.
    controllerIndex = mode;
    _cotrollerType = mode == 1 ? ControllerTYpe::BYVOICE : ControllerTYpe::BYTAP;
    if (mode == 1 && !Permissions::HasUserAuthorizedPermission(Permissions::Microphone)) {
        if (error && !error->activeSelf()) error->SetActive(true);
        return;
    }
    SetActive(error, false);
    if (selection_anim) selection_anim->Play("selection");
    // Starts at 1 because theme 0 has no lock. A badge shows while the stored flag, such as
    // BallTheme2, is 0.
    for (int i = 1; i < (int)ad.size(); ++i)
        SetActive(ad[i], Prefs::GetInt(kThemeKey + std::to_string(i), 0) == 0);
    if (_themeSelection && !_themeSelection->activeSelf()) _themeSelection->SetActive(true);
}

void BallBounceManager::ThemeSelection(int index) {
    if (index < 0 || index >= (int)balls.size()) {
        Debug::Log(Str("BallBounceManager: no ball theme ", index));
        return;
    }
    // Set before the offer is made, since ApplyTheme reads selIndex to choose the ball and path.
    selIndex = index;
    Ref<BallBounceManager> self = this;
    UnlockOffer offer;
    offer.prefix = kThemeKey;
    offer.index = index;
    // Both callbacks may run long after this call, once an ad has ended, so they test self before
    // using it.
    offer.select = [self] {
        if (self) self->ApplyTheme();
    };
    offer.hideLock = [self, index] {
        if (self && index < (int)self->ad.size()) SetActive(self->ad[index], false);
    };
    UnlockByRewardedAd(offer);
}

void BallBounceManager::ApplyTheme() {
    SetActive(_themeSelection, false);
    // Must be settled before the ball is activated below, because the ball's Start reads the mode
    // to choose between the voice slider range and the release watcher.
    _cotrollerType = controllerIndex == 1 ? ControllerTYpe::BYVOICE : ControllerTYpe::BYTAP;
    bool voice = voiceMode();
    SetActive(speak, voice);
    SetActive(speaktoplay, voice);
    SetActive(tap, !voice);
    SetActive(taptoplay, !voice);
    if (!voice && Prefs::GetInt("FirstTimeBounceLvl", 0) == 0) {
        SetActive(tutorialObj, true);
        // Written when the card is shown, not when it hides, so leaving early still counts as
        // having seen it.
        Prefs::SetInt("FirstTimeBounceLvl", 1);
        Ref<GameObject> tut = tutorialObj;
        Invoke("HideTutorial", tutorialTime, [tut] { SetActive(tut, false); });
    }
    for (size_t i = 0; i < balls.size(); ++i) SetActive(balls[i], (int)i == selIndex);
    for (size_t i = 0; i < paths.size(); ++i) SetActive(paths[i], (int)i == selIndex);
    // The ball comes to life with its look: its microphone starts now, in the chosen mode.
    if (_ballMove && !_ballMove->gameObject()->activeSelf()) _ballMove->gameObject()->SetActive(true);
}

void BallBounceManager::StartMoving() {
    SetActive(taptoplay, false);
    SetActive(speaktoplay, false);
    SetActive(gamePlayUI, true);
    ismoving = true;
}

void BallBounceManager::EnableCam() { cameraToggle.Toggle(this); }

// A null hole clears the current one and leaves the ball's jump as it was. Otherwise jump changes
// only after jumpDelay, so the ball holds the old height while it is still inside the wall.
void BallBounceManager::SetCurrentHole(Holes* h) {
    _currentHole = h;
    if (!h) return;
    float height = HoleHeight(h->_holType);
    // The coroutine takes its values as parameters, which are copied into its frame. Captures
    // would be lost with the temporary lambda at the first wait.
    Ref<BallBounceManager> self = this;
    // The new height comes a moment after the hole before it, once the ball is through.
    StartCoroutine([](Ref<BallBounceManager> m, float hgt, float delay) -> Routine {
        co_await Wait(delay);
        if (m && m->_ballMove) m->_ballMove->jump = hgt;
    }(self, height, _ballMove ? _ballMove->jumpDelay : 0.5f));
}

void BallBounceManager::Sounds(float v) {
    if (!_audiosource || !_audiosource->enabled() || !GameManager::Instance().SoundOn()) return;
    _audiosource->set_volume(std::clamp(v, 0.f, 1.f));
    if (v <= 0) {
        _audiosource->Pause();
        return;
    }
    // Each band includes its upper edge: 1.5 picks clip 1 and 2.0 picks clip 2. Volume follows the
    // same height but is already full from 1 up.
    int k = v <= 0.75f ? 0 : v <= 1.5f ? 1 : v <= 2.25f ? 2 : v <= 3.f ? 3 : 4;
    // The clip is swapped only when the band changes; otherwise the note would restart on each
    // frame.
    if (k < (int)audioclip.size() && _audiosource->clip() != audioclip[k].get()) {
        _audiosource->set_clip(audioclip[k]);
        _audiosource->Play();
    }
    if (!_audiosource->isPlaying()) _audiosource->Play();
}

// ---- ball ----

void BallMovement::Start() {
    AppOpen_Code::isForPermission = true;
    AppOpen_Code::_permission = PermissionType::_mic;
    BallBounceManager* m = BallBounceManager::instance.get();
    if (m && m->voiceMode()) {
        if (s1) {
            s1->set_minValue(0.001f);
            s1->set_maxValue(3.55f);
        }
    } else if (!watching_) {
        watching_ = true;
        StartCoroutine(ReleaseWatcher());
    }
    mic.Start(this);
}

Routine BallMovement::ReleaseWatcher() {
    for (;;) {
        co_await Wait(0.08f);
        // This delayed clearing is what lets the target fall after a release: TapStep holds f
        // while iscancel is set, so the fall begins up to about 0.08 seconds after the finger
        // lifts.
        if (!ispressed) iscancel = false;
    }
}

float BallMovement::y() const { return transform()->localPosition().y; }

void BallMovement::Update() {
    BallBounceManager* m = BallBounceManager::instance.get();
    if (!m || !m->ismoving) {
        ispressed = false;
        return;
    }
    float dt = Time::deltaTime();
    if (m->voiceMode()) VoiceStep(dt);
    else TapStep(dt);
    float h = y();
    if (s) s->set_value(h);
    if (!m->voiceMode()) m->Sounds(s ? s->value() : h);
}

// Loudness sets the target f and the ceiling height, and the ball eases towards f. Moderate sound
// holds f at jump. Loud sound aims 0.2 higher but leaves ispressed false, so the decay below trims
// it in the same frame: with jump 0.75 and dt 0.02, f is 0.95 and then 0.85. In silence f drops 5
// units per second while the last ceiling stays.
void BallMovement::VoiceStep(float dt) {
    MicLoud = mic.LevelMax();
    if (MicLoud > 0.005f && MicLoud <= 0.2f) {
        f = jump;
        height = jump;
        ispressed = true;
    } else if (MicLoud > 0.2f) {
        f = jump + 0.2f;
        height = jump + 0.5f;
        ispressed = false;
    } else {
        ispressed = false;
    }
    if (!ispressed) f = f > 0 ? std::max(0.f, f - 5 * dt) : 0;
    Vector3 p = transform()->localPosition();
    // Covers a 2 * dt share of the gap each frame: at dt 0.02 a ball at 0 aiming for 0.75 rises
    // 0.03. The clamp stops a long frame from overshooting.
    p.y += (f - p.y) * std::clamp(2 * dt, 0.f, 1.f);
    p.y = std::clamp(p.y, 0.f, std::max(0.f, height));
    // The roll steps by the physics step length each frame, as the game always has.
    p.z += voiceSpeed * Time::fixedDeltaTime();
    transform()->set_localPosition(p);
}

void BallMovement::TapStep(float dt) {
    if (Input::touchCount() > 0) {
        t = Input::GetTouch(0);
        if (IsPointerOverUIObject(t, true)) {
            ispressed = false;
        } else if (t.phase == TouchPhase::Began) {
            iscancel = false;
            // A fresh press restarts the fall speed and sets iscancel, which freezes f while the
            // finger stays down.
            if (!ispressed) {
                resetTimner = 0;
                ispressed = true;
                iscancel = true;
            }
            // Qualified because the member TapStep hides the free function of the same name.
            f = ball_bounce::TapStep(f);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            ispressed = false;
        }
    }
    if (!iscancel && f > 0) {
        // The fall speed grows by 0.7 each frame, so the drop accelerates: the first frame takes
        // 0.7 * dt from f, the second 1.4 * dt.
        resetTimner += 0.7f;
        f -= resetTimner * dt;
        if (f <= 0) f = 0;
    }
    Vector3 p = transform()->localPosition();
    p.y += (f - p.y) * std::clamp(2 * dt, 0.f, 1.f);
    p.z += tapSpeed * dt;
    transform()->set_localPosition(p);
}

void BallMovement::OnTriggerEnter(Collider* other) {
    if (!other) return;
    BallBounceManager* m = BallBounceManager::instance.get();
    if (other->CompareTag("Wall")) {
        // The target is fixed at the moment of contact: hit at z 6, the ball is sent to 2.5.
        // Update keeps adding the roll while the tween runs, because ismoving stays set.
        DOLocalMoveZ(transform(), transform()->localPosition().z - pushBack, pushBackTime);
    } else if (other->CompareTag("Holes")) {
        auto* hc = other->GetComponent<HolesCollide>();
        Holes* next = hc && hc->_hole ? hc->_hole->_next.get() : nullptr;
        if (m) {
            if (next) m->SetCurrentHole(next);
            else m->_currentHole = nullptr;
        }
        // Removing the trigger makes a hole count once, even if the next wall pushes the ball back
        // through it.
        Destroy(other->gameObject());
    }
}

void BallMovement::OnApplicationPause(bool paused) { mic.OnApplicationPause(this, paused); }

void BallMovement::OnDestroy() { mic.Stop(); }

}  // namespace ball_bounce
