// Save the ball: balls bounce between the bow and the wall; each arrow must reach the wall without touching
// one.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
// Declares the parts of a shooting game and the state they share. The controller owns the
// countdown, the arrow count and the waiting arrow; a fired arrow moves itself and asks its tip
// whether a ball was touched. Both reach the controller through its static instance, while the
// ball behaviour works alone on its own body. The public fields are filled by whoever builds the
// scene, before Start runs.
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class Rigidbody;
class Text;
}  // namespace engine
class CamerShake;

// Distinct from Arrow, which differs only in the capital; declared early because Arrow holds a
// reference to it.
class arrow;

class ArrowsAndBallController : public engine::Behaviour {
  public:
    static engine::Ref<ArrowsAndBallController> instance;
    int maxCount = 0;
    // Arrows needed to win, indexed by layout.
    std::vector<int> maxCount_lst;
    int currentCount = 0;
    engine::Ref<engine::Text> counttxt;
    engine::Ref<engine::GameObject> arrowParent;
    engine::Template spawnArrow;
    engine::Ref<engine::GameObject> spawnedArrow;
    engine::Ref<engine::Transform> arrowPos;
    float arrowSpace = 0;
    engine::Ref<engine::Camera> cam;
    engine::Ref<CamerShake> _camShake;
    std::vector<engine::Ref<engine::Rigidbody>> _rb;
    // Set by a win or a ball hit and not cleared here; it bars further shots.
    bool isComplete = false;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> spawn;
    engine::Ref<engine::GameObject> tutorial;
    std::vector<engine::Ref<engine::GameObject>> balls;
    float time = 0, timerEnd = 30;
    engine::Ref<engine::Text> failText;
    bool updateTime = true;
    engine::Ref<engine::GameObject> gamecanvas;
    // isFire spans press to release; istimeStart turns true at the first shot and lets the
    // countdown run.
    bool isFire = false, istimeStart = false;

    static int lvlIndex();
    void Awake() override;
    void Start() override;
    void Update() override;
    // Stops shooting as well, since Update returns early while updateTime is false.
    void StopTimer() { updateTime = false; }
    void PlayTimer() { updateTime = true; }
    void CountShow(int index);
    void SetTheBallCount();
    void BallHit();  // the first ball an arrow touches loses the game, once

  private:
    void PlaceArrow();
};

class Arrow : public engine::Behaviour {
  public:
    // A flight flag, not a body: true from the shot until the wall.
    bool rb = false;
    engine::Ref<CamerShake> _camShake;
    std::shared_ptr<engine::AudioClip> hit;
    engine::Ref<engine::AudioSource> audiosource;
    engine::Ref<engine::GameObject> particles;
    engine::Ref<arrow> tip;  // the tip's component
    float speed = 75;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void ReachWall();
    bool atWall_ = false;
};

// The arrow's tip: what it touches.
class arrow : public engine::Behaviour {
  public:
    engine::Ref<engine::Collider> col;
    // Stays true once set, so this arrow can no longer win.
    bool isHitBall = false;
    engine::Ref<engine::Rigidbody> rb;
    void OnTriggerEnter(engine::Collider* other) override;
    void HitBall(engine::Collider* ball);
};

class AddVelocityInBalls : public engine::Behaviour {
  public:
    engine::Ref<engine::Rigidbody> rb;
    float upwardForce = 10;
    std::vector<float> maxUpwardVelocity;
    float smoothingFactor = 0.1f;
    // Index into maxUpwardVelocity, redrawn at each collision.
    int randCount = 0;
    engine::Ref<engine::AudioSource> balltap;
    float clampedYVelocity = 0;

    void OnCollisionEnter(engine::Collision& c) override;
    void FixedUpdate() override;
};
