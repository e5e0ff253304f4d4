// Bottle shooting: a crosshair roams over a shelf of bottles; five bullets to break every black one.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider2D;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace engine

class CameraShake;
class Bottles;
class BottleTarget;

// Keeps the state of one round. The template fills in the references, BottleTarget tells which
// bottle is under the crosshair, and the layout index and score outlive the round in Prefs.
class BottleTargetGameController : public engine::Behaviour {
  public:
    // The template builds one icon per bullet and offsets icon i by i - 2, which centres the row
    // for five; another value shifts it.
    static constexpr int kBullets = 5;
    static engine::Ref<BottleTargetGameController> instance;
    int count = 0;
    engine::Ref<engine::Animator> target_anim;
    engine::Ref<engine::GameObject> point_transform;
    engine::Ref<BottleTarget> _bottleTarget;
    engine::Ref<CameraShake> _cameraShake;
    std::vector<engine::Ref<engine::GameObject>> bullets;
    // Roots of whole layouts, not single bottles. A stored index past the end shows the last one:
    // with four layouts, 7 gives index 3.
    std::vector<engine::Ref<engine::GameObject>> bottles;
    engine::Ref<engine::GameObject> gameplay_Ui;
    engine::Ref<engine::Canvas> _gameCanvas, cam_canvas;
    engine::Ref<engine::Text> scoretxt;
    int bottleCount = 0;
    // Counts up as bullets are spent, so it is also the index of the next icon to go.
    int bulletCount = 0;
    int _score = 0;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> glassbreak_clip, bullet_clip;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> currentLvl;
    int lvlno = 0;
    // Set once the round is decided, on a loss as well as on a win.
    bool islvlComplete = false;
    CameraToggle cameraToggle;  // picture = camerShow_texture; its isEnable is the toggle's lock

    int Score();
    void SetScore(int v);
    int LvlNo();
    void SetLvlNo(int v);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Init();
    void ShuffleChildPositions(int index);
    void AddScore();
    void Fire();
    void ShowMobileCam();
    // The bullet at bulletCount is spent.
    void SpendBullet();
    engine::Routine _fire();
    engine::Routine _lvlComplete(bool isFailed);
};

enum class BottleType { NONE, RED, BLACK };

class Bottles : public engine::Behaviour {
  public:
    BottleType bottleType = BottleType::NONE;
    engine::Ref<engine::SpriteRenderer> bottle_sr;
    std::shared_ptr<engine::Sprite> breakBottle_sp;
    engine::Ref<BottleTargetGameController> _bottleTargetGame;
    // Disabled when the bottle breaks, so the crosshair cannot hit it twice.
    engine::Ref<engine::Collider2D> col;
    void BreakBottle();
};

// On the crosshair: the bottle under it, or nothing.
class BottleTarget : public engine::Behaviour {
  public:
    engine::Ref<Bottles> _hitBottle;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};
