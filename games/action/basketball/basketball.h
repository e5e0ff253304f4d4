// Basketball: a timed 3D score game; swipe from the ball, the character's throw releases it toward the hoop.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Canvas;
class LineRenderer;
class Text;
}  // namespace engine

namespace basketball {

class ThrowBasketBall;
class HandIkController;

// One per template: play time, countdown, ball supply, score and the end.
class BasketBallGameController : public engine::Behaviour {
public:
    static engine::Ref<BasketBallGameController> instance;

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> _canvas, _canvas1;
    engine::Ref<engine::Transform> ballTransform;
    std::vector<engine::Ref<engine::GameObject>> _balls;
    engine::Ref<engine::GameObject> spawn_fx;
    engine::Ref<engine::Animator> anim;
    engine::Ref<HandIkController> _handIkControllers;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> shoot_Clip, bounce_Clip, success_Clip, timer_Clip;
    engine::Ref<engine::GameObject> confett, counttxt;
    engine::Ref<engine::GameObject> gamePlay_Ui;
    engine::Ref<engine::Text> countertxt, showScoreTxt;
    std::vector<int> timer{20, 25, 30, 35};
    float game_timer = 25;
    bool isTimer = false;
    bool isTimerDone = false;
    bool isLvlDone = false;
    int currentScore = 0;
    int bestScore = 0;
    int ballSpawn = 0;
    engine::Ref<engine::GameObject> spawnObj;
    engine::Ref<ThrowBasketBall> throwBasketBall;

    // Over the stored "BEST_SCORE_BBALL"; reading refreshes bestScore, writing stores and sets it.
    int BestScore();
    void set_BestScore(int v);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Routine _SpawnBall(float f);
    engine::Routine _StartCounter();
    engine::Routine _lvlComplete();
    void Timer();
    engine::GameObject* GetTheBall();
    ThrowBasketBall* GetTheBasketBall();
    void ShowScore(int i);
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void Vibration();
    // A basket by a ball: the score and its cues.
    void Scored();

private:
    engine::Routine _WaitForFreeBall();
};

// One per ball of the pool: swipe capture, throw, hoop and contact handling.
class ThrowBasketBall : public engine::Behaviour {
public:
    bool canThrow = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> left_target, right_target;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Vector3> points;
    bool isLineDraw = false;
    int maxSize = 20;
    float forceMultiplier = 5;
    float maxForce = 15;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 dragStartPos, dragEndPos;
    engine::Ref<engine::GameObject> FireParticles;
    engine::Touch t;
    engine::RaycastHit hit;
    engine::Ray ray;
    float st = 0, t1 = 0, f = 0;
    bool ishitted = false;
    bool isSpawned = false;
    bool isBasketBall = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(engine::Collision& c) override;

    void Init();
    void ThrowBall();
    void SetLineAlpha(float alpha);
    engine::Routine _ChangeTheColorOfLineRendrer(bool b);
    void ChecktheEnd();
    engine::Routine _DestroySelf();

private:
    void Release(engine::Vector2 pointer);
    CoroutineHandle fade_;
};

// On the character: receives the throw animation's release event.
class BasketBallEvent : public engine::Behaviour {
public:
    void Awake() override;
    void Throw();
};

// On the character: keeps both hands on the current ball. The arm handles are reach goals; the rig
// below them (shoulder, hand, arm segment) reaches toward them as far as the arm allows.
class HandIkController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> leftArmIK, rightArmIK;
    engine::Ref<engine::Transform> leftTarget, rightTarget;

    struct Arm {
        engine::Ref<engine::Transform> shoulder, hand, segment;
        float reach = 0.7f;
    };
    Arm leftArm, rightArm;

    void LateUpdate() override;

private:
    static void Pose(const Arm& arm, engine::Transform* goal);
};

// Template effect: replays its particles each time it is shown and hides itself after a while (0 keeps it).
class EffectOnEnable : public engine::Behaviour {
public:
    float hideAfter = 0;
    bool pop = false;  // scale in from nothing, for labels
    void OnEnable() override;
};

}  // namespace basketball
