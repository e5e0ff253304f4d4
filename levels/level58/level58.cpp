// Level 58's bikes: a tap snaps a bike onto its track and sets it riding; a touch between two ends the level.
#include "levels/level58/level58.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level58Manager::OnLevelStart() {
    stageCount = (int)_bikes.size();
    if (_bikes.empty()) {
        Debug::LogError("Level58Manager: no bike stages on the template");
        return;
    }
    shown_ = LvlNo();
    if (shown_ < 0 || shown_ >= stageCount) shown_ = 0;  // a template that lost stages starts again
    // Only the chosen stage's group stays active; the other tracks and bikes are switched off.
    for (int i = 0; i < stageCount; ++i)
        if (_bikes[(size_t)i].bike_group) _bikes[(size_t)i].bike_group->SetActive(i == shown_);
}

// Null when the template has no stages, so callers must test for it. Otherwise shown_ has been
// brought into range at the level's start.
Bikes* Level58Manager::Stage() { return _bikes.empty() ? nullptr : &_bikes.at((size_t)shown_); }

void Level58Manager::CheckComplete() {
    Bikes* s = Stage();
    if (!s) return;
    for (auto& b : s->bikes)
        if (!b->isMoving) return;
    // A bike counts as moving from its tap on, so with two quick taps the first bike to start
    // riding already passes the loop above. The second comes here again, and cancelling restarts
    // the full second from the last start.
    CancelInvoke();
    Ref<Level58Manager> self = this;
    // During this second the bikes can still touch. FailLevel then sets isEnd, and Complete
    // returns without a win.
    Invoke("Complete", 1, [self] {
        if (self) self->Complete();
    });
}

void Level58Manager::Complete() {
    if (isEnd || decided()) return;
    Debug::Log("Complete");
    isEnd = true;
    Ref<Level58Manager> self = this;
    Invoke("StopBikes", 0.1f, [self] {
        if (self) self->StopBikes();
    });
    Win();
    // Only lvlno is refreshed. Stage goes by shown_, so the delayed StopBikes still halts the
    // bikes on screen.
    lvlno = StageKey();
}

void Level58Manager::StopBikes() {
    if (Bikes* s = Stage())
        for (auto& b : s->bikes) {
            if (b->path) b->path->DOPause();
            b->isUpdating = false;
            b->isMoving = true;  // no tap starts it again
        }
    StopSource(source1.get());
    StopSource(source2.get());
}

void Level58Manager::FailLevel() {
    // Both bikes in a crash report it, and the time out ends here too; only the first call gets
    // through.
    if (isEnd || decided()) return;
    isEnd = true;
    PlayClip(source3.get(), crash, false, true);
    Ref<Level58Manager> self = this;
    Invoke("StopBikes", 0.1f, [self] {
        if (self) self->StopBikes();
    });
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 0, .method = "ShowLevelFail"};
    // Every bike of the stage turns grey, not just the two that touched.
    if (Bikes* st = Stage())
        for (auto& b : st->bikes)
            for (SpriteRenderer* r : b->GetComponentsInChildren<SpriteRenderer>()) s.grayOut.push_back(r);
    Lose(s);
}

void Level58Bike::Start() { boxCol = GetComponent<BoxCollider2D>(); }

void Level58Bike::OnMouseDown() {
    if (isMoving || GameManager::Instance().isUIPanelOn || !manager || manager->isEnd) return;
    MoveToStart();
}

void Level58Bike::MoveToStart() {
    isMoving = true;  // taken: a second tap while it snaps starts nothing
    DOMove(transform(), startPos, 0.1f);
    Ref<Level58Bike> self = this;
    // Both tweens last 0.1 seconds, so the end of the turn also stands for the end of the move.
    DORotate(transform(), startRot, 0.1f).OnComplete([self] {
        if (self) self->StartPath();
    });
}

void Level58Bike::StartPath() {
    // The level may have ended while the bike was snapping into place.
    if (!manager || manager->isEnd) return;
    if (!path) {
        Debug::LogError(gameObject()->name() + ": bike without its track");
        return;
    }
    // The path moves its own object and carries the bike along as a child. Keeping the world
    // position prevents a jump when the parent changes.
    transform()->SetParent(path->transform(), true);
    isUpdating = true;
    path->DOPlay();
    // The snap has just ended at startPos, so the first step in Direction is measured from there.
    lastPos = {startPos.x, startPos.y};
    if (boxCol) boxCol->set_size(boxSize);
    Level58Manager* m = manager.get();
    // The first bike plays on source1 and raises count to 1. Later ones go to source2, which is
    // left alone if already playing, so at most two riding loops sound however many bikes there
    // are.
    if (m->count == 1) {
        if (!m->source2->isPlaying()) PlayClip(m->source2.get(), m->riding, true, false);
    } else {
        if (!m->source1->isPlaying()) PlayClip(m->source1.get(), m->riding, true, false);
        ++m->count;
    }
    isMoving = true;
    m->CheckComplete();
}

void Level58Bike::Update() {
    if (isUpdating && !GameManager::Instance().isUIPanelOn) Direction();
}

void Level58Bike::Direction() {
    Vector3 p = transform()->position();
    Vector2 v{p.x - lastPos.x, p.y - lastPos.y};
    float len = v.magnitude();
    v = len > 0.00001f ? v * (1 / len) : Vector2{0, 0};
    Vector3 up = transform()->up();
    // Turns part of the way to the heading in each frame. At 60 frames a second t is 0.25: facing
    // up and moving right gives (0.25, 0.75), a turn of about 18 degrees. The clamp stops a long
    // frame from overshooting.
    float t = std::clamp(15 * Time::deltaTime(), 0.f, 1.f);
    Vector2 u{up.x + (v.x - up.x) * t, up.y + (v.y - up.y) * t};
    // Facing and heading can cancel out to almost nothing, which has no angle; the old rotation
    // then stays.
    if (u.magnitude() > 0.00001f) {
        // 57.29578 turns radians into degrees. The 90 is taken off because a bike with no rotation
        // points up, not right.
        float angle = std::atan2(u.y, u.x) * 57.29578f - 90;
        transform()->set_rotation(Quaternion::Euler(0, 0, angle));
    }
    lastPos = {p.x, p.y};
}

void Level58Bike::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !manager) return;
    auto* o = other->GetComponent<Level58Bike>();
    if (!o) return;
    // Pausing the two tracks below stops them at once, while StopBikes reaches the remaining bikes
    // 0.1 seconds later.
    manager->FailLevel();
    if (o->path) o->path->DOPause();
    if (path) path->DOPause();
}

}  // namespace levels
