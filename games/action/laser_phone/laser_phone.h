// Laser at the phone: 20 s of fuse; each tap fires a short beam, and each beam on the phone scores 5.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class Collider2D;
class Text;
}  // namespace engine
class CamerShake;

class IphoneBlastGameController : public engine::Behaviour {
  public:
    engine::Tween gun_tweener, rope_tweener;
    engine::Ref<engine::Transform> gun, laser_transform, rope_transform, start_pos;
    engine::Ref<engine::GameObject> rops_Obj, gun_Obj;
    bool isStartFire = false;
    engine::Ref<CamerShake> _camShake;
    int count = 0;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::GameObject> gamplay, hitted_Obj, tapToStart;
    engine::Ref<engine::Text> count_txt, score_txt;
    std::vector<engine::Ref<engine::GameObject>> bomb;
    engine::Ref<engine::GameObject> bombFx;
    int score = 0;  // a game without a hit reports 0
    int bestScore = 0;
    engine::Ref<engine::GameObject> cam_face;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> laser_clip, blast_clip;
    bool isFired = false, istimer = false;
    float _timer = 0;
    int startCount = 0;
    CameraToggle cameraToggle;                     // its isEnable is the busy lock
    engine::Ref<engine::Collider2D> beamCollider;  // on only while a beam shows
    engine::Ref<engine::Transform> ropeLeft;       // the unburnt fuse, from the spark to the bomb
    float ropeTop = 2.42f;                         // the spark's local y when the fuse is out

    int BestScore();
    void set_BestScore(int v);

    void Start() override;
    void Update() override;
    void CameraChange();
    void ShowCount(int index);
    void ShowScore(int index);
    void Hit();

  private:
    engine::Routine StartRoutine();
    engine::Routine EndRoutine();
    void ShowBeam(bool on);
};

class laser : public engine::Behaviour {
  public:
    engine::Ref<IphoneBlastGameController> gameController;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
