// Spring ball: the idle breathing of spring and ball, the launch, the zones, the follow camera and the scored
// end.
#include "games/action/spring_ball/spring_ball.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs a game in which a spring squeezes back and forth and a tap launches the ball with a force
// set by the squeeze. Until the tap, Update derives the force from the spring's scale; Launch then
// applies it, and trigger zones write the score that Update shows. When the ball sleeps or its
// time runs out, End records the best score. The rolling sound and the follow camera only read the
// controller's flags, isfire and shoot.
int SpringBallController::bestScore() { return Prefs::GetInt("BEST_SCORE_SPRING", 0); }

void SpringBallController::Start() {
    if (UIManager::instance)
        for (auto& rt : {UIManager::instance->canvas, UIManager::instance->canvas1})
            if (Canvas* c = rt ? rt->GetComponent<Canvas>() : nullptr) c->set_worldCamera(Camera.get());
    for (auto& c : canvas)
        if (c) c->set_worldCamera(Camera.get());
    HideTimerText();
    if (best_txt) best_txt->set_text("Best " + std::to_string(bestScore()));
    ShowScore(0);
    StartCoroutine(Idle());
}

Routine SpringBallController::Idle() {
    co_await Wait(0.2f);
    // A tap in the first moment already launched the ball: nothing to breathe any more.
    if (isfire || !ball || !spring) co_return;
    // Ball and spring share duration, easing and looping, so they move in step. The loops are
    // endless and must be killed before the launch.
    ball_tweener =
        DOMoveX(ball->transform(), squeezedBallX, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    spring_tweener =
        DOScaleX(spring->transform(), 0.35f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void SpringBallController::Update() {
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Began && !isfire) {
            isfire = true;
            if (tap_to_start) tap_to_start->SetActive(false);
            // Left running, the idle loops would keep writing the same position and scale that
            // Launch animates.
            ball_tweener.Kill();
            spring_tweener.Kill();
            StartCoroutine(Launch());
            SoundFx(audiosource.get(), shoot_clip);
            Vibration();
        }
    }
    if (!isfire) {
        float sx = spring ? spring->transform()->localScale().x : 1;
        // Full scale gives 5; the idle loop's 0.35 gives 0.65 / 0.75, about 0.87, and so a force
        // of 31. After the tap this is skipped, so the last value stays for Launch.
        force = 5 + 30 * std::clamp((1 - sx) / 0.75f, 0.0f, 1.0f);
        return;
    }
    // Before the push a resting ball may be asleep, which would otherwise count as the end of the
    // run.
    if (!launched_) return;
    sinceLaunch_ += Time::deltaTime();
    if (rb && (rb->IsSleeping() || sinceLaunch_ >= giveUpAfter)) {
        if (!ending_) StartCoroutine(End());
        // Keeps later frames from starting End again while it waits.
        ending_ = true;
        return;
    }
    score = hittedScore;
    ShowScore(score);
}

Routine SpringBallController::Launch() {
    if (spring) {
        // The tween may outlive the controller, so the callback checks a reference instead of
        // using this.
        Ref<SpringBallController> self(this);
        DOScaleX(spring->transform(), 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([self] {
            if (self) self->shoot = true;
        });
    }
    if (ball) DOMoveX(ball->transform(), restBallX, 0.1f).SetEase(Ease::Linear);
    // The push comes 0.09 s in, just before the 0.1 s tweens finish.
    co_await Wait(0.09f);
    if (rb) {
        rb->WakeUp();
        rb->AddForce({force, 0}, ForceMode2D::Impulse);
    }
    // Set after the wake and the push, so Update doesn't take the resting ball for a finished one.
    launched_ = true;
}

Routine SpringBallController::End() {
    if (gamplay) gamplay->SetActive(false);
    co_await Wait(0.5f);
    // Checked after the wait, so a game ended in the meantime records nothing here.
    if (isgameEnd) co_return;
    isgameEnd = true;
    RecordBestScore("BEST_SCORE_SPRING", score);
}

void SpringBallController::ShowScore(float f) {
    // The fraction is cut off, not rounded: 7.9 shows as 7.
    if (score_txt) score_txt->set_text(std::to_string((int)f));
}

void SpringBallController::CameraChange() {
    cameraToggle.picture = cam_face;
    cameraToggle.backdrops = {_bg};
    cameraToggle.Toggle(this);
}

void SpringScore::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->gameObject()->CompareTag("P_1") && ballController)
        ballController->hittedScore = (float)score;
}

void BallMove::Update() {
    if (!controller || !controller->isfire || !ballmove || !body) return;
    float speed = body->velocity().magnitude();
    // Volume follows speed up to 1: 0.4 gives 0.4, 3 gives 1. Off the surface, or almost still, it
    // is 0.
    f = (speed > 0.01f && isintouch) ? std::min(speed, 1.0f) : 0;
    ballmove->set_volume(f);
}

void BallMove::OnCollisionEnter2D(Collision2D& c) {
    if (c.gameObject && c.gameObject->CompareTag("P_4")) isintouch = true;
}
void BallMove::OnCollisionStay2D(Collision2D& c) {
    // Sets the flag again if leaving one P_4 surface cleared it while the ball still touches
    // another.
    if (c.gameObject && c.gameObject->CompareTag("P_4")) isintouch = true;
}
void BallMove::OnCollisionExit2D(Collision2D& c) {
    if (c.gameObject && c.gameObject->CompareTag("P_4")) isintouch = false;
}

void CameraFollowSpring::LateUpdate() {
    // The camera stays put until the spring's release tween has finished and set shoot.
    if (!ballController || !ballController->shoot || !target) return;
    Transform* t = transform();
    Vector3 p = t->position();
    Vector3 want = target->position() + offset;
    // The share of the gap closed this frame: smoothSpeed 5 at 0.02 s closes a tenth. The cap at 1
    // stops a long frame from overshooting the target.
    float k = std::clamp(smoothSpeed * Time::deltaTime(), 0.0f, 1.0f);
    t->set_position({p.x + (want.x - p.x) * k, p.y + (want.y - p.y) * k, p.z});
}
