// Archer: one arrow at an apple on a moving person's head; a tap releases it and a follow camera rides along.
// The apple wins and advances the stored layout; the person or a miss loses.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider;
class LineRenderer;
class Rigidbody;
class VirtualCamera;
}  // namespace engine

class ArrowController;
class TargetController;

class ArcherGameController : public engine::Behaviour {
public:
    static engine::Ref<ArcherGameController> instance;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Camera> in_game_cam;
    engine::Ref<engine::Transform> arrow_transform;
    engine::Ref<engine::Transform> arrow_child;
    engine::Ref<engine::VirtualCamera> virtual_cam_01;
    engine::Ref<engine::GameObject> gameplay_Ui;
    engine::Ref<engine::GameObject> sharpShooter_txt;
    engine::Ref<engine::Canvas> _canvas;
    bool isGameStarted = false;
    engine::Ref<engine::GameObject> camerShow_texture;
    engine::Ref<engine::AudioSource> audio_source;
    std::vector<std::shared_ptr<engine::AudioClip>> clip;  // 0 release, 1 draw, 3 impact
    engine::Ref<engine::GameObject> camBtn;
    int lvlIndexl = 0;
    std::vector<engine::Ref<engine::GameObject>> lvls;
    engine::Ref<ArrowController> arrowController;
    engine::Touch t{};
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    // Over the stored "Arrow".
    int LvlIndex();
    void set_LvlIndex(int v);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void TargetHitted();
    void SoundFx(int clipIndex);
    void Vibration();
    void ShowMobileCam();
};

class ArrowController : public engine::Behaviour {
public:
    bool ismove = false;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Collider> col;
    engine::Ref<TargetController> target;
    engine::Vector3 randomForce{};
    bool isHitted = false;
    float speed = 10;
    float missAfter = 3;  // seconds of flight after which an arrow that struck nothing loses

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Starts the flight.
    void Shoot();
    engine::Routine _arrow();
    engine::Routine _lvlComplete(bool b);

private:
    engine::Routine _missed();
};

enum class TargetType { TARGET, APPLE };

class TargetController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> target_anim;
    TargetType target_type = TargetType::TARGET;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 randomForce{};

    void ApplyForce();
};

// On each layout: its moving figures, set off out of step.
class ArcherLvls : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Animator>> target_anim;
    void Start() override;
};

// The bow's string: from the bow's tips to the arrow's nock while the arrow is in the bow, straight after.
class BowString : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Transform> top, bottom, nock;
    void LateUpdate() override;
};
