// Basketball's components: the controller (clock, countdown, ball supply, score), the balls, the throw event, the hands.
#include "games/action/basketball/basketball.h"

#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace basketball {

namespace {
// The test fixture writes and reads this same literal, and changing it would make scores already
// stored under the old key unreadable.
const char* kBestKey = "BEST_SCORE_BBALL";
constexpr float kTraceDepth = 2.35f;   // the trace is drawn this far in front of the camera
constexpr float kTraceStep = 0.08f;    // closer points are skipped
}  // namespace

// ---- controller ----
Ref<BasketBallGameController> BasketBallGameController::instance;

// A key that was never written reads as 0, so a first round needs a score above 0 to set a best.
int BasketBallGameController::BestScore() {
    bestScore = Prefs::GetInt(kBestKey, 0);
    return bestScore;
}

// Writes whatever it is given. The comparison with the old best is made by the caller,
// _lvlComplete.
void BasketBallGameController::set_BestScore(int v) {
    Prefs::SetInt(kBestKey, v);
    bestScore = v;
}

// The balls and the throw event reach the controller through this static reference and give up
// when it is empty.
void BasketBallGameController::Awake() { instance = this; }

void BasketBallGameController::OnDestroy() {
    // Clears the reference only while it still points here, so a controller destroyed late cannot
    // wipe out the one that replaced it.
    if (instance.get() == this) instance = nullptr;
}

void BasketBallGameController::Start() {
    // An empty list keeps the value game_timer already has, which is 25 unless something set it.
    if (!timer.empty()) game_timer = (float)timer.at(Random::Range(0, (int)timer.size()));
    WriteTimerText(game_timer);  // the countdown shows the drawn length, not the shell's default
    Time::set_timeScale(0.9f);
    if (UIManager::instance) {
        UIManager* ui = UIManager::instance.get();
        // Finds the canvas on one of the shell's rects, keeps it in out and hands it to the game
        // camera at distance 1. If the rect or its canvas is missing, it logs the name and leaves
        // out untouched, and Start goes on.
        auto take = [&](const Ref<RectTransform>& rt, Ref<Canvas>& out, const char* name) {
            Canvas* c = rt ? rt->GetComponent<Canvas>() : nullptr;
            if (!c) {
                Debug::LogError(std::string("BasketBallGameController: no canvas on UIManager.") + name);
                return;
            }
            out = c;
            c->set_worldCamera(camera.get());
            c->set_planeDistance(1);
        };
        take(ui->canvas, _canvas, "canvas");
        take(ui->canvas1, _canvas1, "canvas1");
    } else {
        Debug::LogError("BasketBallGameController: no UIManager in the scene");
    }
    // This runs beside the countdown, so the first ball is already in the hands while the labels
    // change. Swipes still wait for isTimer.
    StartCoroutine(_SpawnBall(0.03f));
    // Holds only until the first placement: _SpawnBall waits 0.03 s before it sets -19.5, so that
    // value lands after this one.
    Physics::set_gravity({0, -14, 0});
    Physics::set_defaultSolverVelocityIterations(6);
    Physics::set_defaultSolverIterations(12);
    ReportGameStart(GameCategory::Level, GameName::Basket_Ball, GameType::Casual);
    StartCoroutine(_StartCounter());
}

void BasketBallGameController::Update() { Timer(); }

// Shows four labels for 0.8 s each, 4 x 0.8 = 3.2 s, and then sets isTimer. That flag opens both
// the clock in Timer and the swipes in ThrowBasketBall::Update, so a path that leaves it false
// leaves the game unplayable.
Routine BasketBallGameController::_StartCounter() {
    if (!countertxt) {
        Debug::LogError("BasketBallGameController: no countdown label; play starts at once");
        isTimer = true;
        co_return;
    }
    countertxt->set_text("03");
    co_await Wait(0.8f);
    for (const char* s : {"02", "01", "GO!"}) {
        // Checked again after each wait, because the label may have been destroyed while the
        // routine was suspended.
        if (!countertxt) co_return;
        Transform* lt = countertxt->transform();
        // The scale drops to zero before the text changes, so the new label grows in from nothing.
        // The 0.3 s tween is done well before the next label at 0.8 s.
        lt->set_localScale(Vector3::zero());
        countertxt->set_text(s);
        SoundFx(timer_Clip);
        DOScale(lt, Vector3::one(), 0.3f).SetEase(Ease::InOutSine);
        co_await Wait(0.8f);
    }
    if (countertxt) countertxt->gameObject()->SetActive(false);
    isTimer = true;
}

// Waits f seconds, then takes an inactive ball from the pool, puts it at the hold point, points
// the hands at it and arms it. Start, a landed ball and _WaitForFreeBall all come through here.
Routine BasketBallGameController::_SpawnBall(float f) {
    co_await Wait(f);
    if (!GetTheBall()) {
        // Every ball is still out. This routine may run on one of them, so the controller waits instead.
        Debug::LogWarning("BasketBallGameController: no free ball in the pool; the next ball waits for one");
        StartCoroutine(_WaitForFreeBall());
        co_return;
    }
    Physics::set_gravity({0, -19.5f, 0});
    // ballSpawn still holds the number of earlier placements here, so the first ball appears
    // without the effect. Counting up first would show it at once.
    if (ballSpawn > 0 && spawn_fx) spawn_fx->SetActive(true);
    ballSpawn += 1;
    // Release raised this flag for the last throw. It has to drop before the next ball can trigger
    // the animation again.
    if (anim && anim->GetBool("Throw")) anim->SetBool("Throw", false);
    if (!ballTransform) {
        Debug::LogError("BasketBallGameController: no ball hold point (ballTransform)");
        co_return;
    }
    // Nothing is awaited between the check above and this call, so a free ball is still there.
    GameObject* ball = GetTheBall();
    spawnObj = ball;
    ball->transform()->set_position(ballTransform->position());
    ball->transform()->set_rotation(Quaternion::identity());
    ThrowBasketBall* tb = ball->GetComponent<ThrowBasketBall>();
    throwBasketBall = tb;
    // The ball is placed first and parented second with its world pose kept, so it stays upright
    // at the hold point and then moves with it.
    ball->transform()->SetParent(ballTransform.get(), true);
    if (!tb) {
        Debug::LogError("BasketBallGameController: pooled ball " + ball->name() + " has no ThrowBasketBall");
        co_return;
    }
    if (_handIkControllers) {
        _handIkControllers->leftTarget = tb->left_target;
        _handIkControllers->rightTarget = tb->right_target;
    }
    tb->canThrow = true;
    // Activation comes last because it runs OnEnable and so Init, which freezes the body and
    // clears the previous trace. Init leaves canThrow alone, so the line above survives it.
    ball->SetActive(true);
}

// Wakes once _DestroySelf has deactivated a ball, then goes through _SpawnBall with no delay,
// which looks for a free ball again itself.
Routine BasketBallGameController::_WaitForFreeBall() {
    co_await WaitUntil([this] { return GetTheBall() != nullptr; });
    co_await _SpawnBall(0);
}

void BasketBallGameController::Timer() {
    if (!isTimer) return;
    GameManager& gm = GameManager::Instance();
    // A finished level or an open panel freezes the clock without losing the time left.
    if (gm.IsLevelCompleted || gm.IsLevelFailed || gm.isUIPanelOn) return;
    if (isTimerDone) return;
    if (game_timer > 0) {
        StepAndWriteTimer(game_timer);
    } else {
        // Latched before the routine starts, so later frames with the clock at zero cannot report
        // the end a second time.
        isTimerDone = true;
        StartCoroutine(_lvlComplete());
    }
}

Routine BasketBallGameController::_lvlComplete() {
    if (gamePlay_Ui) gamePlay_Ui->SetActive(false);
    // Set before the first wait, so swipes stop in the same frame the clock ends. A ball already
    // in the air can still score.
    isLvlDone = true;
    co_await Wait(0.02f);
    // Strictly greater, so a tie is not rewritten and a score of 0 is not stored. The best is read
    // back afterwards: with 0 stored and a score of 5 the panel gets 5, with 20 stored it gets 20.
    if (currentScore > BestScore()) set_BestScore(currentScore);
    int best = BestScore();
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel_ByScore(currentScore, best);
    else Debug::LogError("BasketBallGameController: no UIManager for the score panel");
}

// Being inactive is what marks a ball as free. The call reserves nothing: until the ball is
// activated, another call returns the same one. Null means that no ball is free.
GameObject* BasketBallGameController::GetTheBall() {
    for (auto& b : _balls)
        if (b && !b->activeInHierarchy()) return b.get();
    return nullptr;
}

// This is the ball placed last, and it stays so after its throw until the next placement.
ThrowBasketBall* BasketBallGameController::GetTheBasketBall() { return throwBasketBall.get(); }

void BasketBallGameController::ShowScore(int i) {
    if (!showScoreTxt) return;
    char buf[16];
    // Pads one digit to two, so 5 shows as "05" and 10 as "10".
    std::snprintf(buf, sizeof buf, i <= 9 ? "0%d" : "%d", i);
    showScoreTxt->set_text(buf);
}

void BasketBallGameController::SoundFx(const std::shared_ptr<AudioClip>& clip) { ::SoundFx(audiosource.get(), clip); }

// The leading :: picks the global function; without it the method would call itself.
void BasketBallGameController::Vibration() { ::Vibration(); }

// Does not look at isLvlDone, so a basket after the end still raises currentScore, though the
// panel has its number by then. The calling ball makes sure that one throw scores once.
void BasketBallGameController::Scored() {
    currentScore += 5;
    ShowScore(currentScore);
    if (confett) confett->SetActive(true);
    if (counttxt) counttxt->SetActive(true);
    SoundFx(success_Clip);
    Vibration();
}

// ---- ball ----
void ThrowBasketBall::OnEnable() { Init(); }
void ThrowBasketBall::Start() { Init(); }

// Runs at every activation and again at Start, so it must stay repeatable. It does not reset the
// contact flags, which _DestroySelf clears before the ball returns to the pool.
void ThrowBasketBall::Init() {
    if (rb) {
        // A kinematic body ignores gravity and follows its parent, which keeps the ball in the
        // hands until ThrowBall.
        rb->set_isKinematic(true);
        rb->set_velocity(Vector3::zero());
    }
    if (lineRenderer) {
        lineRenderer->set_positionCount(0);
        lineRenderer->startWidth = lineRenderer->endWidth = 0.05f;
        lineRenderer->useWorldSpace = true;
        lineRenderer->set_enabled(false);
    }
    SetLineAlpha(0);
    points.clear();
}

// Captures the swipe: a touch that begins on the right collider starts a trace, later frames add
// points, and lifting the finger or filling the trace ends it through Release.
void ThrowBasketBall::Update() {
    BasketBallGameController* game = BasketBallGameController::instance.get();
    if (!game || !game->isTimer || game->isLvlDone || !canThrow) return;
    if (!cam) return;
    if (Input::touchCount() > 0) {
        Vector3 pointer = Input::mousePosition();
        ray = cam->ScreenPointToRay(pointer);
        t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Began) {
            // The first thing the ray hits must carry "P_1", the same tag that OnCollisionEnter
            // takes as a landing.
            if (Physics::Raycast(ray, hit) && hit.collider->CompareTag("P_1")) {
                isLineDraw = true;
                dragStartPos = pointer;
                points.clear();
                if (lineRenderer) {
                    lineRenderer->set_positionCount(0);
                    lineRenderer->set_enabled(true);
                }
                // Both fades write the same members f, st and t1, so the running one must stop
                // before another starts.
                if (fade_) StopCoroutine(fade_);
                fade_ = StartCoroutine(_ChangeTheColorOfLineRendrer(true));
            }
        } else if (t.phase == TouchPhase::Ended && isLineDraw) {
            Release({pointer.x, pointer.y});
            return;
        }
    }
    if (!isLineDraw) return;
    Vector3 pointer = Input::mousePosition();
    Vector3 p = cam->ScreenToWorldPoint({pointer.x, pointer.y, kTraceDepth});
    // Point spacing bounds the trace. At the default maxSize of 20, the early release comes after
    // at least 19 x 0.08 = 1.52 units of movement.
    if (!points.empty() && Vector3::Distance(points.back(), p) < kTraceStep) return;
    points.push_back(p);
    if (lineRenderer) {
        lineRenderer->set_positionCount((int)points.size());
        lineRenderer->SetPosition((int)points.size() - 1, p);
        if (lineRenderer->positionCount() >= maxSize) Release({pointer.x, pointer.y});
    } else if ((int)points.size() >= maxSize) {
        Release({pointer.x, pointer.y});
    }
}

// Ends the swipe but does not throw. It disarms the ball, keeps the end point and raises "Throw"
// on the animator; the ball leaves later, when BasketBallEvent receives the message and calls
// ThrowBall.
void ThrowBasketBall::Release(Vector2 pointer) {
    isLineDraw = false;
    if (fade_) StopCoroutine(fade_);
    fade_ = StartCoroutine(_ChangeTheColorOfLineRendrer(false));
    points.clear();
    if (lineRenderer) {
        lineRenderer->set_positionCount(0);
        lineRenderer->set_enabled(false);
    }
    dragEndPos = {pointer.x, pointer.y, 0};
    canThrow = false;
    BasketBallGameController* game = BasketBallGameController::instance.get();
    if (game && game->anim && !game->anim->GetBool("Throw")) game->anim->SetBool("Throw", true);
}

void ThrowBasketBall::ThrowBall() {
    transform()->SetParent(nullptr, true);
    Vector3 d = dragEndPos - dragStartPos;
    // Only the direction of the swipe matters. Straight up by 500 points gives (0, 500, 250),
    // normalized to (0, 0.894, 0.447), and a swipe of 250 gives the same. The forward part is half
    // the swipe length.
    Vector3 dir{d.x, d.y, 0.5f * d.magnitude()};
    dir = dir.magnitude() > 0.00001f ? dir.normalized() : Vector3::zero();
    Vector3 impulse = dir * forceMultiplier;
    // The impulse is as long as forceMultiplier, so with 5 against a cap of 15 this takes effect
    // only if the multiplier is raised above the cap.
    if (impulse.magnitude() > maxForce) impulse = impulse.normalized() * maxForce;
    if (!rb) {
        Debug::LogError("ThrowBasketBall: ball " + gameObject()->name() + " has no body");
        return;
    }
    // Must come before the forces, because a kinematic body does not respond to them.
    rb->set_isKinematic(false);
    rb->set_velocity(Vector3::zero());
    Camera* main = Camera::main();
    // The impulse is built in camera axes and turned into world axes here. Without a main camera
    // it is used as it stands.
    Vector3 world = main ? main->transform()->TransformDirection(impulse) : impulse;
    rb->AddForce(world, ForceMode::Impulse);
    // The spin does not depend on the swipe, so a throw without impulse still turns. Changing
    // maxForce changes this spin too.
    rb->AddTorque(Vector3::right() * maxForce, ForceMode::Impulse);
}

void ThrowBasketBall::SetLineAlpha(float alpha) {
    if (!lineRenderer) return;
    lineRenderer->set_startColor(lineRenderer->startColor.WithAlpha(alpha));
    lineRenderer->set_endColor(lineRenderer->endColor.WithAlpha(alpha));
}

Routine ThrowBasketBall::_ChangeTheColorOfLineRendrer(bool b) {
    // Starts from the current alpha, so a fade that interrupts another goes on without a jump. At
    // a rate of 2.5 it takes 1 / 2.5 = 0.4 s.
    st = f;
    t1 = 0;
    float target = b ? 1.f : 0.f;
    while (t1 < 1) {
        f = st + Mathf::Clamp01(t1) * (target - st);
        t1 += Time::deltaTime() * 2.5f;
        SetLineAlpha(f);
        co_await NextFrame();
    }
}

void ThrowBasketBall::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("P_2")) return;
    // A ball that has landed no longer scores, and one that has scored does not score twice in the
    // same throw.
    if (ishitted || isBasketBall) return;
    if (FireParticles) FireParticles->SetActive(true);
    isBasketBall = true;
    if (BasketBallGameController::instance) BasketBallGameController::instance->Scored();
}

void ThrowBasketBall::OnCollisionEnter(Collision& c) {
    if (!c.gameObject || !c.gameObject->CompareTag("P_1") || ishitted) return;
    // Set at the first landing, so later bounces return above and neither bring another ball nor
    // restart the timer. Hits and misses both end here.
    ishitted = true;
    if (isSpawned) return;
    if (FireParticles) FireParticles->SetActive(false);
    isSpawned = true;
    if (BasketBallGameController::instance) {
        BasketBallGameController* game = BasketBallGameController::instance.get();
        game->SoundFx(game->bounce_Clip);
    }
    ChecktheEnd();
    StartCoroutine(_DestroySelf());
}

void ThrowBasketBall::ChecktheEnd() {
    BasketBallGameController* game = BasketBallGameController::instance.get();
    if (!game) {
        Debug::LogError("ThrowBasketBall: no BasketBallGameController to place the next ball");
        return;
    }
    // Runs on this ball, and its 0.3 s end well before _DestroySelf deactivates the ball at 1.5 s.
    // It also runs after the end of the round, when isLvlDone keeps the new ball from being
    // swiped.
    StartCoroutine(game->_SpawnBall(0.3f));
}

// Returns the ball to the pool instead of destroying it. The flags are cleared first, since a ball
// is free to be placed again once it is inactive.
Routine ThrowBasketBall::_DestroySelf() {
    co_await Wait(1.5f);
    isSpawned = false;
    ishitted = false;
    isBasketBall = false;
    gameObject()->SetActive(false);
}

// ---- throw event ----
void BasketBallEvent::Awake() {
    OnMessage("Throw", [this] { Throw(); });
}

void BasketBallEvent::Throw() {
    BasketBallGameController* game = BasketBallGameController::instance.get();
    if (!game) {
        Debug::LogError("BasketBallEvent: no BasketBallGameController for the throw");
        return;
    }
    ThrowBasketBall* ball = game->GetTheBasketBall();
    if (!ball) {
        Debug::LogError("BasketBallEvent: no ball in the hands to throw");
        return;
    }
    ball->ThrowBall();
    game->SoundFx(game->shoot_Clip);
    game->Vibration();
}

// ---- hands ----
void HandIkController::LateUpdate() {
    // The handles take the pose of the grips on the ball first, and Pose then moves the rig toward
    // them. Without a target a handle stays where it is.
    if (leftTarget && leftArmIK) {
        leftArmIK->set_position(leftTarget->position());
        leftArmIK->set_rotation(leftTarget->rotation());
    }
    if (rightTarget && rightArmIK) {
        rightArmIK->set_position(rightTarget->position());
        rightArmIK->set_rotation(rightTarget->rotation());
    }
    Pose(leftArm, leftArmIK.get());
    Pose(rightArm, rightArmIK.get());
}

void HandIkController::Pose(const Arm& arm, Transform* goal) {
    if (!goal || !arm.shoulder || !arm.hand) return;
    Vector3 s = arm.shoulder->position();
    Vector3 d = goal->position() - s;
    float len = d.magnitude();
    // A goal right at the shoulder gives no direction to divide out, so the arm keeps its last
    // pose.
    if (len < 1e-4f) return;
    Vector3 dir = d / len;
    // With a reach of 0.7, a goal 1.0 away puts the hand at 0.7 along the line, and a goal 0.5
    // away is met exactly.
    float reach = std::min(len, arm.reach);
    Vector3 h = s + dir * reach;
    arm.hand->set_position(h);
    if (arm.segment) {
        // A unit-high segment along its own y, stretched from the shoulder to the hand.
        arm.segment->set_position((s + h) * 0.5f);
        arm.segment->set_rotation(Quaternion::FromToRotation(Vector3::up(), dir));
        Vector3 sc = arm.segment->localScale();
        arm.segment->set_localScale({sc.x, reach, sc.z});
    }
}

// ---- effects ----
void EffectOnEnable::OnEnable() {
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) {
        // Particles left from the last showing are removed before the replay. The loop visits
        // child systems itself, hence false for both calls.
        ps->Clear(false);
        ps->Play(false);
    }
    if (pop) {
        transform()->set_localScale(Vector3::zero());
        DOScale(transform(), Vector3::one(), 0.35f).SetEase(Ease::OutBack);
    }
    if (hideAfter > 0) {
        // Drops a hide still pending from an earlier showing, which would otherwise cut this one
        // short.
        CancelInvoke("Hide");
        Invoke("Hide", hideAfter, [this] { gameObject()->SetActive(false); });
    }
}

}  // namespace basketball
