// Chopstick drop: bottles slide past a hanging chopstick; a tap drops it, ten caught in a mouth before the
// countdown ends win.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class Collider2D;
class Rigidbody2D;
class Text;
}  // namespace engine

class Bottle;

class ChopstickGameController : public engine::Behaviour {
  public:
    static engine::Ref<ChopstickGameController> instance;
    float game_time = 0;
    engine::Ref<engine::Transform> _chopstickTransformEnd;
    float bottleSpawnTime = 0;
    engine::Ref<Bottle> _bottle;
    engine::Ref<engine::GameObject> _bottleObj;
    engine::Ref<engine::Transform> start_bottle_pos, end_bottle_pos;
    bool isGameStart = false;
    int ChopstickDropCount = 0;
    engine::Ref<engine::GameObject> camera_btn, cam_face, _bg;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::Text> dropCountTxt;
    engine::Ref<engine::GameObject> start_Screen;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> drop, inbottle;
    bool isStopSpawn = false;
    engine::Ref<engine::GameObject> chopstick_obj;
    CameraToggle cameraToggle;  // its isEnable is the busy lock
    long startFrame = -1;       // the frame of the tap that started play: that tap drops nothing

    void Awake() override;
    void Start() override;
    void Update() override;
    engine::Routine _spawnBottle();
    engine::Routine _spawnChopstick();
    void CheckTheLvlComplete();
    void ShowCount(int count);
    void Timer();
    void LevelComplete();
    void LevelFailed();
    void CameraChange();
};

class Bottle : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> chopstick;
    float Speed = 1;
    void OnEnable() override;
    void End();
};

// On a bottle's mouth trigger ("P_3").
class BottleChild : public engine::Behaviour {
  public:
    engine::Ref<Bottle> _bottle;
};

class Chopstick : public engine::Behaviour {
  public:
    bool isMovedToPos = false;
    engine::Ref<engine::Rigidbody2D> rb;
    bool ispressed = false;
    bool ishitted = false;
    engine::Ref<BottleChild> _child;

    Chopstick();
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void InActiveItself();
    // Back to hanging: upright, still, no gravity, unparented and hidden.
    void Release();
};
