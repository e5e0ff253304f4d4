// Target range: boards in a cycle, the sweep, ring tracking, one- and two-tap shots and the board total.
#include "games/action/target_range/target_range.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "shell/common/shakes.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs an endless shooting gallery: a cursor swings along a line, a tap scores the ring it is
// over, and a filled row of score slots leads to the next board. SpawnNewLvl resets the board
// state and starts the sweep; Update moves the cursor and turns an accepted tap into the _hit
// coroutine, which either switches to the second line or calls Fire and resumes sweeping. Trigger
// reports ring entries and exits through instance, so target is kept current between taps.
Ref<TargetGameController> TargetGameController::instance;

void TargetGameController::Awake() {
    instance = this;
    cam = Camera::main();
}

void TargetGameController::Start() {
    HideTimerText();
    if (canvas) canvas->set_worldCamera(cam.get());
    if (canvas_cam) canvas_cam->set_worldCamera(cam.get());
    // Stored as mid, min, max, the same order SpawnNewLvl uses to put them back, and taken before
    // a tap can move the line.
    if (allpos.size() > 1)
        for (auto* t : {allpos[1].mid_pos.get(), allpos[1].min_pos.get(), allpos[1].max_pos.get()})
            line1Home_.push_back(t ? t->position() : Vector3{});
    SpawnNewLvl();
    StartEndlessMode({.requireInThisLevel = true,
                      .category = GameCategory::Level,
                      .name = GameName::Target,
                      .type = GameType::Casual});
}

void TargetGameController::SpawnNewLvl() {
    // Raising the count makes a _hit routine that is still waiting see that its board is gone and
    // stop.
    ++board_;
    // Hole marks are children of the board object, and boards are shown again when the cycle
    // wraps, so old marks must be destroyed or they would come back with the board.
    for (auto& h : holeList)
        if (h) Destroy(h.get());
    holeList.clear();
    totalScore = 0;
    index = 0;
    if (totalScoretxt) totalScoretxt->set_text("");
    for (auto& s : _score)
        if (s) s->set_text("?");
    if (spawnedObj) spawnedObj->SetActive(false);
    // The old board's ring is hidden now; the new board's ring is entered once the cursor rests on it.
    target = nullptr;
    current_lvl = lvlindex;
    if (current_lvl >= 0 && current_lvl < (int)lvl.size() && lvl[(size_t)current_lvl]) {
        spawnedObj = lvl[(size_t)current_lvl];
        spawnedObj->SetActive(true);
    } else {
        Debug::LogWarning(Str("TargetGameController: no board at ", current_lvl));
    }
    // From here lvlindex names the following board while current_lvl names the one on screen; with
    // four boards the cycle is 0, 1, 2, 3, 0.
    if (++lvlindex >= (int)lvl.size()) lvlindex = 0;
    // Two-tap shots moved the second line; each board starts with it where it was authored.
    if (allpos.size() > 1 && line1Home_.size() == 3) {
        Transform* pts[] = {allpos[1].mid_pos.get(), allpos[1].min_pos.get(), allpos[1].max_pos.get()};
        for (int i = 0; i < 3; ++i)
            if (pts[i]) pts[i]->set_position(line1Home_[(size_t)i]);
    }
    fire = 0;
    SweepFrom(current_lvl == 1 ? 1 : 0);
}

void TargetGameController::SweepFrom(int line) {
    currentPos = Pos_Index = line;
    // Zero length is the stop signal: if SetTheMidPoint finds a bad line or no cursor it returns
    // early, and Update then leaves before it indexes allpos or touches the cursor.
    journeyLength = moveTimer = distance = 0;
    isGameStart = true;
    SetTheMidPoint();
    ismoving = true;
}

void TargetGameController::SetTheMidPoint() {
    if (currentPos < 0 || currentPos >= (int)allpos.size()) {
        Debug::LogWarning(Str("TargetGameController: no sweep line ", currentPos));
        return;
    }
    const AllPos& p = allpos[(size_t)currentPos];
    if (!p.mid_pos || !p.min_pos || !p.max_pos || !target_Cursor) {
        Debug::LogWarning("TargetGameController: the sweep line or the cursor is missing");
        return;
    }
    target_Cursor->transform()->set_position(p.mid_pos->position());
    journeyLength = Vector3::Distance(p.min_pos->localPosition(), p.max_pos->localPosition());
}

void TargetGameController::Update() {
    if (ismoving) {
        if (journeyLength <= 0) return;
        const AllPos& p = allpos[(size_t)currentPos];
        moveTimer += Time::deltaTime() * speed;
        // Folds the growing timer into a back-and-forth path: with length 9.2 and timer 11, r is
        // 11, distance is 9.2 - 1.8 = 7.4 and u is about 0.8, so the cursor is on its way back to
        // the min end.
        float r = std::fmod(moveTimer, 2 * journeyLength);
        distance = journeyLength - std::fabs(r - journeyLength);
        float u = std::clamp(distance / journeyLength, 0.0f, 1.0f);
        Vector3 a = p.min_pos->localPosition(), b = p.max_pos->localPosition();
        target_Cursor->transform()->set_localPosition(a + (b - a) * u);
    }
    if (EndGuard() || !isGameStart || Input::touchCount() != 1) return;
    Touch t = Input::GetTouch(0);
    if (t.phase != TouchPhase::Began || IsPointerOverUIObject(t, true)) return;
    // A finished board takes no more shots, and a shot needs a ring to score.
    if (BoardDone() || !target) return;
    // The x is taken at the moment of the tap, because the cursor keeps sweeping through the pause
    // in _hit before it jumps to this line.
    if (current_lvl >= 2 && allpos.size() > 1 && target_Cursor) {
        float x = target_Cursor->transform()->position().x;
        for (auto* pt : {allpos[1].mid_pos.get(), allpos[1].min_pos.get(), allpos[1].max_pos.get()}) {
            if (!pt) continue;
            Vector3 w = pt->position();
            pt->set_position({x, w.y, w.z});
        }
    }
    StartCoroutine(_hit());
}

void TargetGameController::Fire() {
    ismoving = false;
    SoundFx(audioSource.get(), bulletClip);
    Vibration();
    const int s = target ? target->Score : 0;
    totalScore += s;
    if (index < (int)_score.size() && _score[(size_t)index])
        _score[(size_t)index]->set_text(std::to_string(s));
    if (holeMark && target_Cursor) {
        Transform* parent = spawnedObj ? spawnedObj->transform() : transform();
        obj = Instantiate(holeMark, target_Cursor->transform()->position(), Quaternion::identity(), parent);
        if (obj) holeList.push_back(obj);
    }
    ++index;
}

Routine TargetGameController::_hit() {
    const int board = board_;
    const bool twoTap = current_lvl >= 2;
    if (twoTap && fire == 0) {
        SoundFx(audioSource.get(), tap);
        co_await Wait(0.1f);
        if (board != board_ || BoardDone()) co_return;
        journeyLength = moveTimer = distance = 0;
        isGameStart = true;
        currentPos = Pos_Index = 1;
        SetTheMidPoint();
        ismoving = true;
        ++fire;
        co_return;
    }
    Fire();
    if (BoardDone()) {
        // The total appears after 0.25 s and the next board 0.6 s later; isGameStart stays false
        // until SweepFrom sets it for that board.
        isGameStart = false;
        co_await Wait(0.25f);
        if (totalScoretxt) totalScoretxt->set_text(Str("YOUR SCORE : ", totalScore));
        co_await Wait(0.6f);
        if (board == board_) SpawnNewLvl();
        co_return;
    }
    if (_cameraShake) _cameraShake->StartCoroutine(_cameraShake->Shake(0.05f, 0.08f));
    co_await Wait(0.1f);
    // A quicker tap may have finished the board meanwhile; its own routine brings the next one.
    if (board != board_ || BoardDone()) co_return;
    fire = 0;
    SweepFrom(twoTap ? 0 : currentPos);
}

// Rings are nested discs, so a cursor leaving one is still inside the larger ones, whose enter
// events have passed and won't repeat. The point query finds them again: leaving the 10 ring finds
// 8, 6, 4 and 2 and picks 8. With no other ring there, target keeps its value.
void TargetGameController::RingLeft(Target* ring) {
    if (!ring || ring != target.get() || !target_Cursor) return;
    Vector3 at = target_Cursor->transform()->position();
    Target* best = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll({at.x, at.y})) {
        if (!c || !c->gameObject()->CompareTag("Target") || c->gameObject() == ring->gameObject()) continue;
        if (auto* t = c->GetComponent<Target>(); t && (!best || t->Score > best->Score)) best = t;
    }
    if (best) target = best;
}

void TargetGameController::CameraChange() {
    cameraToggle.picture = camImg;
    cameraToggle.backdrops = {bg};
    cameraToggle.Toggle(this);
}

void Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Target") || !TargetGameController::instance) return;
    if (auto* t = other->GetComponent<Target>()) TargetGameController::instance->target = t;
}

void Trigger::OnTriggerExit2D(Collider2D* other) {
    if (!other || !TargetGameController::instance) return;
    TargetGameController::instance->RingLeft(other->GetComponent<Target>());
}
