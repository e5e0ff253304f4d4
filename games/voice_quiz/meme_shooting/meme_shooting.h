// The meme shooting gallery: meme characters walk past a fixed crosshair one at a time; a tap shoots.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/core/context.h"
#include "shell/camera_change.h"

namespace engine {
// Forward declarations suffice here because the header names these classes only through Ref,
// shared_ptr and plain pointers; a source file that calls into one of them has to include its full
// definition.
class Animator;
class AudioSource;
class AudioClip;
class Canvas;
class Collider2D;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine
class CameraShake;

namespace meme_shooting {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// A walking character.
class Ch_BrainRot : public engine::Behaviour {
public:
    bool R_to_L = false;
    // Disabling this animator is what freezes the character after a hit: the walk stops where it
    // is while the object itself stays active for another 0.15 s.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> loopSound;
    float value_scaleX = 0;

    Ch_BrainRot();
    void Awake() override;
    void Start() override;
    void Hitted();
    void LoopSound(bool on);
    void OnFront();
    void OnBack();
};

// The gallery's crosshair: whether it overlaps a target.
class Pointer : public engine::Behaviour {
public:
    // Decides whether a shot counts, since a tap while this is false is a miss. It also has to
    // fall back to false when a hit character is switched off under the crosshair, or the next
    // shot would score against nothing.
    bool isInRange = false;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

// The main camera draws over the template's own backdrop camera while a gallery lives: it clears depth only.
struct BackdropCameraHold {
    engine::Ref<engine::Camera> camera;
    engine::CameraClearFlags saved{};
    void Take(engine::Camera* main);
    void Give();
};

// Runs one round. The first tap starts the countdown and brings on the first character; each later
// tap is a shot, refused while isfire is set. A hit shows one mark, freezes the character and then
// swaps in the next one. The round is won when the last mark is shown and lost when TimeLeft runs
// out.
class BrainRotShootingController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> tapToPlay;
    engine::Ref<engine::GameObject> gameplay;
    engine::Ref<engine::GameObject> cameraBtn;
    // Seconds left in the round. It stands still until the first tap, so a player who waits on the
    // start screen loses no time.
    float TimeLeft = 0;
    bool isFailed = false;
    engine::Ref<Pointer> _p;
    // Characters in order of appearance. There must be at least as many as there are entries in
    // tick, because each hit that does not win the round activates the next one by index.
    std::vector<engine::Ref<engine::GameObject>> ch;
    std::vector<engine::Ref<engine::GameObject>> tick;
    engine::Ref<engine::Transform> shooting_anim;
    engine::Ref<CameraShake> _camerShake;
    engine::Ref<engine::AudioSource> audiosource;
    ClipPtr fireClip, newSpwanClip;
    bool iStarted = false;
    // How many characters have been brought on, so the one walking is ch[count - 1]. The first tap
    // makes it 1, and a hit on the first character makes it 2 once that character has gone.
    int count = 0;
    engine::Ref<engine::GameObject> bg, _webcam;
    engine::Touch t{};
    // The cool-down: set by a shot whether it hits or misses, and cleared about 0.15 s later. Taps
    // in between are lost, not queued.
    bool isfire = false;
    engine::Ref<Ch_BrainRot> current_Ch;
    // Set once the last needed character has been hit and has disappeared, which is when the win
    // is under way.
    bool isReset = false;
    CameraToggle cameraToggle;  // its isEnable is the toggle's lock

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void Timer();
    void Shoot();
    void StartNewCh_Move();
    void Fire();
    void ShowLvlComplete();
    void LevelFail();
    void ChangeTheCam();

private:
    BackdropCameraHold backdropCamera;
    engine::Routine _fire();
    engine::Routine reset();
    // The parameter hides the member of the same name, so inside the coroutine a bare isFailed
    // means the argument of this call and not the state of the round.
    engine::Routine _lvlComplete(bool isFailed);
};

// ---- the shooting challenge ----

// A moving target.
class GunTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;
    // Switched off by a hit together with spriteRenderer, while blast is switched on. With the
    // collider off the same target cannot score twice, although its object is still there to show
    // the blast.
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> blast;

    GunTarget();
    void HitTheTarget();
    void InActive();
};

// The gun's fire animation switches itself off at its end.
class Gun : public engine::Behaviour {
public:
    // Enabled by each shot, after which the animation ends by disabling it again. A shot therefore
    // restarts the effect by enabling the component.
    engine::Ref<engine::Animator> animator;
    Gun();
    void DisableAnimator();
};

// The challenge's crosshair: the target under it.
class GunPointer : public engine::Behaviour {
public:
    // Empty when nothing is under the sight. A shot reads it at the moment of the tap: set means a
    // hit, empty means a miss that still costs a bullet.
    engine::Ref<GunTarget> target;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

// Runs one challenge. The first tap shows the targets, and each later tap spends one of ten
// bullets. The game ends on the tenth shot or when the targets' run is over, whichever comes
// first; at least one hit wins and none loses. There is no countdown.
class BrainRotShootingChallengeGameController : public engine::Behaviour {
public:
    // Filled in by Awake, so it can be used from the Start of other objects but not relied on in
    // their Awake. A second controller would replace the first one here.
    static engine::Ref<BrainRotShootingChallengeGameController> instance;
    static constexpr int kBullets = 10;

    float camSize = 0;
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> _gameplay;
    engine::Ref<engine::GameObject> tapToPlay;
    engine::Ref<engine::GameObject> camBtn;
    bool isGameStarted = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<CameraShake> _cameraShake;
    engine::Ref<engine::Animator> targets;
    engine::Ref<engine::GameObject> finalPanel;
    engine::Ref<engine::Text> finaltxt;
    engine::Ref<engine::GameObject> cursor;
    engine::Ref<engine::Text> bulletCounttxt;
    int bulletCount = kBullets;
    int hitCount = 0;
    engine::Touch t{};
    // The cool-down between shots, about 0.4 s. A tap that falls inside it neither fires nor costs
    // a bullet.
    bool isFire = false;
    engine::Ref<GunPointer> _pointer;
    // The end flag. Several targets can finish their run in the same moment, and this keeps the
    // result from being reported more than once; it also stops further shots.
    bool islvlComplete = false;
    engine::Ref<engine::AudioSource> audiosource;
    ClipPtr fire, click;
    engine::Ref<engine::GameObject> bg, _webCam;
    CameraToggle cameraToggle;  // its isEnable is the toggle's lock

    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void ShowBullet();
    void CheckLvlComplete();
    void ShowLvlComplete();
    void LevelFail();
    void ChangeTheCam();

private:
    BackdropCameraHold backdropCamera;
    engine::Routine _resetFire();
    engine::Routine _lvlComplete(bool isFailed);
};

// ---- the meme battle ----

// An enemy sliding down with its life bar.
class Ch_BrainRotBattle : public engine::Behaviour {
public:
    int index = 0;
    // The remaining life as the fill of the bar. One bullet takes between 0.02 and 0.1, so a bar
    // at 1 lasts from 10 to 50 hits; at 0 the enemy is beaten and its object is switched off.
    engine::Ref<engine::Image> life_filler;
    // The height at which the slide ends. An enemy that gets here with life left loses the game.
    float endPos = 0;
    engine::Ref<engine::AudioSource> sound;
    float save_x = 0;
    int flashCount = 3;
    float flashDuration = 0.2f;
    engine::Color flashColor{1, 0.92156863f, 0.015686275f, 1};
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // The sprite's normal colour, kept so that a flash has something to return to.
    engine::Color originalColor{};

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void SoundFx();
    void PlaySlash();

private:
    engine::Routine DoFlash();
};

// The shooter: its fire animation's events make the bullet and free the next shot.
class ShooterPoint : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> spawnPOint;
    engine::Template bullet;
    engine::Ref<engine::GameObject> obj;
    ShooterPoint();
    void Fire();
    void Reset();
};

class BrainRootBullet : public engine::Behaviour {
public:
    float maxMove = 0;
    void Start() override;
};

// Runs one battle. The first tap brings on the first enemy without firing; later taps fire one
// bullet each. When an enemy's life is gone its cross is shown and the next enemy comes on in the
// same step. Beating the last one wins, and one enemy reaching its endPos loses.
class BrainRotBattleGameControllewr : public engine::Behaviour {
public:
    static engine::Ref<BrainRotBattleGameControllewr> instance;

    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> gameplay;
    engine::Ref<engine::GameObject> _tapToPLay;
    engine::Ref<engine::GameObject> _camBtn;
    std::vector<engine::Ref<engine::GameObject>> _cross_gameObj;
    std::vector<engine::Ref<engine::GameObject>> ch;
    engine::Ref<engine::Animator> fire_anim;
    bool isStarted = false;
    engine::Ref<engine::AudioSource> audiosource;
    ClipPtr shootClip, newSpawnClip;
    // Means that the battle has ended, not that it was lost: it is true after a win as well. That
    // is how an enemy slide that runs out after the win is kept from turning the result into a
    // loss.
    bool isFailed = false;
    engine::Ref<engine::GameObject> _webcam, bg;
    engine::Touch t{};
    // True while the fire animation plays. Taps during that time are dropped, so the length of the
    // animation sets the rate of fire.
    bool ismove = false;
    int count = 0;
    CameraToggle cameraToggle;  // its isEnable is the toggle's lock

    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override;
    void Update() override { Shoot(); }
    void Shoot();
    void StartNewCh_Move();
    void ShowLvlComplete();
    void LevelFail();
    void SoundFx(const ClipPtr& clip);
    void ChangeTheCam();

private:
    BackdropCameraHold backdropCamera;
    // As in the gallery, the parameter hides the member isFailed. The difference matters here
    // because the member is true after a win too, so only the argument tells the two endings
    // apart.
    engine::Routine _lvlComplete(bool isFailed);
};

}  // namespace meme_shooting
