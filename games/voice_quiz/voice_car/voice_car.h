// Voice car: a car drives itself at a row of hurdles and takes the shape the voice gives it, thin or flat.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"
#include "shell/microphone_meter.h"

namespace engine {
class Animator;
class Camera;
class Canvas;
class Collider;
class Material;
class Slider;
}  // namespace engine

namespace voice_car {

// What a hurdle asks of the car: Shrink, a narrow gate (the car thinned by a moderate voice); Expand, a low
// bar (the car spread flat by a loud voice).
enum class HurdleType { Shrink, Expand };
inline constexpr float kSliderMax = 0.6f;
inline constexpr float kFit = 0.6f;  // a gate takes a car at most this wide, a bar one at most this high
// The target scale (x, y) for eased loudness v; keeps `previous` for a v outside every band.
engine::Vector2 TargetShape(float v, engine::Vector2 previous);
// Whether a car of this scale gets through a hurdle of that type.
bool Fits(HurdleType t, engine::Vector3 scale);

class CarShapeController : public engine::Behaviour {
public:
    static engine::Ref<CarShapeController> instance;

    engine::Ref<engine::Transform> car_transform;
    float carSpeed = 3.5f;
    bool isGameStarted = false, ismoving = false;
    engine::Ref<engine::Slider> gamePlay_slider;
    float MicLoud = 0;
    float changeValue1 = 0, changeValue2 = 0;
    engine::Vector3 changescale{1, 1, 1};
    engine::Color _startColor = engine::Color::white(), _endColor = engine::Color::white();
    std::shared_ptr<engine::Material> _colormt;
    std::vector<engine::Ref<engine::GameObject>> arrow;
    std::vector<HurdleType> hurdleType;  // one per hurdle, in order: what each asks of the car's shape
    int hurdleIndex = 0;
    std::vector<engine::Ref<engine::Animator>> _tyresAnim;
    engine::Ref<engine::GameObject> end_ps;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas, canvas1;
    engine::Ref<engine::GameObject> tapToPlay, error;
    CameraToggle cameraToggle;  // _webCam (the picture), bg and snow_ps (the backdrops) and isEnable
    MicrophoneMeter mic;        // audioSRC, _sampleWindow and _waveBuf
    float carry = 6, carryTime = 0.7f;  // each hurdle carries the car this far forward, in this long
    float failDelay = 1.2f;             // from a crash to the fail panel

    CarShapeController() : mic({.resumeStep = true}) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Bound to the template's buttons.
    void GameStart();
    void ChangeTheCam();

    void ShowArrow(int index);
    void SetTyres(bool on);
    // The car meets hurdle hurdleIndex: through when its shape fits, else it crashes and the round is lost.
    void MeetHurdle();
    void Finish();
    bool crashed() const { return crashed_; }
    bool finished() const { return finished_; }

private:
    void Crash();
    bool crashed_ = false, finished_ = false;
    float eased_ = 0;  // the slider value when the template has no slider
};

// On the car: the hurdle and finish triggers.
class Car : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cambtn;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace voice_car
