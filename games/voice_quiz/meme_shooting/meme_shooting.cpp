// The shooting gallery's characters, crosshair, countdown, shots and end.
#include "games/voice_quiz/meme_shooting/meme_shooting.h"

#include <functional>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace meme_shooting {

namespace {
// The gun's scale after a shot. A gun that starts at another scale would end at this one after its
// first recoil.
constexpr float kRestScale = 0.63761f;

// True once the level is decided or while a panel is open. The galleries that use it ignore taps
// then, and the timed one also stops its clock.
bool Held() {
    auto& gm = GameManager::Instance();
    return gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn;
}
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Hides the last canvas in the list, so the order in which the canvases are listed matters. An
// empty list or a destroyed canvas is skipped.
void HideLast(const std::vector<Ref<Canvas>>& canvases) {
    if (!canvases.empty() && canvases.back()) canvases.back()->gameObject()->SetActive(false);
}
void SetCameras(const std::vector<Ref<Canvas>>& canvases, Camera* main) {
    for (auto& c : canvases)
        if (c) c->set_worldCamera(main);
}
// The shell's lose feedback with the galleries' 0.2 s delay.
void LoseSoon(Behaviour* owner, std::function<void()> stop, std::function<void()> fail) {
    LoseFeedback f;
    f.owner = owner;
    f.method = "ShowLevelFail";
    f.delay = 0.2f;
    f.stop = std::move(stop);
    f.fail = std::move(fail);
    ShowLoseFeedback(f);
}
// Without a UIManager the game ends with an error in the log and no panel, instead of using a null
// pointer.
void ResultPanel(bool failed) {
    if (!UIManager::instance) {
        Debug::LogError("MemeShooting: no UIManager in the scene for the result panel");
        return;
    }
    if (failed) UIManager::instance->ShowLevelFailPanel();
    else UIManager::instance->ShowLevelCompletePanel();
}
// A tap: one touch, just begun, not on a widget.
bool ReadTap(Touch& t) {
    // A second finger on the screen blocks the tap, and a finger held down counts once, in the
    // frame it lands. With exactly one touch, t is overwritten even when the answer is false.
    if (Input::touchCount() != 1) return false;
    t = Input::GetTouch(0);
    return !IsPointerOverUIObject(t, true) && t.phase == TouchPhase::Began;
}
}  // namespace

// Saves the camera's clear flags and switches it to clearing depth alone. Call Give before taking
// the same camera again, or Depth would be saved as the flags to restore.
void BackdropCameraHold::Take(Camera* main) {
    if (!main) return;
    camera = main;
    saved = main->clearFlags;
    main->clearFlags = CameraClearFlags::Depth;
}

void BackdropCameraHold::Give() {
    if (camera) camera->clearFlags = saved;
    // Forgetting the camera makes a second Give harmless.
    camera = nullptr;
}

// ---- character ----

Ch_BrainRot::Ch_BrainRot() {
    // The turns arrive as messages by name, so these strings must match the names the sender uses.
    OnMessage("OnFront", [this] { OnFront(); });
    OnMessage("OnBack", [this] { OnBack(); });
}

void Ch_BrainRot::Awake() {
    // Taken when it is first shown: the walk's first turn may mirror it before Start runs.
    value_scaleX = transform()->localScale().x;
}

// Grows the character from nothing to its stored scale in 0.1 s. The stored x scale is used for
// the three axes. R_to_L picks the walk: Front when set, Back otherwise.
void Ch_BrainRot::Start() {
    transform()->set_localScale(Vector3::zero());
    DOScale(transform(), Vector3{value_scaleX, value_scaleX, value_scaleX}, 0.1f).SetEase(Ease::InOutCubic);
    LoopSound(true);
    if (anim) anim->Play(R_to_L ? "Front" : "Back");
}

// Silences and freezes the character but leaves it on screen. StartNewCh_Move hides it 0.15 s
// later.
void Ch_BrainRot::Hitted() {
    LoopSound(false);
    if (anim) anim->set_enabled(false);
}

void Ch_BrainRot::LoopSound(bool on) {
    if (!GameManager::Instance().SoundOn() || !loopSound) return;
    if (on) {
        // The check keeps a loop that is already running from starting over.
        if (!loopSound->isPlaying()) {
            loopSound->set_loop(true);
            loopSound->Play();
        }
    } else if (loopSound->isPlaying()) {
        loopSound->set_loop(false);
        loopSound->Pause();
    }
}

// Mirrors the character through the sign of x. With R_to_L set, the front is positive and the back
// negative, and without it the other way round. Working from the stored scale, not the current
// one, lets a repeated message change nothing.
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
// Set again while the overlap lasts, so leaving one character while still over another clears the
// flag just until the next stay message.
void Pointer::OnTriggerStay2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) isInRange = true;
}
void Pointer::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) isInRange = false;
}

// ---- gallery ----

void BrainRotShootingController::Start() {
    Camera* main = Camera::main();
    SetCameras(_canvas, main);
    backdropCamera.Take(main);
    // The game ends when either list runs out, so with fewer characters than marks some marks
    // could not be earned.
    if (ch.size() < tick.size())
        Debug::LogError(Str("BrainRotShootingController: ", ch.size(), " characters for ", tick.size(), " marks"));
    ReportGameStart(GameCategory::Default, GameName::Brainrot_Shooting, GameType::Casual);
}

// The main camera is not this object's own, so its flags are put back when the game goes.
void BrainRotShootingController::OnDestroy() { backdropCamera.Give(); }

void BrainRotShootingController::Update() {
    Timer();
    Shoot();
}

// Before the first tap the full time is shown but does not run. The frame that takes it to zero or
// below still writes the text and returns; the loss follows in the next frame, and isFailed lets
// it happen once.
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
    if (!ReadTap(t) || isReset || Held()) return;
    // The first tap takes away the prompt and brings in the first character. It fires no shot.
    if (!iStarted) {
        Show(tapToPlay, false);
        iStarted = true;
        StartNewCh_Move();
        return;
    }
    if (isfire) return;
    // Closes the gun until reset opens it 0.15 s later, so quick taps can't fire twice.
    isfire = true;
    if (_p && _p->isInRange) {
        if (current_Ch) current_Ch->Hitted();
        // StartNewCh_Move has already moved count on, so the character on screen is number count -
        // 1: the first one is hit at count 1 and earns tick[0].
        if (count > 0 && count - 1 < (int)tick.size()) Show(tick[count - 1], true);
        if (_camerShake) StartCoroutine(_camerShake->Shake(0.05f, 0.2f));
        Vibration();
        SoundFx(audiosource.get(), fireClip);
        Fire();
        StartCoroutine(_fire());
    } else {
        // A miss has the same kick, sound and reload, but no mark and no new character.
        Vibration();
        SoundFx(audiosource.get(), fireClip);
        Fire();
    }
    StartCoroutine(reset());
}

Routine BrainRotShootingController::_fire() {
    // Leaves the frozen character in view for a moment before the next one takes its place.
    co_await Wait(0.15f);
    StartNewCh_Move();
}

Routine BrainRotShootingController::reset() {
    co_await Wait(0.15f);
    isfire = false;
}

// Two tweens of 0.07 s, up to 0.8 and back to rest. Together they take 0.14 s, just inside the
// 0.15 s reload, so a kick is over before the next shot.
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
    // The shorter list decides: with five marks and four characters the game is won after the
    // fourth hit.
    if (count >= (int)tick.size() || count >= (int)ch.size()) {
        // isReset is what closes the game to shots from here on, since a reset that is still
        // waiting can clear isfire again.
        isReset = true;
        isfire = true;
        ShowLvlComplete();
        return;
    }
    SoundFx(audiosource.get(), newSpwanClip);
    current_Ch = ch[count] ? ch[count]->GetComponent<Ch_BrainRot>() : nullptr;
    Show(ch[count], true);
    isfire = false;
    // Counted last, so that count - 1 names the character now on screen for the next hit and for
    // hiding it.
    count += 1;
}

void BrainRotShootingController::ShowLvlComplete() {
    Show(cameraBtn, false);
    // Set before the wait for the panel, because Held reads it and stops the clock and the shots
    // in the meantime.
    GameManager::Instance().IsLevelCompleted = true;
    HideLast(_canvas);
    StartCoroutine(_lvlComplete(false));
}

void BrainRotShootingController::LevelFail() {
    // The first function clears the play area, and the second hides the canvas and starts the wait
    // for the fail panel.
    LoseSoon(this, [this] { Show(gameplay, false); }, [this] {
        HideLast(_canvas);
        StartCoroutine(_lvlComplete(true));
    });
}

Routine BrainRotShootingController::_lvlComplete(bool failed) {
    co_await Wait(0.75f);
    Show(gameplay, false);
    HideLast(_canvas);
    ResultPanel(failed);
}

void BrainRotShootingController::ChangeTheCam() {
    // The toggle is given its picture and backdrops at each press, so no setup is needed before
    // the first one.
    cameraToggle.picture = _webcam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

// ---- the shooting challenge ----

Ref<BrainRotShootingChallengeGameController> BrainRotShootingChallengeGameController::instance;

GunTarget::GunTarget() { OnMessage("InActive", [this] { InActive(); }); }

// Turns off the collider and the picture but leaves the object active, so its animation can still
// run and send InActive.
void GunTarget::HitTheTarget() {
    if (col) col->set_enabled(false);
    if (spriteRenderer) spriteRenderer->set_enabled(false);
    Show(blast, true);
}

// The first target to send this ends the game, whether or not bullets are left. The hits made up
// to then decide the result.
void GunTarget::InActive() {
    if (auto& c = BrainRotShootingChallengeGameController::instance) c->CheckLvlComplete();
    if (anim) anim->set_enabled(false);
}

Gun::Gun() { OnMessage("DisableAnimator", [this] { DisableAnimator(); }); }
// Stops the gun's animation when it reports its end. The next shot rewinds it and switches it on
// again.
void Gun::DisableAnimator() {
    if (animator) animator->set_enabled(false);
}

// Remembers the target itself, not just that there is one. A tagged object without a GunTarget
// gives null, and a shot at it counts as a miss.
void GunPointer::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) target = other->gameObject()->GetComponent<GunTarget>();
}
// Takes the target again while the overlap lasts, which repairs the null left by leaving a
// neighbour.
void GunPointer::OnTriggerStay2D(Collider2D* other) { OnTriggerEnter2D(other); }
void GunPointer::OnTriggerExit2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1")) target = nullptr;
}

void BrainRotShootingChallengeGameController::Start() {
    HideTimerText();
    Camera* main = Camera::main();
    SetCameras(_canvas, main);
    if (main) main->orthographicSize = camSize;
    backdropCamera.Take(main);
    ShowBullet();
    ReportGameStart(GameCategory::Default, GameName::Shooting_Challenge, GameType::Casual);
}

void BrainRotShootingChallengeGameController::OnDestroy() { backdropCamera.Give(); }

void BrainRotShootingChallengeGameController::ShowBullet() {
    if (bulletCounttxt) bulletCounttxt->set_text(Str("X", bulletCount));
}

void BrainRotShootingChallengeGameController::Update() {
    if (islvlComplete || !ReadTap(t)) return;
    // The first tap shows the targets and costs no bullet.
    if (!isGameStarted) {
        if (targets) targets->gameObject()->SetActive(true);
        Show(tapToPlay, false);
        isGameStarted = true;
        SoundFx(audiosource.get(), click);
        return;
    }
    if (isFire) return;
    if (anim) {
        // Rewinds before switching on, so the shot plays from its beginning even if the last one
        // was cut short.
        anim->Rebind();
        anim->set_enabled(true);
    }
    isFire = true;
    if (_cameraShake) StartCoroutine(_cameraShake->Shake(0.2f, 0.1f));
    StartCoroutine(_resetFire());
    // A bullet is spent whether the shot hits or not, and the next can follow after 0.4 s.
    bulletCount -= 1;
    ShowBullet();
    SoundFx(audiosource.get(), fire);
    Vibration();
    Vibration();
    if (_pointer && _pointer->target) {
        hitCount += 1;
        Ref<GunTarget> hit = _pointer->target;
        hit->HitTheTarget();
        // Its collider is off now; it must not count again before the overlap's exit arrives.
        _pointer->target = nullptr;
    }
    // Checked after the hit is counted, so a last bullet that finds the first target still wins.
    if (bulletCount <= 0) CheckLvlComplete();
}

Routine BrainRotShootingChallengeGameController::_resetFire() {
    co_await Wait(0.4f);
    isFire = false;
}

void BrainRotShootingChallengeGameController::CheckLvlComplete() {
    // Several targets' animations may end after the game has: it reports its result once.
    if (islvlComplete) return;
    // Set before either ending runs, and Update reads it too, so no shot is taken after the
    // result. One hit is enough to win; the game is lost with none.
    islvlComplete = true;
    if (hitCount <= 0) LevelFail();
    else ShowLvlComplete();
}

void BrainRotShootingChallengeGameController::ShowLvlComplete() {
    Show(camBtn, false);
    if (targets) targets->gameObject()->SetActive(false);
    if (finaltxt) finaltxt->set_text(Str(hitCount, "/", kBullets));
    if (finalPanel) {
        finalPanel->SetActive(true);
        // The panel grows or shrinks from whatever scale it was given to its full size.
        DOScale(finalPanel->transform(), Vector3::one(), 0.1f).SetEase(Ease::InOutSine);
    }
    Show(cursor, false);
    GameManager::Instance().IsLevelCompleted = true;
    HideLast(_canvas);
    StartCoroutine(_lvlComplete(false));
}

void BrainRotShootingChallengeGameController::LevelFail() {
    LoseSoon(this, [this] { Show(camBtn, false); }, [this] {
        HideLast(_canvas);
        StartCoroutine(_lvlComplete(true));
    });
}

Routine BrainRotShootingChallengeGameController::_lvlComplete(bool failed) {
    // Keeps the panel with the score in view for a second before the result panel replaces it.
    co_await Wait(1.0f);
    Show(finalPanel, false);
    Show(_gameplay, false);
    HideLast(_canvas);
    ResultPanel(failed);
}

void BrainRotShootingChallengeGameController::ChangeTheCam() {
    cameraToggle.picture = _webCam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

// ---- the meme battle ----

Ref<BrainRotBattleGameControllewr> BrainRotBattleGameControllewr::instance;

// Keeps the sprite's own colour, which DoFlash goes back to after each flash.
void Ch_BrainRotBattle::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer) Debug::LogWarning("No SpriteRenderer or MeshRenderer found!");
    else originalColor = spriteRenderer->color;
}

// Grows the enemy to its original x scale on the three axes, then walks it to endPos in 25 s. If
// it is still active on arrival, the game is lost. An enemy that was shot down is inactive by
// then, so its unfinished walk does no harm.
void Ch_BrainRotBattle::Start() {
    save_x = transform()->localScale().x;
    transform()->set_localScale(Vector3::zero());
    DOScale(transform(), Vector3{save_x, save_x, save_x}, 0.05f);
    SoundFx();
    Ref<Ch_BrainRotBattle> self = this;
    DOMoveY(transform(), endPos, 25).OnComplete([self] {
        if (self && self->gameObject()->activeInHierarchy())
            if (auto& c = BrainRotBattleGameControllewr::instance) c->LevelFail();
    });
}

void Ch_BrainRotBattle::SoundFx() {
    if (GameManager::Instance().SoundOn() && sound && !sound->isPlaying()) sound->Play();
}

void Ch_BrainRotBattle::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("P_2")) return;
    // The bullet is hidden at once, so it can't hit a second time.
    other->gameObject()->SetActive(false);
    auto& game = BrainRotBattleGameControllewr::instance;
    if (life_filler && life_filler->fillAmount() > 0) {
        // A hit takes between 0.02 and 0.1 off the bar, so a full bar of 1 lasts for about 10 to
        // 50 hits.
        life_filler->set_fillAmount(life_filler->fillAmount() - Random::Range(0.02f, 0.1f));
        if (game) game->SoundFx(game->shootClip);
    }
    PlaySlash();
    // The bar is read again after the damage, so the hit that empties it also brings the enemy
    // down.
    if (life_filler && life_filler->fillAmount() <= 0) {
        life_filler->set_fillAmount(0);
        if (game) {
            // The mark goes by the enemy's own index, not by the game's count. An index outside
            // the list earns no mark, but the next enemy still comes.
            if (index >= 0 && index < (int)game->_cross_gameObj.size()) Show(game->_cross_gameObj[index], true);
            game->StartNewCh_Move();
        }
        gameObject()->SetActive(false);
    }
}

void Ch_BrainRotBattle::PlaySlash() {
    // A new hit cuts a running flash short. The colour can't get stuck, because the new flash ends
    // on the colour saved in Awake.
    StopAllCoroutines();
    StartCoroutine(DoFlash());
}

// One flash is half flash colour, half own colour, so the whole run takes flashCount times
// flashDuration seconds.
Routine Ch_BrainRotBattle::DoFlash() {
    for (int i = 0; i < flashCount; ++i) {
        if (spriteRenderer) spriteRenderer->color = flashColor;
        co_await Wait(flashDuration / 2);
        if (spriteRenderer) spriteRenderer->color = originalColor;
        co_await Wait(flashDuration / 2);
    }
}

// Both steps of a shot come as messages: Fire creates the bullet, and Reset ends the shot.
ShooterPoint::ShooterPoint() {
    OnMessage("Fire", [this] { Fire(); });
    OnMessage("Reset", [this] { Reset(); });
}

void ShooterPoint::Fire() {
    if (!bullet || !spawnPOint) {
        Debug::LogError("ShooterPoint: no bullet template or spawn point");
        return;
    }
    obj = Instantiate(bullet, spawnPOint->position(), spawnPOint->rotation());
}

// Clears ismove, without which Shoot would ignore further taps.
void ShooterPoint::Reset() {
    if (auto& c = BrainRotBattleGameControllewr::instance) {
        if (c->fire_anim) c->fire_anim->set_enabled(false);
        c->ismove = false;
    }
}

// The bullet flies to maxMove in 1.5 s, turns by 180 degrees, flies to -maxMove in another 1.5 s
// and is then destroyed, so it lives for about 3 s. The references are checked because it may be
// gone before a tween ends.
void BrainRootBullet::Start() {
    Ref<BrainRootBullet> self = this;
    DOMoveY(transform(), maxMove, 1.5f).OnComplete([self] {
        if (!self) return;
        self->transform()->set_rotation(Quaternion::Euler(0, 0, 180));
        DOMoveY(self->transform(), -self->maxMove, 1.5f).OnComplete([self] {
            if (self) Destroy(self->gameObject());
        });
    });
}

void BrainRotBattleGameControllewr::Start() {
    HideTimerText();
    Camera* main = Camera::main();
    SetCameras(_canvas, main);
    backdropCamera.Take(main);
    if (ch.size() < _cross_gameObj.size())
        Debug::LogError(Str("BrainRotBattleGameControllewr: ", ch.size(), " enemies for ", _cross_gameObj.size(), " marks"));
    ReportGameStart(GameCategory::Default, GameName::BrainRot_Battle, GameType::Casual);
}

void BrainRotBattleGameControllewr::OnDestroy() { backdropCamera.Give(); }

// The leading colons reach the shared function. Inside the class the plain name would mean this
// method.
void BrainRotBattleGameControllewr::SoundFx(const ClipPtr& clip) { ::SoundFx(audiosource.get(), clip); }

// The first tap starts the game. Later ones just play the firing animation; the bullet comes from
// ShooterPoint.
void BrainRotBattleGameControllewr::Shoot() {
    if (isFailed || !ReadTap(t) || Held()) return;
    if (!isStarted) {
        isStarted = true;
        Show(_tapToPLay, false);
        StartNewCh_Move();
        return;
    }
    if (ismove) return;
    ismove = true;
    if (fire_anim) {
        fire_anim->Rebind();
        fire_anim->set_enabled(true);
    }
}

// Brings in the next enemy, or wins the game once either list is used up. The first tap calls it,
// and after that each enemy that is brought down.
void BrainRotBattleGameControllewr::StartNewCh_Move() {
    if (count >= (int)_cross_gameObj.size() || count >= (int)ch.size()) {
        ShowLvlComplete();
        return;
    }
    SoundFx(newSpawnClip);
    Show(ch[count], true);
    count += 1;
}

void BrainRotBattleGameControllewr::ShowLvlComplete() {
    // isFailed marks the end of the game, won or lost. Both endings check and set it, so an enemy
    // that arrives after the win can't turn it into a loss.
    if (isFailed) return;
    isFailed = true;
    isStarted = false;
    Show(_camBtn, false);
    GameManager::Instance().IsLevelCompleted = true;
    HideLast(_canvas);
    StartCoroutine(_lvlComplete(false));
}

void BrainRotBattleGameControllewr::LevelFail() {
    if (isFailed) return;
    isFailed = true;
    LoseSoon(this, [this] { Show(gameplay, false); }, [this] {
        HideLast(_canvas);
        StartCoroutine(_lvlComplete(true));
    });
}

Routine BrainRotBattleGameControllewr::_lvlComplete(bool failed) {
    // One second between the end of the game and its result panel, for a win as for a loss.
    co_await Wait(1.0f);
    Show(gameplay, false);
    HideLast(_canvas);
    ResultPanel(failed);
}

void BrainRotBattleGameControllewr::ChangeTheCam() {
    cameraToggle.picture = _webcam;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

}  // namespace meme_shooting
