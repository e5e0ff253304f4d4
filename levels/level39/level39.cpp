// Level 39's drawing and driving: the path follows the finger over the ground, then the car drives it to the end.
#include "levels/level39/level39.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// An empty list switches drawing off and leaves carTransform unset, and OnLevelUpdate gives up on
// either. Otherwise one layout is shown and its car becomes the one the path must start from.
void Level39::OnLevelStart() {
    stageCount = (int)lvls.size();
    if (lvls.empty()) {
        Debug::LogError("Level39: no car parks on the template");
        canDrawPath = false;
        return;
    }
    int index = Lvl39Index();
    if (index < 0 || index >= stageCount) index = 0;  // a template that lost layouts starts again
    for (int i = 0; i < stageCount; ++i)
        if (lvls[(size_t)i].lvl) lvls[(size_t)i].lvl->SetActive(i == index);
    carTransform = lvls[(size_t)index].car;
    points.clear();
}

bool Level39::OnGround(Vector2 p) const { return Physics2D::OverlapPoint(p, layer) != nullptr; }

// Collects the path while the finger is down. A stroke counts only if it begins on the ground and
// near the car; lifting the finger ends it, and the car's own Update sees the same Ended phase and
// sets off.
void Level39::OnLevelUpdate() {
    if (!canDrawPath || Input::touchCount() == 0 || !carTransform) return;
    Touch t = Input::GetTouch(0);
    Vector3 w = PointerWorld();
    touchPosition = {w.x, w.y};
    switch (t.phase) {
        case TouchPhase::Began: {
            Vector3 c = carTransform->position();
            bool nearCar = (Vector2(c.x, c.y) - touchPosition).magnitude() <= touchThreshold;
            if (OnGround(touchPosition) && nearCar) StartDrawing(touchPosition);
            else isDrawing = false;
            break;
        }
        case TouchPhase::Moved:
            // Off the ground no point is added, but the stroke goes on: back on the ground, the
            // next point joins the last one in a straight line.
            if (!isDrawing || !OnGround(touchPosition)) break;
            // The spacing keeps a slow or resting finger from piling up points.
            if (points.empty() || (touchPosition - points.back()).magnitude() > pointSpacing) AddPoint(touchPosition);
            break;
        case TouchPhase::Ended: isDrawing = false; break;
        default: break;
    }
}

void Level39::StartDrawing(Vector2 p) {
    isDrawing = true;
    // Replaces the old path with a single point, so a new stroke never extends an earlier one.
    points.assign(1, p);
    if (lineRenderer) lineRenderer->SetPositions({{p.x, p.y, 0}});
}

void Level39::AddPoint(Vector2 p) {
    points.push_back(p);
    if (!lineRenderer) return;
    // The line has to grow before its new last position can be set.
    lineRenderer->set_positionCount((int)points.size());
    lineRenderer->SetPosition((int)points.size() - 1, {p.x, p.y, 0});
}

void CarFollowerLevel39::Update() {
    if (EndGuard() || !level39) return;
    if (!hasHitObstacle && level39->canDrawPath && Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended) {
        // Points at the level's own list, not a copy. FollowPath turns canDrawPath off in this
        // same frame, so no new stroke changes the list during the drive.
        pathPoints = &level39->points;
        if (!pathPoints->empty()) {
            currentPointIndex = 0;
            isMoving = true;
        }
    }
    if (isMoving && !hasHitObstacle) {
        FollowPath();
        if (arrow && arrow->activeSelf()) arrow->SetActive(false);
    }
}

void CarFollowerLevel39::FollowPath() {
    if (CarSound && !CarSound->isPlaying()) CarSound->Play();
    level39->canDrawPath = false;
    // Past the last point the drive is over. isMoving goes off first, so the parking is judged
    // once.
    if (!pathPoints || currentPointIndex >= (int)pathPoints->size()) {
        isMoving = false;
        CheckIfParked();
        if (CarSound) CarSound->Stop();
        return;
    }
    Vector2 target = (*pathPoints)[(size_t)currentPointIndex];
    Vector3 p3 = transform()->position();
    Vector2 p{p3.x, p3.y};
    Vector2 direction = target - p;
    Vector2 next = Vector2::MoveTowards(p, target, speed * Time::deltaTime());
    transform()->set_position({next.x, next.y, 0});
    // Standing exactly on the target gives no heading, so the car keeps its rotation.
    if (direction.x != 0 || direction.y != 0) {
        float angle = std::atan2(direction.y, direction.x) * 57.29578f;
        // The picture faces down at zero rotation: a heading of -90 degrees gives -360, which is
        // no turn, and a heading of 0 gives -270, a quarter turn to face right.
        Quaternion to = Quaternion::Euler(0, 0, angle - 270);
        // Turns only part of the way each frame, so the car swings into a bend instead of snapping
        // round.
        transform()->set_rotation(Quaternion::Slerp(transform()->rotation(), to, rotationSpeed * Time::deltaTime()));
    }
    // Within 0.1 the point counts as reached. At most one point is passed per frame, so closely
    // set points can hold the car below its speed.
    if ((target - next).magnitude() < 0.1f) ++currentPointIndex;
}

// Called at the end of the path, so only where the car stops matters; driving through the parking
// area and out again clears isParked.
void CarFollowerLevel39::CheckIfParked() {
    if (GameManager::Instance().IsLevelFailed) return;
    if (isParked) level39->LevelCompleted();
    else level39->LevelFailed();
}

void CarFollowerLevel39::OnCollisionEnter2D(Collision2D& c) {
    // hasHitObstacle lets the first crash through and no other, so sounds, particles and the grey
    // tint come once.
    if (!c.gameObject || !c.gameObject->CompareTag(Level39::kObstacleTag) || hasHitObstacle) return;
    isMoving = false;
    hasHitObstacle = true;
    if (CarSound) CarSound->Stop();
    if (CarHitSound) CarHitSound->Play();
    if (HitParticle) HitParticle->Play();
    for (SpriteRenderer* r : GetComponentsInChildren<SpriteRenderer>()) r->color = Color(0.5f, 0.5f, 0.5f, 1);
    // Decided here: the countdown and the car hold still from now on.
    if (!level39 || !level39->Decide()) return;
    // The failure is marked at once, which also keeps CheckIfParked from judging the drive; the
    // losing itself waits 0.5 s so that the crash can be seen.
    GameManager::Instance().IsLevelFailed = true;
    Ref<Level39> l = level39;
    Invoke("LevelFailDelay", 0.5f, [l] {
        if (l) l->LoseDecided();
    });
}

// Entering the area wins nothing yet; the flag is read when the path runs out.
void CarFollowerLevel39::OnTriggerEnter2D(Collider2D* other) {
    if (other != parkingArea.get() || !other) return;
    isParked = true;
    if (CarSound) CarSound->Stop();
}

void CarFollowerLevel39::OnTriggerExit2D(Collider2D* other) {
    if (other && other == parkingArea.get()) isParked = false;
}

}  // namespace levels
