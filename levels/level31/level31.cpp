// Level 31's blocks, their drop and first-contact sounds, and the judge on the water.
#include "levels/level31/level31.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Runs the ice-block level from the tap to the verdict. A tap drops the block and has the judge
// schedule FinalCheck, while a block in the water or the end of the countdown goes to LevelFail.
// Both verdicts share isEnd, so the first one stands, and both freeze the blocks and their input.
// Start has to fill rb and col before a tap, because without them Drop only plays its sound and
// marks the block.
void Level31Ice::Start() {
    rb = GetComponent<Rigidbody2D>();
    col = GetComponent<Collider2D>();
    if (!rb || !col) Debug::LogError("Level31Ice: a block needs its own body and collider");
}

void Level31Ice::OnMouseDown() {
    // Input stays on after a drop, so tapping a fallen block passes here again and restarts the
    // judge's wait.
    if (!allowInput || GameManager::Instance().isUIPanelOn) return;
    Drop();
    if (trigger) trigger->CheckIce();
}

void Level31Ice::Drop() {
    PlayDrop();
    // A hanging block is a trigger; it must turn solid or it would fall through the pillar.
    if (col) col->set_isTrigger(false);
    if (rb) rb->set_bodyType(RigidbodyType2D::Dynamic);
    isDropped = true;
}

void Level31Ice::Stop() {
    if (rb) {
        rb->set_bodyType(RigidbodyType2D::Kinematic);
        // A kinematic body still moves at its velocity, so both velocities are cleared to hold the
        // block in place.
        rb->set_velocity({});
        rb->set_angularVelocity(0);
    }
    allowInput = false;
}

void Level31Ice::OnCollisionEnter2D(Collision2D& c) {
    if (onceSound) return;
    onceSound = true;
    if (standCol && c.collider == standCol.get()) PlayHit();
    else if (c.collider && c.collider->GetComponent<Level31Ice>()) PlayHitIce();
}

void Level31Ice::PlayHit() { PlayClip(source2.get(), hit, false, true); }
void Level31Ice::PlayHitIce() { PlayClip(source2.get(), hitIce, false, true); }
void Level31Ice::PlayDrop() { PlayClip(source1.get(), drop, false, true); }

void Level31Trigger::OnTriggerEnter2D(Collider2D* other) {
    if (other && other->GetComponent<Level31Ice>()) LevelFail();
}

void Level31Trigger::CheckIce() {
    // Taps at 0 s and 1.5 s lead to one check, at 3.5 s.
    CancelInvoke();
    Ref<Level31Trigger> self = this;
    Invoke("FinalCheck", 2, [self] {
        if (self) self->FinalCheck();
    });
}

void Level31Trigger::StopIces() {
    for (auto& i : ices)
        if (i) i->Stop();
}

void Level31Trigger::InputState(bool allow) {
    for (auto& i : ices)
        if (i) i->allowInput = allow;
}

void Level31Trigger::FinalCheck() {
    if (isEnd) return;
    // A block still hanging ends the check without a new one; the next tap schedules it again.
    for (auto& i : ices)
        if (i && !i->isDropped) return;
    isEnd = true;
    StopIces();
    InputState(false);
    Win();
}

void Level31Trigger::LevelFail() {
    if (isEnd) return;
    isEnd = true;
    StopIces();
    InputState(false);
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "ShowLevelFail"};
    for (auto& i : ices)
        if (i)
            if (auto* r = i->GetComponent<SpriteRenderer>()) s.grayOut.push_back(r);
    Lose(s);
}

}  // namespace levels
