// Level 36's spoons and holder: a held spoon follows the one finger down, the holder takes whatever spoon touches it.
#include "levels/level36/level36.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// The arriving spoon is shut off, sent to the holder and then judged. During the judging
// spoonIndex still names the place this spoon should fill; it moves on only afterwards, for right
// and wrong spoons alike.
void Level36Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    auto* spoon = other->GetComponent<Level36Spoon>();
    if (!spoon) return;
    other->set_enabled(false);
    spoon->isUpdating = false;
    spoon->isMoving = false;
    // The spoons go to the holder itself, wherever the template puts it.
    spoon->MoveToPosition(transform()->position());
    Ref<Level36Trigger> self = this;
    Invoke("PlayAttach", 0.2f, [self] {
        if (self) PlayClip(self->source2.get(), self->attach, false, true);
    });
    // The bound is tested first, so an index past the end counts as out of turn instead of reading
    // outside the list.
    bool inTurn = spoonIndex < (int)spoons.size() && spoons[(size_t)spoonIndex].get() == spoon;
    if (inTurn) CheckComplete();
    else FailLevel();
    ++spoonIndex;
}

// Runs before spoonIndex moves on, hence the + 1: with four spoons the last one arrives at index
// 3, and 3 + 1 equals 4.
void Level36Trigger::CheckComplete() {
    if (spoonIndex + 1 != (int)spoons.size()) return;
    Win(0.5f, "ShowLevelComplete");
}

void Level36Trigger::FailLevel() {
    // Once the level is decided, a late call from the countdown or from another wrong spoon
    // changes nothing.
    if (decided()) return;
    Debug::Log("Failed");
    for (auto& s : spoons)
        if (s) s->isUpdating = false;
    Lose();
}

void Level36Spoon::OnMouseDown() {
    if (!isUpdating || !trigger) return;
    isMoving = true;
    Vector3 w = PointerWorld(), p = transform()->position();
    offset = {w.x - p.x, w.y - p.y};
    PlayClip(trigger->source1.get(), trigger->pick, false, true);
}

void Level36Spoon::Update() {
    if (!isUpdating || EndGuard() || (trigger && trigger->decided()) || Input::touchCount() != 1) return;
    TouchPhase phase = Input::GetTouch(0).phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) isMoving = false;
    // Minus offset leads from the finger back to the spoon, which keeps the grip; 0.5 more lifts
    // it half a unit.
    if (isMoving) FollowPointer(transform(), {-offset.x, -offset.y + 0.5f, 0});
}

void Level36Spoon::MoveToPosition(Vector3 to) {
    for (Collider2D* c : GetComponents<Collider2D>()) c->set_enabled(false);
    DOMove(transform(), to, 0.3f);
    DORotate(transform(), {0, 0, 0}, 0.3f);
}

}  // namespace levels
