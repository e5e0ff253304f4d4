// Ping-ball's components: the controller and its environments, the ball's aim and flight, the marker, the shadow, the hand.
#include "games/action/ping_ball/ping_ball.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace ping_ball {

namespace {
// Plays one throw per ball, from aiming to the win or fail panel. The controller picks an
// environment and activates it, which spawns a ball; input is held back until isPlaying is set.
// Pressing drags the marker while the arc is redrawn, and releasing slows time and triggers the
// hand, whose "Shoot" message calls LaunchBall. Trigger tags or a timeout then settle the result,
// and isDone makes sure it is settled once. A static index survives the controller and selects the
// environment for the next one.
constexpr float kG = 9.81f;
constexpr float kThrowTimeScale = 0.7f;

// A missing controller counts as held, so the ball and the marker ignore input until one exists
// and has set isPlaying.
bool Held() {
    PingBallGameController* c = PingBallGameController::instance.get();
    return EndGuard() || !c || !c->isPlaying;
}

void SetBlendTime(CameraBrain* brain, float seconds) {
    if (brain) brain->defaultBlend.time = seconds;
}
}  // namespace

// ---- controller ----
Ref<PingBallGameController> PingBallGameController::instance;
// Static, so it carries over to the next controller: each win adds one, and _Env wraps it when the
// list runs out.
int PingBallGameController::index = 0;

void PingBallGameController::Awake() {
    instance = this;
    cam = Camera::main();
    // The scene's main camera is switched off and the canvases are given to in_game_cam, which
    // draws the level from here on.
    if (cam) cam->gameObject()->SetActive(false);
    if (UIManager::instance) {
        for (const Ref<RectTransform>& rt : {UIManager::instance->canvas, UIManager::instance->canvas1})
            if (Canvas* c = rt ? rt->GetComponent<Canvas>() : nullptr) c->set_worldCamera(in_game_cam.get());
    }
    if (_canvas) _canvas->set_worldCamera(in_game_cam.get());
    HideTimerText();
    StartCoroutine(_Env(0));
}

void PingBallGameController::Start() { ReportGameStart(GameCategory::Level, GameName::Ping_Ball, GameType::Casual); }

void PingBallGameController::OnDestroy() {
    // The time scale is global and would outlast the level if it were destroyed in the middle of a
    // throw.
    RestoreTimeScale();
    // Cleared only when it still points here, since a newer controller may already have taken the
    // slot in its Awake.
    if (instance.get() == this) instance = nullptr;
}

Routine PingBallGameController::_Env(float time) {
    co_await Wait(time);
    if (active_Env) active_Env->SetActive(false);
    // With three environments, index 3 goes back to 0. The cast to int matters for an empty list:
    // size() is unsigned, and 0 - 1 would wrap to a huge number instead of -1.
    if (index > (int)env.size() - 1) index = 0;
    if (env.empty()) {
        Debug::LogError("PingBallGameController: no environments");
        co_return;
    }
    // A nearly zero blend makes the change to the first camera look like a cut; the 2 s blend is
    // put back once play opens.
    SetBlendTime(brain.get(), 0.001f);
    if (fadeScreen) fadeScreen->SetActive(true);
    active_Env = env.at(index);
    _env = active_Env ? active_Env->GetComponent<Env>() : nullptr;
    if (!_env) {
        Debug::LogError("PingBallGameController: environment " + std::to_string(index) + " has no Env");
        co_return;
    }
    if (_env->vCam1) _env->vCam1->SetActive(true);
    if (_env->vCam2) _env->vCam2->SetActive(false);
    // Activation runs Env::OnEnable, which spawns the ball, so the cameras are set first. Play
    // opens 0.7 s later; the early returns above never reach that, which leaves input held.
    active_Env->SetActive(true);
    co_await Wait(0.7f);
    isPlaying = true;
    SetBlendTime(brain.get(), 2);
}

Routine PingBallGameController::delayforCallfail() {
    co_await Wait(1.2f);
    RestoreTimeScale();
    if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    // Set after the panel is up; from then on the ball's bounces are silent.
    isEndfail = true;
}

void PingBallGameController::Complete() {
    RestoreTimeScale();
    if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
    else Debug::LogError("PingBallGameController: no UIManager for the win panel");
}

void PingBallGameController::fail() { StartCoroutine(delayforCallfail()); }

void PingBallGameController::SlowForThrow() {
    // The old scale is saved only on the first call. Saving again while slowed would store 0.7 as
    // the normal speed and the restore would keep the game slow.
    if (!slowed_) timeScaleBefore_ = Time::timeScale();
    slowed_ = true;
    Time::set_timeScale(kThrowTimeScale);
}

void PingBallGameController::RestoreTimeScale() {
    // Winning, failing and destruction all call this, so it must do nothing when time was not
    // slowed or has already been restored.
    if (!slowed_) return;
    slowed_ = false;
    Time::set_timeScale(timeScaleBefore_);
}

// ---- environment ----
void Env::OnEnable() { SpawnBall(); }

void Env::SpawnBall() {
    if (!_ballPrefab || !ballSpawn) {
        Debug::LogError("Env: no ball template or ball spawn point in " + gameObject()->name());
        return;
    }
    // The ball hangs under the spawn point and moves with it until LaunchBall detaches it.
    GameObject* ball = Instantiate(_ballPrefab, ballSpawn->position(), Quaternion::identity(), ballSpawn.get());
    _ball = ball ? ball->GetComponent<TrajectoryDrawer>() : nullptr;
    if (!_ball) {
        Debug::LogError("Env: the ball template carries no TrajectoryDrawer");
        return;
    }
    _ball->_env = this;
    if (_dragGameObject) {
        // The ball aims at the marker's child, not at the marker itself, so an offset between the
        // two shifts the aim.
        _ball->targetObject = _dragGameObject->child_transform;
        _ball->_dragTheObject = _dragGameObject;
    }
    if (_follower) _follower->ball_transform = ball->transform();
    if (IdragTheTutorail == DragTutorialDirection::VERTICAL) _ball->ShowArc(true);
}

Routine Env::_reset() {
    co_await Wait(0.75f);
    SpawnBall();
}

// ---- ball ----
void TrajectoryDrawer::ShowArc(bool on) {
    if (lr) lr->set_enabled(on);
}

void TrajectoryDrawer::Update() {
    if (Held() || !launchPoint || !targetObject || isLaunch) return;
    if (Input::GetMouseButtonDown(0) && _dragTheObject) {
        ShowArc(true);
        // The marker is switched off at each release, so it has to be activated again before the
        // drag starts.
        _dragTheObject->gameObject()->SetActive(true);
        _dragTheObject->StartTheDrag();
        ispressed = true;
    }
    // ispressed ties the release to a press this ball has seen, so letting go of a press made
    // before play opened does not throw.
    if (Input::GetMouseButtonUp(0) && ispressed) {
        ispressed = false;
        // Never cleared here, so a ball is aimed and thrown once. The marker is hidden on release
        // but keeps its position, which LaunchBall still reads when the hand lets go.
        isLaunch = true;
        ShowArc(false);
        PlayOneShotClip(audiosource.get(), throwClip);
        if (PingBallGameController::instance) PingBallGameController::instance->SlowForThrow();
        if (_env && _env->hand_anim) _env->hand_anim->SetTrigger("Shoot");
        else LaunchBall();  // no hand to throw it: the ball goes at once
        return;
    }
    DrawParabola(launchPoint->position(), targetObject->position(), height);
}

void TrajectoryDrawer::DrawParabola(Vector3 start, Vector3 end, float peakHeight) {
    // Fewer than two points would make the division by steps - 1 meaningless.
    if (!lr || steps < 2) return;
    lr->set_positionCount(steps);
    for (int i = 0; i < steps; ++i) {
        float t = Mathf::Clamp01((float)i / (steps - 1));
        Vector3 p = Vector3::Lerp(start, end, t);
        // The added height is zero at both ends and peakHeight in the middle: for a height of 2, t
        // = 0.25 adds 1.5 and t = 0.5 adds 2. It is measured from the straight line between the
        // ends, so it matches the throw's apex when both are level.
        p.y += 4 * peakHeight * (t - t * t);
        lr->SetPosition(i, p);
    }
}

// Solves the throw from its apex: vy = sqrt(2gh), with 19.62 as 2g, and the flight time is the
// rise plus the fall to the end height. For h = 1 and a level target 2 away, vy is 4.43, T about
// 0.90 and the horizontal speed about 2.2. It returns false and leaves v0 alone when the target is
// not below the apex or lies straight above or below the start. It assumes the world's gravity is
// 9.81 downwards.
bool TrajectoryDrawer::TryVelocityWithFixedApex(Vector3 start, Vector3 end, float apexAboveStart, Vector3& v0) {
    float h = std::max(apexAboveStart, 0.01f);
    float apexY = start.y + h;
    if (end.y >= apexY) return false;
    Vector3 d{end.x - start.x, 0, end.z - start.z};
    if (d.magnitude() < 0.001f) return false;
    float vy = std::sqrt(h * 19.62f);
    float T = vy / kG + std::sqrt(2 * (apexY - end.y) / kG);
    v0 = d.normalized() * (d.magnitude() / T) + Vector3{0, vy, 0};
    return true;
}

void TrajectoryDrawer::LaunchBall() {
    // Detached with its world pose kept, so the ball starts from where it is seen and no longer
    // follows the spawn point.
    transform()->SetParent(nullptr, true);
    auto* rb = GetComponent<Rigidbody>();
    Vector3 v0;
    bool ok = launchPoint && targetObject &&
              TryVelocityWithFixedApex(launchPoint->position(), targetObject->position(), height, v0);
    if (!ok) {
        // The aim cannot be reached through the apex: the ball drops from the hand, a plain miss.
        Debug::LogWarning("TrajectoryDrawer: the aim point cannot be reached under the apex; the ball drops");
        v0 = Vector3::zero();
    }
    if (rb) {
        // A kinematic body does not move under forces or gravity, so it is made dynamic before it
        // gets its velocity.
        rb->set_isKinematic(false);
        rb->set_velocity(v0);
    }
    StartCoroutine(LandTimeout());
}

Routine TrajectoryDrawer::LandTimeout() {
    co_await Wait(landTimeout);
    // A ball that touches neither kind of trigger within landTimeout counts as a miss, so the
    // level cannot hang.
    if (!isDone) Missed();
}

void TrajectoryDrawer::Missed() {
    isDone = true;
    isHitted = true;
    if (_env && _env->_follower) _env->_follower->ball_transform = nullptr;
    // The wait runs on the controller, so it does not depend on the ball staying alive.
    if (PingBallGameController::instance)
        PingBallGameController::instance->StartCoroutine(PingBallGameController::instance->delayforCallfail());
}

void TrajectoryDrawer::OnTriggerEnter(Collider* other) {
    if (!other || isDone) return;
    if (other->CompareTag("P_1")) {
        Missed();
    } else if (other->CompareTag("P_2")) {
        isDone = true;
        isHitted = true;
        if (_env && _env->_follower) _env->_follower->ball_transform = nullptr;
        // Freezes the ball and then places it at the centre of the trigger it hit, so it cannot
        // bounce out again.
        if (auto* rb = GetComponent<Rigidbody>()) rb->set_isKinematic(true);
        transform()->set_position(other->transform()->position());
        if (_env) {
            if (_env->vCam1) _env->vCam1->SetActive(false);
            if (_env->vCam2) _env->vCam2->SetActive(true);
            // Read before the increment below, so 0 still means the environment just won: it
            // blends in 0.35 s, the others in 0.75 s.
            SetBlendTime(_env->_cBrain.get(), PingBallGameController::index == 0 ? 0.35f : 0.75f);
        }
        PingBallGameController::index += 1;
        if (PingBallGameController::instance) PingBallGameController::instance->Complete();
    }
}

void TrajectoryDrawer::OnCollisionEnter(Collision&) {
    if (PingBallGameController::instance && PingBallGameController::instance->isEndfail) return;
    Soundfx();
}

void TrajectoryDrawer::Soundfx() {
    if (audiosource && GameManager::Instance().SoundOn()) audiosource->Play();
}

Routine TrajectoryDrawer::_DestroySelf() {
    co_await Wait(1);
    Destroy(gameObject());
}

// ---- marker ----
void DragTheGameObject::Start() {
    if (!cam) cam = Camera::main();
    // The hint loops without end until StartTheDrag kills it.
    if (_dragTutorial == DragTutorialDirection::VERTICAL)
        tutorial_tweener = DOMoveZ(transform(), 1.361f, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
}

// Trigger colliders count as hits too. On a miss the point is left unchanged, and callers must
// have checked cam first.
bool DragTheGameObject::PointerHit(Vector3& point) const {
    Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxRayDistance, raycastMask, QueryTriggerInteraction::Collide)) return false;
    point = hit.point;
    return true;
}

void DragTheGameObject::StartTheDrag() {
    if (!cam) return;
    Vector3 p;
    if (!PointerHit(p)) return;
    if (tutorial_hand) tutorial_hand->SetActive(false);
    // Killed so the hint's movement and the drag do not both write the position. A press that hits
    // nothing returns earlier and leaves the hint running.
    tutorial_tweener.Kill();
    dragging = true;
    startY = transform()->position().y;
    // Keeps the marker from jumping to the pointer: with the marker at x 1.0 and the hit at 0.4,
    // the offset is 0.6, and moving the pointer to 0.9 aims for 1.5.
    grabOffset = transform()->position() - p;
}

void DragTheGameObject::Update() {
    if (Held()) return;
    if (Input::GetMouseButtonUp(0)) {
        dragging = false;
        grabOffset = Vector3::zero();
        gameObject()->SetActive(false);
        return;
    }
    if (!dragging || !cam) return;
    Vector3 p;
    if (!PointerHit(p)) return;
    Vector3 target = p + grabOffset;
    // The height is fixed first, then raised by extraYOffset, and the bounds are applied last so
    // they limit the final target.
    if (keepStartHeight) target.y = startY;
    target.y += extraYOffset;
    if (clamp)
        target = {std::clamp(target.x, minBounds.x, maxBounds.x), std::clamp(target.y, minBounds.y, maxBounds.y),
                  std::clamp(target.z, minBounds.z, maxBounds.z)};
    Vector3 at = transform()->position();
    // Covers a share of the remaining distance each frame, such as 0.2 for a speed of 10 and a
    // frame of 0.02 s. The cap at 1 stops a long frame from overshooting.
    transform()->set_position(Vector3::Lerp(at, target, Mathf::Clamp01(Time::deltaTime() * moveLerpSpeed)));
}

// ---- shadow, hand, cover ----
void FollowerBall::Update() {
    if (!ball_transform) return;
    Vector3 b = ball_transform->position();
    Vector3 p = transform()->position();
    // Takes x and z from the ball but keeps its own height, so it stays on the ground while the
    // ball flies. When the ball is settled the reference is cleared and it stops in place.
    transform()->set_position({b.x, p.y, b.z});
}

void HandAnimationEvent::Awake() {
    // Second half of the throw: the ball's Update sets the hand's "Shoot" trigger, and the ball
    // leaves only when this message arrives.
    OnMessage("Shoot", [this] { Shoot(); });
}

void HandAnimationEvent::Shoot() {
    if (!env || !env->_ball) {
        Debug::LogError("HandAnimationEvent: no ball to throw");
        return;
    }
    env->_ball->LaunchBall();
}

// Starts opaque and fades out evenly each time the object is enabled. The tween's functions hold a
// Ref and test it, because the image may be gone before the fade ends.
void FadeCover::OnEnable() {
    auto* img = GetComponent<Image>();
    if (!img) return;
    Ref<Image> cover = img;
    img->set_color(img->color().WithAlpha(1));
    DOFloat(
        cover.get(), [cover] { return cover ? cover->color().a : 0.f; },
        [cover](float a) {
            if (cover) cover->set_color(cover->color().WithAlpha(a));
        },
        0.f, duration)
        .SetEase(Ease::Linear);
}

}  // namespace ping_ball
