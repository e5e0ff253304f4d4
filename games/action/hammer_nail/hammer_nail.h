// Hammer and nail: the hammer swings above a nail; a tap near the middle of the swing drives the nail in.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider;
class MeshRenderer;
class Text;
}  // namespace engine
class CameraShake;

struct OtherNails {
    float yPos = 0;
    engine::Ref<engine::GameObject> nail_Obj;
};

class HammerAndNailController : public engine::Behaviour {
  public:
    static engine::Ref<HammerAndNailController> instance;
    float TimeLeft = 30;
    engine::Ref<engine::Transform> hammer_transform;
    bool isRot = false;
    engine::Ref<engine::Camera> cam_01, cam_02;
    engine::Ref<engine::Transform> nail_transfrom;
    engine::Template nailObj;
    engine::Ref<CameraShake> cameraShake;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Text> nail_txt;
    engine::Ref<engine::GameObject> camerShow_texture, gameplay_Ui;
    int index = 0, max = 10;
    float rotationSpeed = 20, maxAngle = 20, elapsedTime = 0;
    bool isGameStarted = false;
    float xRot = 0;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> clip;
    bool isperfect = false;
    float angle = 0;
    engine::Ref<engine::GameObject> spawnedObj;
    CameraToggle cameraToggle;  // its isEnable is the busy lock
    bool decided = false;       // ten perfect hits: the countdown can no longer lose

    void Awake() override;
    void Start() override;
    void Update() override;
    engine::Routine _spawn();
    engine::Routine _lvlComplete();
    void ShowNailCount(int count);
    void ShowMobileCam();
};

class Nails : public engine::Behaviour {
  public:
    float yPos = 0;
    engine::Ref<engine::MeshRenderer> rend;
    std::vector<OtherNails> otherNails;
    int rand = 0, rand1 = 0;
    bool struck = false;  // a nail takes one hit

    void ShowNailCount(int count);
    void OnTriggerEnter(engine::Collider* other) override;
};
