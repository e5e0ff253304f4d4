// Spring ball: the spring breathes in and out; a tap lets it go and the ball rolls into a score zone.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Rigidbody2D;
class Text;
}  // namespace engine

class SpringBallController : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> Camera;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::GameObject> gamplay, tap_to_start, ball, spring;
    engine::Ref<engine::Text> score_txt, best_txt;
    engine::Tween ball_tweener, spring_tweener;
    engine::Ref<engine::Rigidbody2D> rb;
    float score = 0, hittedScore = 0;
    engine::Ref<engine::GameObject> cam_face, _bg;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> shoot_clip;
    bool isfire = false, isgameEnd = false, shoot = false;
    float force = 5;
    CameraToggle cameraToggle;  // its isEnable is the busy lock
    float restBallX = -1.61f, squeezedBallX = -4.336f;
    float giveUpAfter = 12;  // seconds after the launch when a ball that never rests still ends the game

    static int bestScore();

    void Start() override;
    void Update() override;
    void CameraChange();
    void ShowScore(float f);

  private:
    engine::Routine Idle();
    engine::Routine Launch();
    engine::Routine End();
    bool launched_ = false;  // the impulse has been given
    bool ending_ = false;
    float sinceLaunch_ = 0;
};

class SpringScore : public engine::Behaviour {
  public:
    engine::Ref<SpringBallController> ballController;
    int score = 0;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class BallMove : public engine::Behaviour {
  public:
    engine::Ref<SpringBallController> controller;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::AudioSource> ballmove;
    bool isintouch = false;
    float f = 0;
    void Update() override;
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void OnCollisionStay2D(engine::Collision2D& c) override;
    void OnCollisionExit2D(engine::Collision2D& c) override;
};

class CameraFollowSpring : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    float smoothSpeed = 5;
    engine::Vector3 offset{};
    engine::Ref<SpringBallController> ballController;
    void LateUpdate() override;
};
