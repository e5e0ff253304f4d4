// The seed levels' carry: hand to the seed, hand to the slot, then the slot shows the seed.
#include "levels/seeds/seed_levels.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// Carries a pressed seed in two hand moves of 0.04 seconds each, to the seed and on to a slot, and
// then settles the count. counter is both the number of seeds placed and the index of the next
// free slot, so it moves only when a carry finishes.
SeedLevel::SeedLevel(std::string mainClass, bool slotTakesRotation)
    : TrickLevel(std::move(mainClass)), slotTakesRotation_(slotTakesRotation) {}

void SeedClick::OnMouseDown() {
    if (!level) {
        Debug::LogError(gameObject()->name() + ": seed without its level");
        return;
    }
    if (level->Blocked()) return;
    level->PlaceSeed(this);
}

void SeedLevel::PlaceSeed(SeedClick* seed) {
    if (!seed || seed->picked) return;
    seed->picked = true;
    if (TapSound) TapSound->Play();
    Transform* hand = Hand->transform();
    // The callbacks run after this method has returned, so they hold Refs they can test, in case
    // the level or the seed is gone by then.
    Ref<SeedClick> s = seed;
    Ref<SeedLevel> self = this;
    DOMove(hand, seed->transform()->position(), 0.04f).SetEase(Ease::Linear).OnComplete([self, s] {
        if (!self) return;
        // The slot is the next free one when the hand leaves the seed.
        Vector3 slot = self->SeedsPos.at((size_t)self->counter)->transform()->position();
        DOMove(self->Hand->transform(), slot, 0.04f).SetEase(Ease::Linear).OnComplete([self, s] {
            if (self) self->FinishCarry(s);
        });
    });
}

void SeedLevel::FinishCarry(Ref<SeedClick> seed) {
    // Read afresh, since another carry may have landed meanwhile. If two carries both headed for
    // slot 0, the first fills 0 and the second fills 1.
    GameObject* slot = SeedsPos.at((size_t)counter).get();
    if (!slot) throw MissingObject("seed slot " + std::to_string(counter));
    // A seed that vanished on the way still fills its slot and counts.
    if (seed) {
        if (slotTakesRotation_) slot->transform()->set_rotation(seed->transform()->rotation());
        if (auto* r = seed->GetComponent<SpriteRenderer>()) r->set_enabled(false);
        if (auto* c = seed->GetComponent<CircleCollider2D>()) c->set_enabled(false);
    }
    if (auto* r = slot->GetComponent<SpriteRenderer>()) r->set_enabled(true);
    ++counter;
    --remaining;
    if (counter == kSeedsToWin) LevelCompleted();
    if (CountTxt) CountTxt->text = "Collect " + std::to_string(remaining) + " Seeds";
}

}  // namespace levels
