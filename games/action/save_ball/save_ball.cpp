// Save the ball: the shots, the countdown, the arrow's swept flight, wall and ball hits, the bouncing.
#include "games/action/save_ball/save_ball.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/turn_screen.h"
#include "shell/ui_manager.h"

using namespace engine;

// Runs a game in which a tap fires the waiting arrow down a lane of bouncing balls towards a wall.
// The controller's Update turns the press into a flight by setting the arrow's flag, and the arrow
// then moves itself in physics steps. Results come back through the static instance: the tip
// reports a ball through BallHit, and ReachWall checks for the win. Both paths test and set
// isComplete, so whichever comes first decides the game. Awake must have set the instance before
// an arrow lands, or the landing changes no game state.
Ref<ArrowsAndBallController> ArrowsAndBallController::instance;

namespace {
const char* const kIndexKey = "ARROW_BALL_INDEX";
}

int ArrowsAndBallController::lvlIndex() { return Prefs::GetInt(kIndexKey, 0); }

void ArrowsAndBallController::Awake() { instance = this; }

// The order matters at the end: maxCount is chosen before CountShow, which prints it after the
// slash.
void ArrowsAndBallController::Start() {
    SetTheBallCount();
    time = timerEnd;
    if (!spawnedArrow) PlaceArrow();
    TakeOverShellScreen(cam.get(), "ArrowsAndBallController", false);
    ReportGameStart(GameCategory::Level, GameName::Save_the_Ball, GameType::Casual);
    const int i = lvlIndex();
    // The stored index is clamped into the list: with {3, 4, 5}, index 1 gives 4 and index 7 gives
    // 5. An empty list asks for one arrow.
    maxCount = maxCount_lst.empty() ? 1 : maxCount_lst[(size_t)std::clamp(i, 0, (int)maxCount_lst.size() - 1)];
    currentCount = 0;
    CountShow(0);
    WriteTimerText(time);
}

void ArrowsAndBallController::CountShow(int index) {
    if (counttxt) counttxt->set_text(Str(index, "/", maxCount));
}

void ArrowsAndBallController::SetTheBallCount() {
    // Groups up to and including the index are shown, so index 0 shows one group and index 2 shows
    // three.
    const int i = lvlIndex();
    for (size_t k = 0; k < balls.size(); ++k)
        if (balls[k]) balls[k]->SetActive((int)k <= i);
}

void ArrowsAndBallController::PlaceArrow() {
    // Without a template or a position spawnedArrow stays as it was; after a shot that is null,
    // and the next shot then launches nothing.
    if (!spawnArrow || !arrowPos) return;
    spawnedArrow = Instantiate(spawnArrow, arrowPos->position(), arrowPos->rotation(), transform());
}

void ArrowsAndBallController::Update() {
    GameManager& gm = GameManager::Instance();
    // A stopped timer or an open panel holds back the whole update, shots included, not just the
    // countdown.
    if (!updateTime || gm.isUIPanelOn) return;
    Physics::set_gravity({0, -45, 0});
    if (istimeStart && !gm.IsLevelCompleted && !gm.IsLevelFailed) {
        StepAndWriteTimer(time);
        // Clearing updateTime makes the return above end later frames, so this loss is handled
        // once.
        if (time <= 0) {
            updateTime = false;
            time = 0;
            SetTimerText("00:00");
            if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
            if (gamecanvas) gamecanvas->SetActive(false);
            return;
        }
    }
    // This stands below the countdown, so once the game is decided it is the manager's completed
    // and failed flags that stop the clock.
    if (isComplete) return;
    // isFire stays true from press to release, so holding the finger down fires one arrow. The
    // count rises in the release branch, at the earliest one frame after the shot.
    if (Input::GetMouseButtonDown(0) && !isFire) {
        isFire = true;
        if (tutorial) tutorial->SetActive(false);
        istimeStart = true;
        if (spawnedArrow) {
            if (auto* a = spawnedArrow->GetComponent<Arrow>()) {
                a->rb = true;
                a->_camShake = _camShake;
            }
            // The flying arrow is let go here, so it can't be launched again if PlaceArrow finds
            // nothing to spawn.
            spawnedArrow = nullptr;
        }
        // The first shot releases the balls. A ball frozen later by a hit is not freed again,
        // because isComplete already bars further shots.
        for (auto& b : _rb)
            if (b && b->isKinematic()) b->set_isKinematic(false);
        if (gm.SoundOn() && audiosource && spawn) audiosource->PlayOneShot(spawn);
        if (arrowParent) {
            Transform* t = arrowParent->transform();
            t->set_position(t->position() + Vector3{0, 1, 0});
        }
        PlaceArrow();
    } else if (isFire && !Input::GetMouseButton(0)) {
        isFire = false;
        ++currentCount;
        CountShow(currentCount);
    }
}

void ArrowsAndBallController::BallHit() {
    if (isComplete) return;  // one loss, however many balls the arrow meets
    // Set at once rather than with the panel, so during the 0.2 s wait no new shot starts and no
    // arrow can win.
    isComplete = true;
    if (counttxt) counttxt->gameObject()->SetActive(false);
    Invoke("ShowFail", 0.2f, [] {
        if (UIManager::instance) UIManager::instance->ShowLevelFailPanel();
    });
}

// ---- the arrow ----

// The flight sweeps the tip's path each step, so neither a ball nor the thin wall can be jumped over.
void Arrow::FixedUpdate() {
    if (!rb) return;
    Transform* t = transform();
    const Vector3 dir = t->forward();
    const float step = speed * Time::fixedDeltaTime();
    // The ray starts at the tip, ahead of the root. At speed 75 and a fixed step of 0.02 s it
    // would cover 1.5 units.
    const Vector3 from = tip ? tip->transform()->position() : t->position();
    // Triggers must be included: the wall is one, and a ball becomes one once hit.
    std::vector<RaycastHit> hits = Physics::RaycastAll(from, dir, step, Physics::AllLayers, QueryTriggerInteraction::Collide);
    // Nearest first, so balls in front of the wall are handled before the return at the wall, and
    // those behind it are ignored.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        GameObject* go = h.collider->gameObject();
        if (go->CompareTag("Ball") && tip) {
            tip->HitBall(h.collider);
        } else if (go->CompareTag("Wall")) {
            // Moving the root by the hit distance puts the tip, not the root, on the wall's
            // surface.
            t->set_position(t->position() + dir * h.distance);
            ReachWall();
            return;
        }
    }
    t->set_position(t->position() + dir * step);
}

void Arrow::OnTriggerEnter(Collider* other) {
    if (other && other->gameObject()->CompareTag("Wall")) ReachWall();
}

void Arrow::ReachWall() {
    // The sweep and the trigger callback can both report the same wall; the latch lets the effects
    // and the win check run once per arrow.
    if (atWall_) return;
    atWall_ = true;
    rb = false;
    if (_camShake) _camShake->ShakeIt();
    if (particles) particles->SetActive(true);
    if (auto* game = ArrowsAndBallController::instance.get()) {
        // Only a clean arrow of a game not yet decided wins; a lost game keeps its layout.
        if (game->currentCount >= game->maxCount && !game->isComplete && !(tip && tip->isHitBall)) {
            if (game->counttxt) game->counttxt->gameObject()->SetActive(false);
            game->isComplete = true;
            // The number of ball groups serves as the number of layouts, held to at least 1 when
            // there are none.
            AdvanceStageIndex(kIndexKey, std::max(1, (int)game->balls.size()));
            if (UIManager::instance) UIManager::instance->ShowLevelCompletePanel();
        }
    }
    if (GameManager::Instance().SoundOn() && audiosource && hit) audiosource->PlayOneShot(hit);
}

void arrow::OnTriggerEnter(Collider* other) {
    if (other && other->gameObject()->CompareTag("Ball")) HitBall(other);
}

void arrow::HitBall(Collider* ball) {
    // The sweep and the trigger callback may report the same ball in turn; the remembered collider
    // drops the repeat.
    if (!ball || ball == col.get()) return;
    isHitBall = true;
    col = ball;
    rb = ball->attachedRigidbody();
    if (rb) {
        // Kinematic comes with the trigger switch below: a trigger no longer rests on the floor,
        // so a body still under gravity would fall through it.
        rb->set_isKinematic(true);
    }
    ball->set_isTrigger(true);  // the ball stops where it is
    if (auto* game = ArrowsAndBallController::instance.get()) game->BallHit();
}

// ---- the balls ----

void AddVelocityInBalls::OnCollisionEnter(Collision&) {
    if (!rb) return;
    // A new cap is drawn at each collision, so bounce heights vary. The index must stay inside the
    // list, as FixedUpdate uses it unchecked.
    randCount = maxUpwardVelocity.empty() ? 0 : Random::Range(0, (int)maxUpwardVelocity.size());
    rb->AddForce({0, upwardForce, 0}, ForceMode::Impulse);
    // The bounce is a sound effect: it follows the sound switch.
    if (GameManager::Instance().SoundOn() && balltap) balltap->Play();
}

void AddVelocityInBalls::FixedUpdate() {
    if (!rb || rb->isKinematic() || maxUpwardVelocity.empty()) return;
    Vector3 v = rb->velocity();
    const float cap = maxUpwardVelocity[(size_t)randCount];
    if (v.y > cap) {
        // Only part of the excess goes per step: at speed 20, cap 17 and factor 0.1 the result is
        // 19.7. Clamping the factor keeps the speed from dropping below the cap.
        v.y -= (v.y - cap) * Mathf::Clamp01(smoothingFactor);
        clampedYVelocity = v.y;
        rb->set_velocity(v);
    }
}
