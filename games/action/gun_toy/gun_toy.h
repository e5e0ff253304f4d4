// Gun simulator toy: a row of guns (the first free, the others unlocked by a rewarded ad) and a fire button
// that shoots once, repeats while held, or empties a magazine in one burst.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Button;
class Canvas;
class ParticleSystem;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace engine

class GunPlayManager;

// The toy's sounds, all behind the shell's sound switch.
class SoundManager : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> gunSource;
    std::vector<std::shared_ptr<engine::AudioClip>> _clips;  // 0 the button click, 2 the shell casing
    void playOneClick(int num);
    void playOneShot();
    void reload();
};

// One gun's fire logic; the gun enabled last is the one the fire button drives.
class GunPlayManager : public engine::Behaviour {
  public:
    static engine::Ref<GunPlayManager> inst;

    engine::Ref<SoundManager> _soundManager;
    engine::Ref<engine::Animator> gunsAnimator;
    bool isAuto = false, isBurst = false, isSingle = false, isShake = false;
    int countBurst = 0;
    bool isBurstplay = false, isAutoPlaying = false, isShakingPlaying = false, isMissilePlaying = false;
    bool isfiregun = false;
    bool isRiffle = false, isHandGun = false, isBazooka = false, isShot = false, isMachine = false,
         isGrenade = false, isMissile = false, isRffileInModern = false, isSciFi = false;
    engine::Ref<engine::ParticleSystem> Smoke, grenadeExpo, LaserPart;
    std::shared_ptr<engine::AudioClip> _clipsSou, _reloadclip;
    int Bullets = 0;
    engine::Ref<engine::GameObject> WhiteBg;
    engine::Ref<engine::GameObject> handGunshell, otherGunshell;

    void OnEnable() override;
    // False when the shot was refused (a panel up, a missile under way, an empty magazine).
    bool Fire();
    void autoFiredown();
    void autoFireUp();
    void PlaySmoke();
};

// The gun's body picture and magazine, by the variant of its type.
class changeBodyScript : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> Bodyspr;
    bool isRiffle = false, isHandgun = false, isShotgun = false, isBazooka = false, isMachine = false,
         isGernade = false, isMissile = false, isRffileInModern = false, isLasergun = false;
    std::vector<std::shared_ptr<engine::Sprite>> bodytochangespr;
    std::vector<int> Bullets;
    engine::Ref<GunPlayManager> _gunPlayManager;

    static inline int gunNumbRiffle = 0, gunNumbhandgun = 0, gunNumbshot = 0, gunNumbazooka = 0,
                      gunNumbMachine = 0, NumbGrenade = 0, NumbMissile = 0, NumbRiffleInModern = 0,
                      NumbLaserGun = 0;
    void OnEnable() override;
};

class GameUiScripts;

// The receiver of the shot animation's events: the end of a shot and the end of a missile.
class AnimationEvents : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> gunAnima;
    engine::Ref<engine::GameObject> FireAuto;
    engine::Ref<GunPlayManager> _gamePlayScript;
    engine::Ref<engine::GameObject> WhiteBg;
    engine::Ref<engine::ParticleSystem> MissileBlast;
    engine::Ref<::GameUiScripts> GameUiScripts;
    bool isGun = false;
    engine::Ref<engine::Transform> shellTransform;
    const engine::Template* bullet = nullptr;  // the projectile, a 2D body
    engine::Ref<engine::GameObject> obj;

    AnimationEvents();
    void offAnima();
    void offMisile();
    void flashLighton() {}
    void flashLightoff() {}

  private:
    void EndShot();
    // Burst or automatic repeat after a shot; false when the burst ran out.
    bool Continue();
    engine::Routine SingleEnd();
    engine::Routine MissileEnd();
};

// The fire button, the gun buttons that are locked while firing, and the repeat counter.
class GameUiScripts : public engine::Behaviour {
  public:
    engine::Ref<SoundManager> _SoudManager;
    std::vector<engine::Ref<engine::Button>> selbtn;
    int CountBullets = 0;
    engine::Ref<engine::Text> bulletText;
    engine::Ref<engine::Canvas> can;

    void Start() override;
    void Fire();
    void autoFiredown();
    void autoFireUp();
    void home();
    void ShowCount();
};

// Pressing and releasing the fire button.
class FireButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  public:
    engine::Ref<GameUiScripts> ui;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
};

// The shell casing's animation event: the clink of the casing.
class ShellSoundOnEvent : public engine::Behaviour {
  public:
    engine::Ref<SoundManager> _soundmanager;
    ShellSoundOnEvent();
    void offeventshell();
};

// Switches its own object off 5 s after each time it comes on.
class ObjectDisable : public engine::Behaviour {
  public:
    ObjectDisable();
    void OnEnable() override;
};

// The choice and the unlocking of the guns.
class GamePlayManagerScript : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> allguns, gunsBtn, ads;
    int selectindex = 0;  // the gun on screen

    void Awake() override;
    void Start() override;
    // An unlocked gun comes on screen; a locked one is offered for a rewarded ad, whose reward unlocks and
    // shows that gun, whatever was tapped since.
    void selGun(int num);

  private:
    void Show(int num);
};
