// The meme shooting gallery: meme characters walk past a fixed crosshair one at a time; a tap shoots.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioSource;
class AudioClip;
class Canvas;
class Collider2D;
}  // namespace engine
class CameraShake;

namespace meme_shooting {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// A walking character.
class Ch_BrainRot : public engine::Behaviour {
public:
    bool R_to_L = false;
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
    bool isInRange = false;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class BrainRotShootingController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> tapToPlay;
    engine::Ref<engine::GameObject> gameplay;
    engine::Ref<engine::GameObject> cameraBtn;
    float TimeLeft = 0;
    bool isFailed = false;
    engine::Ref<Pointer> _p;
    std::vector<engine::Ref<engine::GameObject>> ch;
    std::vector<engine::Ref<engine::GameObject>> tick;
    engine::Ref<engine::Transform> shooting_anim;
    engine::Ref<CameraShake> _camerShake;
    engine::Ref<engine::AudioSource> audiosource;
    ClipPtr fireClip, newSpwanClip;
    bool iStarted = false;
    int count = 0;
    engine::Ref<engine::GameObject> bg, _webcam;
    engine::Touch t{};
    bool isfire = false;
    engine::Ref<Ch_BrainRot> current_Ch;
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
    engine::Ref<engine::Camera> shellCamera;
    engine::CameraClearFlags shellClear{};
    engine::Routine _fire();
    engine::Routine reset();
    engine::Routine _lvlComplete(bool isFailed);
};

}  // namespace meme_shooting
