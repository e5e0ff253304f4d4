// Road crossing: hold a button to walk the chicken across lanes of traffic and a railway to the goal;
// a car, the train or a hammer ends the walk. Layouts follow one another through a stored index.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class Rigidbody;
}  // namespace engine

class Chicken;

class CrossChickenGameController : public engine::Behaviour {
public:
    static engine::Ref<CrossChickenGameController> instance;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> gameplay;
    engine::Ref<engine::AudioSource> _audiosource;
    std::shared_ptr<engine::AudioClip> _deathClip, _successClip, _stepClip;
    engine::Ref<engine::AudioSource> _bgMusic;
    engine::Ref<Chicken> _chicken;
    bool isLvlEnd = false;
    engine::Ref<engine::GameObject> _camFace;
    std::vector<engine::Ref<engine::GameObject>> lvls;
    int lvlNo = 0;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    // Over the stored "LVLNO_CROSS".
    int LvlNo();
    void set_LvlNo(int v);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The ending: run on the chicken; true for a win.
    engine::Routine _lvlEnd(bool b);
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void CameraChange();
    void Retry();
};

class Chicken : public engine::Behaviour {
public:
    enum class AnimationState { IDLE, WALK, DEAD, SUCCESS };

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> child_trasform;
    float moveSpeed = 2;
    bool isleft = false, isright = false;
    float moveDirection = 0;
    engine::Ref<engine::Animator> _anim;
    bool icomplete = false;
    engine::Vector3 movement{};

    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void AnimationAtRunTime(AnimationState s);
    void MoveLeft() { moveDirection = 1; }
    void MoveRight() { moveDirection = -1; }
    void StopMove() { moveDirection = 0; }

    static constexpr float kMinX = -34.1f, kMaxX = 9.5f;

private:
    void Hit();
    void ReachGoal();
};

// On each hold button: which of the chicken's flags it drives.
class ButtonEvent : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    bool isLeft = false;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;

private:
    void Set(bool down);
};

class Vehicle;

// At the start of a lane: brings a random pooled car each time one leaves.
class SpawnVehicle : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> obj;
    engine::Ref<Vehicle> _vehicle;
    float speed = 4;
    std::string hit_tag;
    bool isReverse = false;

    void SpawnNewVehicle();
};

class Vehicle : public engine::Behaviour {
public:
    bool ismove = false;
    float speed = 0;
    engine::Ref<SpawnVehicle> _spawnVehicle;
    std::string taghit;
    bool isReverse = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

class Train : public engine::Behaviour {
public:
    bool isPause = false;
    engine::Ref<engine::Transform> startPos;
    float speed = 16;
    engine::Ref<engine::AudioSource> _audiosource;
    std::shared_ptr<engine::AudioClip> whistle_Clip;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    engine::Routine _trainMove();
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
};

// On the goal: the confetti when the chicken arrives.
class End : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> confetti;
    void OnTriggerEnter(engine::Collider* other) override;
};

// On the chicken's model: the walk animation's footstep event.
class AnimationEventForCrossRoad : public engine::Behaviour {
public:
    void Awake() override;
    void StepEvent();
};
