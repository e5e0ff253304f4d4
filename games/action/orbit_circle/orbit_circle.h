// Orbit circle: the player's circle rides an orbit and dips inward on a tap, erasing the cover; enemies ride
// the other way.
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
class Slider;
class Text;
}  // namespace engine

class circleController;

class YellowRedCircleController : public engine::Behaviour {
  public:
    static engine::Ref<YellowRedCircleController> Instance;
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> tapTostart;
    engine::Ref<engine::Slider> color_slider;
    engine::Ref<engine::Text> colorFill_txt;
    engine::Ref<engine::GameObject> alert_screen;
    int total_mask = 0, count = 0;
    engine::Ref<engine::Transform> mask_parent;
    bool isGameEnd = true;  // until play starts
    engine::Ref<circleController> playerController;
    std::vector<engine::Ref<engine::GameObject>> enemies;
    engine::Ref<engine::GameObject> cam_face, _bg, gameplay;
    engine::Ref<engine::AudioSource> audiosource, drag_source;
    std::shared_ptr<engine::AudioClip> jump_clip, alert_clip;
    float percentage = 0;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    void Awake() override;
    void Start() override;
    void Update() override;
    void StartTheGame();
    void CameraChange();
    void SoundLoop(bool isOn);
    void ShowFillerProgress(int value);
    void GameEnd(bool isFailed);
    bool playStarted = false;  // the player has set off; only then can the cover be all gone

  private:
    engine::Routine _GameEnd(bool isFailed);
};

class circleController : public engine::Behaviour {
  public:
    enum class Controller { PLAYER = 0, ENEMY = 1 };
    Controller controller = Controller::PLAYER;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Transform> center;
    engine::Ref<engine::GameObject> child_transform;
    float max_speedl = 1, orbitRadius = 3, orbitSpeed = 2, jumpDepth = 1.5f, jumpDuration = 0.6f,
          flipRotation = 720;
    float angle = 0;
    bool jumping = false;
    float timer = 0, flip = 0;
    bool ismoving = false;

    void Start() override;
    void Update() override;
    void GameStart();
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    void Place(float offset);
};

class ChildCollider : public engine::Behaviour {
  public:
    engine::Ref<engine::Collider2D> col;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
