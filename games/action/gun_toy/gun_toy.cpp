// Gun simulator toy: the gun choice with its rewarded unlocks, the shot with its flash, shell, smoke, sound
// and vibration, and the repeats of held, burst and missile fire driven by the shot animation's events.
#include "games/action/gun_toy/gun_toy.h"

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Fires the selected gun and keeps it firing through its own animation. A press goes from
// FireButton through GameUiScripts to the gun in inst, whose Fire starts the effects and the shot
// clip. The clip's end event comes back to AnimationEvents, which closes the shot and may call
// Fire again, so the clip's length sets the pace of the repeats. inst is set when a gun is
// enabled, so a gun must be shown before the button does anything. Hold, burst and missile state
// lives in flags on GunPlayManager that both classes use.
Ref<GunPlayManager> GunPlayManager::inst;

// ---- sounds ----

void SoundManager::playOneClick(int num) {
    if (num < 0 || num >= (int)_clips.size()) return;
    SoundFx(gunSource.get(), _clips[(size_t)num]);
}
void SoundManager::playOneShot() {
    if (GunPlayManager::inst) SoundFx(gunSource.get(), GunPlayManager::inst->_clipsSou);
}
void SoundManager::reload() {
    if (GunPlayManager::inst) SoundFx(gunSource.get(), GunPlayManager::inst->_reloadclip);
}

// ---- one gun ----

void GunPlayManager::OnEnable() {
    // Show enables the chosen gun last, so inst follows the gun on screen. isAuto goes on for
    // burst guns as well, which is why Continue must test isBurst first.
    inst = this;
    isAuto = true;
}

void GunPlayManager::PlaySmoke() {
    if (Smoke && !Smoke->isPlaying()) Smoke->Play();
}

bool GunPlayManager::Fire() {
    if (GameManager::Instance().isUIPanelOn || isMissilePlaying) return false;
    // isBurstplay is false only for the shot that opens a burst, so the repeats from Continue
    // don't refill countBurst. Bullets stays the magazine's size; countBurst is what runs down.
    if (isBurst && !isBurstplay) {
        // An empty magazine has nothing to fire: the burst stops before its first shot.
        if (Bullets <= 0) {
            Debug::Log("GunPlayManager: empty magazine, no burst");
            return false;
        }
        countBurst = Bullets;
    }
    // The setting counts as on when it is 0, so a player who has stored nothing gets the flash.
    if (WhiteBg && Prefs::GetInt("Effect", 0) == 0) WhiteBg->SetActive(true);
    if (_soundManager) _soundManager->playOneShot();
    // The animator rests disabled between shots. Rebinding takes the clip back to its start, and
    // enabling it leads to the end event on which repeats depend.
    if (gunsAnimator) {
        gunsAnimator->Rebind();
        gunsAnimator->set_enabled(true);
    }
    GameObject* shell = nullptr;
    if (isHandGun) shell = handGunshell.get();
    else if (isRiffle || isShot || isMachine || isRffileInModern) shell = otherGunshell.get();
    if (shell) {
        shell->SetActive(true);
        if (auto* a = shell->GetComponent<Animator>()) {
            a->Rebind();
            a->set_enabled(true);
        }
    }
    if (isGrenade && grenadeExpo) grenadeExpo->Play();
    // Refuses further shots until offMisile clears it.
    if (isMissile) isMissilePlaying = true;
    if (isSciFi && LaserPart) LaserPart->Play();
    isBurstplay = true;
    // The toy's own "Haptic" switch and the shell's vibration switch must both allow it.
    if (Prefs::GetInt("Haptic", 0) == 0 && GameManager::Instance().ViberationOn()) Handheld::Vibrate();
    return true;
}

// isfiregun limits a press to one direct shot; the repeats come from Continue, which looks at
// isAutoPlaying when the shot clip ends.
void GunPlayManager::autoFiredown() {
    if (!isfiregun) {
        Fire();
        isfiregun = true;
    }
    isAutoPlaying = true;
}

// A shot under way still finishes, but its end event finds isAutoPlaying off and doesn't repeat. A
// burst ignores that flag and runs on after the release.
void GunPlayManager::autoFireUp() {
    isAutoPlaying = false;
    isfiregun = false;
    if (Smoke) Smoke->Play();
}

// ---- body picture ----

void changeBodyScript::OnEnable() {
    struct Kind {
        bool on;
        int variant, limit;
    };
    // The first row whose flag is set decides, and the later ones are not looked at. The limit
    // caps the variant in addition to the sizes of the two lists.
    const Kind kinds[] = {{isRiffle, gunNumbRiffle, 9},    {isHandgun, gunNumbhandgun, 10},
                          {isShotgun, gunNumbshot, 10},    {isBazooka, gunNumbazooka, 4},
                          {isMachine, gunNumbMachine, 8},  {isGernade, NumbGrenade, 1},
                          {isMissile, NumbMissile, 1},     {isRffileInModern, NumbRiffleInModern, 1},
                          {isLasergun, NumbLaserGun, 1}};
    for (const Kind& k : kinds) {
        if (!k.on) continue;
        const int v = k.variant;
        // With one picture and one magazine in the lists, variant 0 passes, while variant 1 fails
        // on the list size and leaves the picture and magazine as they were.
        if (v < k.limit && v >= 0 && v < (int)bodytochangespr.size() && v < (int)Bullets.size()) {
            if (Bodyspr) Bodyspr->set_sprite(bodytochangespr[(size_t)v]);
            if (_gunPlayManager) _gunPlayManager->Bullets = Bullets[(size_t)v];
        }
        return;
    }
}

// ---- animation events ----

AnimationEvents::AnimationEvents() {
    // These strings must match the functionName of the clips' events.
    OnMessage("offAnima", [this] { offAnima(); });
    OnMessage("offMisile", [this] { offMisile(); });
    OnMessage("flashLighton", [this] { flashLighton(); });
    OnMessage("flashLightoff", [this] { flashLightoff(); });
}

void AnimationEvents::EndShot() {
    if (FireAuto) FireAuto->SetActive(false);
    if (gunAnima) gunAnima->set_enabled(false);
    if (WhiteBg) WhiteBg->SetActive(false);
}

bool AnimationEvents::Continue() {
    GunPlayManager* g = _gamePlayScript.get();
    if (!g) return true;
    if (g->isBurst) {
        // A burst with nothing left stops too, so an empty magazine never fires on by itself.
        if (g->countBurst <= 1) {
            g->countBurst = 0;
            g->isBurstplay = false;
            return false;
        }
        --g->countBurst;
        g->Fire();
    } else if (g->isAuto) {
        // Only repeats that went off are counted.
        if (g->isAutoPlaying && g->Fire()) {
            if (GameUiScripts) {
                ++GameUiScripts->CountBullets;
                GameUiScripts->ShowCount();
            }
        }
    } else if (g->isShake) {
        g->isShakingPlaying = false;
    }
    return true;
}

// A single-shot machine gun keeps its flame and flash 0.3 s longer, then stops without a repeat or
// smoke.
Routine AnimationEvents::SingleEnd() {
    co_await Wait(0.3f);
    EndShot();
}

void AnimationEvents::offAnima() {
    GunPlayManager* g = _gamePlayScript.get();
    if (g && g->isMachine && g->isSingle) {
        StartCoroutine(SingleEnd());
        return;
    }
    // Must come before Continue: a repeat switches the flash and animator on again, and ending the
    // shot afterwards would kill the new one and its end event.
    EndShot();
    if (!Continue()) return;
    if (g) g->PlaySmoke();
}

Routine AnimationEvents::MissileEnd() {
    co_await Wait(0.5f);
    if (gunAnima) {
        gunAnima->Rebind();
        gunAnima->set_enabled(false);
    }
    if (MissileBlast) MissileBlast->Play();
    if (isGun && bullet && shellTransform) {
        // Only the newest projectile is kept; the one before is done flying by now.
        if (obj) Destroy(obj.get());
        obj = Instantiate(*bullet, shellTransform->position(), Quaternion::identity());
        if (auto* body = obj ? obj->GetComponent<Rigidbody2D>() : nullptr) {
            Vector3 r = transform()->right();
            body->AddForce(Vector2{r.x, r.y} * (20.0f * 60.0f * Time::deltaTime()), ForceMode2D::Impulse);
        }
    }
    if (WhiteBg) WhiteBg->SetActive(false);
    GunPlayManager* g = _gamePlayScript.get();
    // Only a burst goes on from here; held fire doesn't repeat after a missile.
    if (g && g->isBurst) Continue();
}

void AnimationEvents::offMisile() {
    // Nothing else clears this flag, so a missile gun's clip has to end in offMisile; with
    // offAnima the gun would refuse to fire again.
    if (_gamePlayScript) _gamePlayScript->isMissilePlaying = false;
    if (WhiteBg) WhiteBg->SetActive(false);
    StartCoroutine(MissileEnd());
}

// ---- buttons ----

void GameUiScripts::Start() {
    if (can) can->set_worldCamera(Camera::main());
    ShowCount();
}

void GameUiScripts::ShowCount() {
    if (bulletText) bulletText->set_text(std::to_string(CountBullets));
}

void GameUiScripts::Fire() {
    if (GunPlayManager::inst) GunPlayManager::inst->Fire();
}

void GameUiScripts::autoFiredown() {
    if (GunPlayManager* g = GunPlayManager::inst.get()) g->autoFiredown();
    // The gun row is locked during the hold so that the release reaches the same gun as the press.
    for (auto& b : selbtn)
        if (b) b->set_interactable(false);
}

void GameUiScripts::autoFireUp() {
    if (GunPlayManager* g = GunPlayManager::inst.get()) g->autoFireUp();
    for (auto& b : selbtn)
        if (b) b->set_interactable(true);
}

void GameUiScripts::home() {
    if (_SoudManager) _SoudManager->playOneClick(0);
    SceneManager::LoadScene(0);
}

// Pointer down and up are used because a click comes only after the release, too late for held
// fire.
void FireButton::OnPointerDown(PointerEventData&) {
    if (ui) ui->autoFiredown();
}
void FireButton::OnPointerUp(PointerEventData&) {
    if (ui) ui->autoFireUp();
}

ShellSoundOnEvent::ShellSoundOnEvent() { OnMessage("offeventshell", [this] { offeventshell(); }); }
void ShellSoundOnEvent::offeventshell() {
    if (_soundmanager) _soundmanager->playOneClick(2);
}

ObjectDisable::ObjectDisable() { OnMessage("Off", [this] { gameObject()->SetActive(false); }); }
void ObjectDisable::OnEnable() {
    // Drops the timer of an earlier activation. An object switched off at 2 s and on again at 3 s
    // would otherwise vanish at 5 s, after only 2 s.
    CancelInvoke("Off");
    Invoke("Off", 5.0f);
}

// ---- gun choice ----

void GamePlayManagerScript::Awake() {
    InitUnlockFlags("Gun", {}, 0);
    StartEndlessMode({.requireInThisLevel = false,
                      .disableMenuMusic = true,
                      .category = GameCategory::Default,
                      .name = GameName::Gun_Simulation,
                      .type = GameType::Antistress});
}

void GamePlayManagerScript::Start() {
    if (AdCaller::_instance) {
        AdCaller::_instance->isRequireInthisLevel = true;
        AdCaller::_instance->isTimeForNoEnd = true;
    }
    // The flags are set up before the first selection because selGun(0) goes through the same
    // unlock offer as a tap.
    InitUnlockFlags("Gun", ads, (int)gunsBtn.size());
    selGun(0);
}

void GamePlayManagerScript::Show(int num) {
    selectindex = num;
    // Switching everything off first leaves one gun on and makes even a reselected gun run
    // OnEnable again, which reloads its magazine.
    for (auto& g : allguns)
        if (g) g->SetActive(false);
    if (num >= 0 && num < (int)allguns.size() && allguns[(size_t)num]) allguns[(size_t)num]->SetActive(true);
}

void GamePlayManagerScript::selGun(int num) {
    if (num < 0 || num >= (int)allguns.size()) {
        Debug::LogWarning(Str("GamePlayManagerScript: no gun ", num));
        return;
    }
    // A locked gun stays off the screen and out of the selection until its own reward comes.
    UnlockOffer o;
    o.prefix = "Gun";
    o.index = num;
    // The reward may come after the player has left the toy.
    Ref<GamePlayManagerScript> self(this);
    // num is captured by value, so a late reward shows the gun it was asked for and not the
    // current selection.
    o.select = [self, num] {
        if (self) self->Show(num);
    };
    o.hideLock = [self, num] {
        if (self && num < (int)self->ads.size() && self->ads[(size_t)num]) self->ads[(size_t)num]->SetActive(false);
    };
    UnlockByRewardedAd(o);
}
