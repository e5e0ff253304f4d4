// Ping-ball cup throw: drag the aim marker over the table, release, and the hand lobs the ball along the arc into the cup.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class CameraBrain;
class Canvas;
class Collider;
class Collision;
class LineRenderer;
class Rigidbody;
}  // namespace engine

namespace ping_ball {

enum class DragTutorialDirection { VERTICAL, HORIZONTAL };

class Env;
class TrajectoryDrawer;
class DragTheGameObject;
class FollowerBall;

// One per template: the environment shown, the cameras and the result calls.
class PingBallGameController : public engine::Behaviour {
public:
    static engine::Ref<PingBallGameController> instance;
    static int index;  // the environment to show; lives for the app's run only

    std::vector<engine::Ref<engine::GameObject>> env;
    engine::Ref<engine::GameObject> fadeScreen;
    engine::Ref<engine::CameraBrain> brain;
    engine::Ref<engine::Camera> in_game_cam;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> _canvas;
    bool isPlaying = false;
    bool isEndfail = false;
    engine::Ref<engine::GameObject> active_Env;
    engine::Ref<Env> _env;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Routine _Env(float time);
    engine::Routine delayforCallfail();
    void Complete();
    void fail();

    // The release slows the game; the end (or leaving) puts the time scale back.
    void SlowForThrow();
    void RestoreTimeScale();

private:
    float timeScaleBefore_ = 1;
    bool slowed_ = false;
};

// One per environment: the hand, the ball, the marker and the two views.
class Env : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> hand_anim;
    engine::Ref<FollowerBall> _follower;
    engine::Template _ballPrefab;
    engine::Ref<DragTheGameObject> _dragGameObject;
    engine::Ref<engine::Transform> ballSpawn;
    engine::Ref<engine::CameraBrain> _cBrain;
    engine::Ref<engine::GameObject> vCam1, vCam2;
    engine::Ref<TrajectoryDrawer> _ball;
    DragTutorialDirection IdragTheTutorail = DragTutorialDirection::HORIZONTAL;

    void OnEnable() override;
    engine::Routine _reset();

private:
    void SpawnBall();
};

// On the ball: aiming, the arc, the launch and the result.
class TrajectoryDrawer : public engine::Behaviour {
public:
    engine::Ref<Env> _env;
    engine::Ref<engine::Transform> launchPoint;
    engine::Ref<engine::Transform> targetObject;
    int steps = 30;
    float height = 2;
    engine::Ref<DragTheGameObject> _dragTheObject;
    engine::Ref<engine::LineRenderer> lr;
    bool isLaunch = false;
    bool ispressed = false;
    bool isDone = false;
    bool isHitted = false;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> throwClip;  // the release: heard even when the ball drops straight in
    float landTimeout = 4;  // seconds after the launch a ball that met neither the cup nor the table counts as missed

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(engine::Collision& c) override;

    void LaunchBall();
    void DrawParabola(engine::Vector3 start, engine::Vector3 end, float peakHeight);
    static bool TryVelocityWithFixedApex(engine::Vector3 start, engine::Vector3 end, float apexAboveStart,
                                         engine::Vector3& v0);
    void Soundfx();
    engine::Routine _DestroySelf();
    void ShowArc(bool on);

private:
    void Missed();
    engine::Routine LandTimeout();
};

// The aim marker's carrier: follows the pointer over the table while a press lasts.
class DragTheGameObject : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> child_transform;
    engine::Ref<engine::Camera> cam;
    int raycastMask = -1;
    float maxRayDistance = 1000;
    float moveLerpSpeed = 20;
    bool keepStartHeight = false;
    float extraYOffset = 0;
    bool clamp = false;
    engine::Vector3 minBounds{-10, 0, -10}, maxBounds{10, 5, 10};
    engine::Ref<engine::GameObject> tutorial_hand;
    DragTutorialDirection _dragTutorial = DragTutorialDirection::HORIZONTAL;
    engine::Tween tutorial_tweener;
    bool dragging = false;
    engine::Vector3 grabOffset{};
    float startY = 0;

    void Start() override;
    void Update() override;
    void StartTheDrag();

private:
    bool PointerHit(engine::Vector3& point) const;
};

// Follows the ball over the table (its shadow), keeping its own height.
class FollowerBall : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> ball_transform;
    void Update() override;
};

// On the hand: the throw animation's release frame.
class HandAnimationEvent : public engine::Behaviour {
public:
    engine::Ref<Env> env;
    void Awake() override;
    void Shoot();
};

// A full-screen cover that fades out each time it is shown.
class FadeCover : public engine::Behaviour {
public:
    float duration = 0.6f;
    void OnEnable() override;
};

}  // namespace ping_ball
