// Flying chicken: a chicken flies along an endless path while the player keeps making noise, and lays an egg when it drops.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "shell/camera_change.h"
#include "shell/microphone_meter.h"

namespace engine {
class Animator;
class AudioSource;
class Camera;
class Canvas;
class Collider;
class Collision;
class Material;
class Rigidbody;
class Slider;
class Text;
class VirtualCamera;
}  // namespace engine

namespace flying_chicken {

inline constexpr float kTakeOff = 0.35f;  // the gauge must pass this to fly
// The flight time as the score text shows it: one decimal and " s".
std::string FlightTimeText(float seconds);

class FlyChickenMovement;

// The controller: the screens, the flight clock and the camera picture.
class FlyChickenManager : public engine::Behaviour {
public:
    static engine::Ref<FlyChickenManager> instance;

    bool ismoving = false;
    float elapsedTime = 0;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas, canvas1;
    std::shared_ptr<engine::Material> _skybox;
    engine::Ref<engine::GameObject> tap, speak, taptoplay, speaktoplay;
    CameraToggle cameraToggle;  // _webCam (the picture, no backdrop) and isEnable

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Bound to the template's buttons.
    void SelectioOfController(int mode);
    void StartMoving();
    void onCameraFor();
    void reload();
};

// Appends path pieces, each at the marker (first child) of the last.
class ForEndlessPath : public engine::Behaviour {
public:
    engine::Template path;
    engine::Ref<engine::Transform> clone;
    int keepBehind = 3;  // pieces kept behind the newest few, so the path stays light however long the flight

    void Start() override;
    void Append();

private:
    std::deque<engine::Ref<engine::GameObject>> pieces_;
};

// On the chicken: the egg shows once it is down on the path.
class ForEgg : public engine::Behaviour {
public:
    engine::Ref<FlyChickenMovement> FlyChickenManager;
    void OnTriggerEnter(engine::Collider* other) override;
};

// The chicken: the microphone, the gauge, the take-off, the flight, the drop and the landing.
class FlyChickenMovement : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> s;
    float currentSliderValue = 0;
    float smoothSpeed = 5;
    float smoothingFactor = 0.1f;
    bool isMicReady = false;
    float MicLoud = 0;
    bool tapToPlay = false, isstart = false, oneTimeOnly = true, isDroped = false;
    float f = 0, height = 0, jump = 1.6f;
    bool ispressed = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> kukar;
    engine::Ref<engine::GameObject> wings, feather, circle, egg;
    engine::Ref<engine::AudioSource> chickenDie;
    engine::Ref<engine::VirtualCamera> _cam;
    engine::Ref<ForEndlessPath> endlessPath;  // where the chicken's own appends go
    engine::Ref<engine::GameObject> tapto, gameplay, error;
    // Seconds a round waits for the first take-off: a player who never gets the chicken up (or a microphone
    // that never starts) still reaches the end of the round.
    float takeOffTime = 8;
    float endDelay = 1.2f, failDelay = 0.55f;
    MicrophoneMeter mic;  // audioSRC, _sampleWindow and _tmp

    FlyChickenMovement();

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(engine::Collision& c) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Bound to the tap-to-play button.
    void taptoBtn();
    void ShowEgg();
    bool landed() const { return landed_; }
    float waited() const { return waited_; }

private:
    float Smoothed();
    void Drop();
    void end();
    float waited_ = 0;
    bool landed_ = false;
};

}  // namespace flying_chicken
