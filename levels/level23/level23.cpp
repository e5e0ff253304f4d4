// Level 23's holders: the own one places the item, another one takes it and loses the level.
#include "levels/level23/level23.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// Decides what happens when a dragged item is let go. The trigger callbacks keep note of the
// holders under the item, its own in isOverShadow and another in collisionObj, and Release reads
// both: own holder first, then a wrong one, else back to the start. A wrong drop is decided at
// once but shown only after the item's move, which is why Level23 keeps FailSteps apart from
// LevelFailed.
int Level23DragDrop::counter = 0;

// For losses that do not come from a drop: claims the decision and shows it in one go. If the
// level is already decided, nothing happens.
void Level23::LevelFailed() {
    if (!Decide()) return;
    FailSteps();
}

void Level23::FailSteps() {
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& r : SpritesToChangeColor) s.grayOut.push_back(r.get());
    LoseDecided(s);
}

void Level23DragDrop::Start() {
    initialPosition = transform()->position();
    // The counter is static and outlives the level, so without this a replay would start from the
    // previous count. Every item resets it, which does no harm before the first drop.
    Counter() = 0;
}

Level23* Level23DragDrop::level23() const {
    auto* l = dynamic_cast<Level23*>(level.operator->());
    if (!l) throw MissingObject(gameObject()->name() + ": its level is not level 23");
    return l;
}

void Level23DragDrop::SetBox(bool on) {
    if (auto* b = GetComponent<BoxCollider2D>()) b->set_enabled(on);
}

void Level23DragDrop::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->GetComponent<Level23Holder>()) return;
    // Own holder and wrong holder are recorded separately, so touching a neighbour does not erase
    // the fact that the item is over its own.
    if (other->gameObject() == shadowObject.get()) isOverShadow = true;
    else collisionObj = other->gameObject();
}

void Level23DragDrop::OnTriggerExit2D(Collider2D* other) {
    if (!other || !other->GetComponent<Level23Holder>()) return;
    if (other->gameObject() == shadowObject.get()) {
        isOverShadow = false;
        collisionObj = nullptr;
    } else if (other->gameObject() == collisionObj.get()) {
        // Crossing another holder on the way is no drop onto it.
        collisionObj = nullptr;
    }
}

void Level23DragDrop::Release() {
    if (Held()) return;
    isDragging = false;
    Transform* t = transform();
    if (isOverShadow) {
        canDrag = false;
        SetOrder(1);
        // The holder's first child marks the final position and scale of the item, so each holder
        // needs one.
        Transform* seat = shadowObject->transform()->GetChild(0);
        DOMove(t, seat->position(), 0.2f).SetEase(Ease::Linear);
        DOScale(t, seat->localScale(), 0.2f).SetEase(Ease::Linear);
        // With the item's and the holder's colliders off, the filled place takes no further part
        // in touches.
        for (Collider2D* c : GetComponents<Collider2D>()) c->set_enabled(false);
        if (auto* hb = shadowObject->GetComponent<BoxCollider2D>()) hb->set_enabled(false);
        if (DropSound) DropSound->Play();
        Count();
        return;
    }
    if (collisionObj) {
        Level23* l = level23();
        // Decided here: the countdown stops, and nothing else may win meanwhile.
        if (!l->Decide()) return;
        canDrag = false;
        // Switching the box off fires the exit that clears the record, so the seat is read first.
        Transform* seat = collisionObj->transform()->GetChild(0);
        SetBox(false);
        // The tween ends 0.2 s later, when the item or the level may be gone; the callback
        // therefore holds Refs and tests each before use.
        Ref<Level23DragDrop> self = this;
        Ref<Level23> lv = l;
        DOScale(t, seat->localScale(), 0.2f).SetEase(Ease::Linear);
        DOMove(t, seat->position(), 0.2f).SetEase(Ease::Linear).OnComplete([self, lv] {
            if (self) {
                self->SetBox(true);
                self->SetOrder(5);
            }
            if (lv) lv->FailSteps();
        });
        return;
    }
    // The box stays off on the way home, so the item touches no holder while it glides, and comes
    // back on once it has arrived.
    SetBox(false);
    Ref<Level23DragDrop> self = this;
    DOMove(t, initialPosition, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->SetBox(true);
    });
}

}  // namespace levels
