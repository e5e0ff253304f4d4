// Level 51's walking duck, its eggs, the per-stage countdown and the sliding nest.
#include "levels/level51/level51.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Runs an egg hunt against the clock. The duck paces around its starting place, drops an egg
// whenever a random wait is over and counts down the stage's time, while the nest follows the
// player's touch. An egg that meets the nest lowers the stage's count, and zero wins; time running
// out loses, and eggs are ignored once the duck is decided. The index picks the entry in each
// per-stage list, with stage 0 standing in for a key out of range, and OnLevelStart checks those
// lists before Update reads them.
int Level51Duck::Lvl51Index() const {
    int i = StageKey();
    return i >= 0 && i < int(main_sp.size()) ? i : 0;
}

void Level51Duck::OnLevelStart() {
    stageCount = int(main_sp.size());
    Vector3 p = transform()->position();
    startPos = {p.x, p.y};
    // The first walk goes left: from x = 0 with a range of 3 the target is -3.
    targetPos = {startPos.x - xRange, startPos.y};
    size_t s = size_t(Lvl51Index());
    bool complete = s < main_sp.size() && s < rightLeg_sp.size() && s < leftLeg_sp.size() && s < timer.size() &&
                    s < _time.size() && nest && s < nest->totalApples.size();
    if (!complete) {
        Debug::LogError("Level51Duck: the template lacks an entry of stage " + std::to_string(s));
        // Update reads these lists with at(), which throws on a missing entry, so an incomplete
        // stage must not run.
        isUpdating = false;
        return;
    }
    if (main_spr) main_spr->sprite = main_sp[s];
    if (rightLeg_spr) rightLeg_spr->sprite = rightLeg_sp[s];
    if (leftLeg_spr) leftLeg_spr->sprite = leftLeg_sp[s];
    _timer = Random::Range(timer[s].min, timer[s].max);
}

void Level51Duck::Update() {
    if (!isUpdating || GameManager::Instance().isUIPanelOn) return;
    size_t s = size_t(Lvl51Index());
    float dt = Time::deltaTime();
    time += dt;
    if (time >= _timer) {
        time = 0;
        // Waits after the first are at least one second: a range of 0.4 to 0.8 gives 1 each time.
        _timer = std::max(Random::Range(timer.at(s).min, timer.at(s).max), 1.f);
        DropEgg();
    }
    if (isMoving) {
        Vector3 p = transform()->position();
        Vector3 next = Vector3::MoveTowards(p, {targetPos.x, targetPos.y, 0}, speed * dt);
        transform()->set_position(next);
        // Close enough counts as arrived; the snap to the exact target keeps small errors from
        // adding up over many turns.
        if (std::fabs(next.x - targetPos.x) < 0.05f && std::fabs(next.y - targetPos.y) < 0.05f) {
            transform()->set_position({targetPos.x, targetPos.y, 0});
            Turn();
        }
    }
    if (updateTime && !EndGuard()) {
        // A reference, so the countdown uses up the stage's own entry in _time.
        float& left = _time.at(s);
        left -= dt;
        WriteTimerText(left);
        if (left <= 0) {
            // Cleared before the loss so the time can run out only once. With 0.01 left and a
            // frame of 0.02, the text would show -0.01 until the second write puts it at 0.
            updateTime = false;
            left = 0;
            WriteTimerText(0);
            OnTimeUp();
        }
    }
}

void Level51Duck::OnTimeUp() {
    // Decided here: an egg caught before the panel covers the nest neither wins nor moves the stage on.
    if (!Decide()) return;
    LoseDecided();
}

void Level51Duck::DropEgg() {
    if (!egg || !eggPoint) {
        Debug::LogError("Level51Duck: no egg or egg point on the template");
        return;
    }
    GameObject* go = Instantiate(egg, eggPoint->position(), Quaternion::identity());
    if (!go) return;
    // The egg compares the nest it touches with this one, so without it the egg could not be
    // caught.
    if (auto* e = go->GetComponent<Level51Egg>()) e->nest = nest;
    if (nest) PlayClip(nest->source2.get(), nest->pop2, false, true);
}

// The sign of the x scale is the record of direction: positive means walking left. From 0 with
// range 3, the first turn makes it negative with target 3, the next positive with target -3. The
// scale must start positive to agree with the first target.
void Level51Duck::Turn() {
    Vector3 sc = transform()->localScale();
    bool wasPositive = sc.x > 0;
    transform()->set_localScale({-sc.x, sc.y, sc.z});
    targetPos = {wasPositive ? startPos.x + xRange : startPos.x - xRange, startPos.y};
}

void Level51Duck::StopAnimtor() {
    if (animator) animator->set_enabled(false);
}

void Level51Nest::Start() {
    cam = Camera::main();
    startPos = transform()->position();
    EggText();
}

void Level51Nest::EggText() {
    if (!text || !duck) return;
    size_t s = size_t(duck->Lvl51Index());
    if (s < totalApples.size()) text->text = "Collect Eggs: " + std::to_string(totalApples[s]);
}

void Level51Nest::Update() {
    if (!isUpdating || GameManager::Instance().isUIPanelOn) return;
    if (CatcherTouchMoves(isMoving)) SlideCatcherX(transform(), xRange, startPos.y, 8);
}

// Counts down in the list itself, so the text and the next catch see the new number. With 3 to
// collect it goes 2, 1, 0, and only the exact 0 wins.
void Level51Nest::CheckCount() {
    if (!duck) return;
    int& left = totalApples.at(size_t(duck->Lvl51Index()));
    --left;
    EggText();
    // eggCount is still the number caught before this one, so the first egg lights picture 0. Eggs
    // beyond the last picture count without lighting any.
    if (eggCount < int(eggImgs.size()) && eggImgs[size_t(eggCount)]) eggImgs[size_t(eggCount)]->SetActive(true);
    ++eggCount;
    if (left != 0) return;
    Debug::Log("Complete");
    // Both halves stop before the win is reported, so no more eggs drop and the nest stays where
    // it is.
    isUpdating = false;
    duck->isUpdating = false;
    duck->StopAnimtor();
    duck->Win();
}

void Level51Nest::FailLevel() {
    Debug::Log("Failed");
    isUpdating = false;
    if (!duck) return;
    duck->isUpdating = false;
    duck->StopAnimtor();
    duck->Lose();
}

void Level51Egg::Close() { gameObject()->SetActive(false); }

// A solid contact only makes a sound; the egg stays in play until a trigger hides it.
void Level51Egg::OnCollisionEnter2D(Collision2D&) {
    if (nest) PlayClip(nest->source2.get(), nest->hit, false, true);
}

void Level51Egg::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    // The ground is tested first, and an egg lost there costs nothing: the count is untouched.
    if (other->GetComponent<Level51Trigger>()) {
        Close();
        return;
    }
    auto* n = other->GetComponent<Level51Nest>();
    // After the result (the last egg, or the time out) the nest takes no more eggs.
    if (!n || n != nest.get() || !n->duck || n->duck->decided()) return;
    // Hidden before it is counted, so the egg is gone even when this catch ends the level.
    Close();
    PlayClip(n->source1.get(), n->pop1, false, true);
    n->CheckCount();
}

}  // namespace levels
