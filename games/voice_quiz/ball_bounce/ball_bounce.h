// Voice or tap ball bounce: a ball rolls down a lane of walls and must meet each wall's hole at its height.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "shell/camera_change.h"
#include "shell/microphone_meter.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider;
class Rigidbody;
class Slider;
}  // namespace engine

namespace ball_bounce {

enum class ControllerTYpe { BYTAP = 0, BYVOICE = 1 };
enum class HoleType { Type1, Type2, Typ3, Type4 };
// The height of a hole of that type above the lane.
float HoleHeight(HoleType t);
// A tap's new target from the current one: one step of 0.75 up, rounded up to a whole step, at most 4.5.
float TapStep(float f);
inline constexpr int kThemes = 4;

class BallMovement;
class BounceLevel;

// One hole of a lane: its height and the hole after it.
class Holes : public engine::Behaviour {
public:
    engine::Ref<Holes> _next;
    HoleType _holType = HoleType::Type1;
};

// On the trigger inside a hole.
class HolesCollide : public engine::Behaviour {
public:
    engine::Ref<Holes> _hole;
};

// On each lane: the first hole, made current when the lane starts.
class BounceLevel : public engine::Behaviour {
public:
    engine::Ref<Holes> _startingHole;
    void Start() override;
};

// The finish trigger: a ball arriving wins and moves the stored lane on.
class LevelComplete_BallBounce : public engine::Behaviour {
public:
    int index = 0;
    void OnTriggerEnter(engine::Collider* other) override;
};

// The camera keeps the offset it had from the ball at start as the ball rolls along z.
class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> toFollow;
    engine::Ref<engine::Transform> cam;
    engine::Vector3 camDistance{};
    bool following = true;
    void Start() override;
    void LateUpdate() override;
};

// The controller: control and theme choice, the lanes, the notes, the camera picture.
class BallBounceManager : public engine::Behaviour {
public:
    static engine::Ref<BallBounceManager> instance;

    bool ismoving = false;
    ControllerTYpe _cotrollerType = ControllerTYpe::BYTAP;
    int controllerIndex = 0;
    engine::Ref<Holes> _currentHole;
    engine::Ref<BounceLevel> _currentLvl;
    engine::Ref<BallMovement> _ballMove;
    std::vector<engine::Ref<engine::GameObject>> lvls, balls, paths, ad;
    int selIndex = 0;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas, canvas1;
    engine::Ref<engine::GameObject> gamePlayUI, taptoplay, speaktoplay, tap, speak, tutorialObj, _themeSelection, error;
    engine::Ref<engine::Animator> selection_anim;
    engine::Ref<engine::AudioSource> _audiosource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioclip;
    CameraToggle cameraToggle;  // _cam (the picture), env (the backdrops) and isEnable
    float tutorialTime = 4;     // seconds the tap tutorial stays up

    void Awake() override;
    void Start() override;

    // Bound to the template's buttons.
    void SelectioOfController(int mode);
    void ThemeSelection(int index);
    void StartMoving();
    void EnableCam();

    // The tap-mode notes for the ball's height.
    void Sounds(float height);
    // The hole-height step for the current hole.
    void SetCurrentHole(Holes* h);
    bool voiceMode() const { return _cotrollerType == ControllerTYpe::BYVOICE; }

private:
    void ApplyTheme();
    void OnReward();
};

// The ball: reads the voice or the first touch, lifts and drops, rolls, meets walls and holes.
class BallMovement : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> s, s1;
    float f = 0, height = 0, jump = 0;
    bool ispressed = false, iscancel = false;
    float resetTimner = 0;
    engine::Touch t{};
    float MicLoud = 0;
    float voiceSpeed = 1.4f;      // units per physics step length, per frame
    float tapSpeed = 1.8f;        // units per second
    float pushBack = 3.5f;        // units back from a wall
    float pushBackTime = 0.4f;
    float jumpDelay = 0.5f;       // from a new current hole to its height
    MicrophoneMeter mic;          // audioSRC and _sampleWindow

    BallMovement() : mic({.resumeStep = true}) {}

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    float y() const;

private:
    void VoiceStep(float dt);
    void TapStep(float dt);
    engine::Routine ReleaseWatcher();
    bool watching_ = false;
};

}  // namespace ball_bounce
