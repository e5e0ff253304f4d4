// The shooting gallery's characters, crosshair, countdown, shots and end.
#include "games/voice_quiz/meme_shooting/meme_shooting.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace meme_shooting {

namespace {
constexpr float kRestScale = 0.63761f;

bool Held() {
    auto& gm = GameManager::Instance();
    return gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn;
}
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// ---- character ----

Ch_BrainRot::Ch_BrainRot() {
    OnMessage("OnFront", [this] { OnFront(); });
    OnMessage("OnBack", [this] { OnBack(); });
}

void Ch_BrainRot::Awake() {
    // Taken when it is first shown: the walk's first turn may mirror it before Start runs.
    value_scaleX = transform()->localScale().x;
}

void Ch_BrainRot::Start() {
    transform()->set_localScale(Vector3::zero());
    DOScale(transform(), Vector3{value_scaleX, value_scaleX, value_scaleX}, 0.1f).SetEase(Ease::InOutCubic);
    LoopSound(true);
    if (anim) anim->Play(R_to_L ? "Front" : "Back");
}

void Ch_BrainRot::Hitted() {
    LoopSound(false);
    if (anim) anim->set_enabled(false);
}

void Ch_BrainRot::LoopSound(bool on) {
    if (!GameManager::Instance().SoundOn() || !loopSound) return;
    if (on) {
        if (!loopSound->isPlaying()) {
            loopSound->set_loop(true);
            loopSound->Play();
        }
    } else if (loopSound->isPlaying()) {
        loopSound->set_loop(false);
        loopSound->Pause();
    }
}

void Ch_BrainRot::OnFront() {
    float v = value_scaleX;
    transform()->set_localScale({R_to_L ? v : -v, v, v});
}

void Ch_BrainRot::OnBack() {
    float v = value_scaleX;
    transform()->set_localScale({R_to_L ? -v : v, v, v});
}

// ---- crosshair ----

void Pointer::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) isInRange = true;
}
void Pointer::OnTriggerStay2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) isInRange = true;
}
void Pointer::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) isInRange = false;
}

// ---- gallery ----

void BrainRotShootingController::Start() {
    Camera* main = Camera::main();
    for (auto& c : _canvas)
        if (c) c->set_worldCamera(main);
    // The range (or the live picture) is drawn by the template's camera behind this one.
    if (main) {
        shellCamera = main;
        shellClear = main->clearFlags;
        main->clearFlags = CameraClearFlags::Depth;
    }
    if (ch.size() < tick.size())
        Debug::LogError(Str("BrainRotShootingController: ", ch.size(), " characters for ", tick.size(), " marks"));
    ReportGameStart(GameCategory::Default, GameName::Brainrot_Shooting, GameType::Casual);
}

void BrainRotShootingController::OnDestroy() {
    if (shellCamera) shellCamera->clearFlags = shellClear;
}

void BrainRotShootingController::Update() {
    Timer();
    Shoot();
}

void BrainRotShootingController::Timer() {
    if (Held()) return;
    if (TimeLeft > 0) {
        if (iStarted) TimeLeft -= Time::deltaTime();
        WriteTimerText(TimeLeft);
        return;
    }
    if (isFailed) return;
    isFailed = true;
    LevelFail();
}

void BrainRotShootingController::Shoot() {
    if (Input::touchCount() != 1) return;
    t = Input::GetTouch(0);
    if (IsPointerOverUIObject(t, true) || isReset || Held() || t.phase != TouchPhase::Began) return;
    if (!iStarted) {
        Show(tapToPlay, false);
        iStarted = true;
        StartNewCh_Move();
        return;
    }
    if (isfire) return;
    isfire = true;
    if (_p && _p->isInRange) {
        if (current_Ch) current_Ch->Hitted();
        if (count > 0 && count - 1 < (int)tick.size()) Show(tick[count - 1], true);
        if (_camerShake) StartCoroutine(_camerShake->Shake(0.05f, 0.2f));
        Vibration();
        SoundFx(audiosource.get(), fireClip);
        Fire();
        StartCoroutine(_fire());
    } else {
        Vibration();
        SoundFx(audiosource.get(), fireClip);
        Fire();
    }
    StartCoroutine(reset());
}

Routine BrainRotShootingController::_fire() {
    co_await Wait(0.15f);
    StartNewCh_Move();
}

Routine BrainRotShootingController::reset() {
    co_await Wait(0.15f);
    isfire = false;
}

void BrainRotShootingController::Fire() {
    if (!shooting_anim) return;
    Ref<Transform> gun = shooting_anim;
    DOScale(gun.get(), Vector3{0.8f, 0.8f, 0.8f}, 0.07f).OnComplete([gun] {
        if (gun) DOScale(gun.get(), Vector3{kRestScale, kRestScale, kRestScale}, 0.07f);
    });
}

void BrainRotShootingController::StartNewCh_Move() {
    // Hiding the character just hit takes it out of the crosshair's overlap, so the next one is hit only
    // where it walks.
    if (count > 0 && count - 1 < (int)ch.size()) Show(ch[count - 1], false);
    if (count >= (int)tick.size() || count >= (int)ch.size()) {
        isReset = true;
        isfire = true;
        ShowLvlComplete();
        return;
    }
    SoundFx(audiosource.get(), newSpwanClip);
    current_Ch = ch[count] ? ch[count]->GetComponent<Ch_BrainRot>() : nullptr;
    Show(ch[count], true);
    isfire = false;
    count += 1;
}

void BrainRotShootingController::ShowLvlComplete() {
    Show(cameraBtn, false);
    GameManager::Instance().IsLevelCompleted = true;
    if (!_canvas.empty() && _canvas.back()) _canvas.back()->gameObject()->SetActive(false);
    StartCoroutine(_lvlComplete(false));
}

void BrainRotShootingController::LevelFail() {
    LoseFeedback f;
    f.owner = this;
    f.method = "ShowLevelFail";
    f.delay = 0.2f;
    f.stop = [this] { Show(gameplay, false); };
    f.fail = [this] {
        if (!_canvas.empty() && _canvas.back()) _canvas.back()->gameObject()->SetActive(false);
        StartCoroutine(_lvlComplete(true));
    };
    ShowLoseFeedback(f);
}

Routine BrainRotShootingController::_lvlComplete(bool failed) {
    co_await Wait(0.75f);
    Show(gameplay, false);
    if (!_canvas.empty() && _canvas.back()) _canvas.back()->gameObject()->SetActive(false);
    if (!UIManager::instance) {
        Debug::LogError("BrainRotShootingController: no UIManager in the scene for the result panel");
        co_return;
    }
    if (failed) UIManager::instance->ShowLevelFailPanel();
    else UIManager::instance->ShowLevelCompletePanel();
}

void BrainRotShootingController::ChangeTheCam() {
    cameraToggle.picture = _webcam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

}  // namespace meme_shooting
