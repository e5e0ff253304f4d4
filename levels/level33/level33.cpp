// Level 33's ball, its glasses and the check at the goal.
#include "levels/level33/level33.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

// Rolls the ball from the tap to the verdict. The tap turns on the push in Update and has the
// manager swap the countdown for its own roll limit. Glasses mark themselves broken as the ball
// passes, and the goal replaces the limit with a check one second later. CheckGlasses wins only
// with no glass left whole, and each verdict stops the ball first. Start has to find a body, or
// the ball never moves.
void Level33Ball::Start() {
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Debug::LogError("Level33Ball: no body to roll");
}

void Level33Ball::OnMouseDown() {
    if (!allowInput || EndGuard() || !manager || manager->decided()) return;
    isMoving = true;
    manager->PlayTap();
    manager->PlayRolling();
    manager->BallStarted();
}

void Level33Ball::Update() {
    if (!isMoving || !rb) return;
    // With yPoint 0 and force 6, a ball at y = 2 is pushed by -6 and one at y = -2 by +6, so it
    // turns round after dropping to the lower level. Exactly at yPoint it still goes left.
    float dir = transform()->position().y >= yPoint ? -1.f : 1.f;
    rb->AddForce({dir * force, 0});
}

void Level33Ball::OnTriggerEnter2D(Collider2D* other) {
    if (other && targetTrigger && other->gameObject() == targetTrigger.get() && manager) manager->CheckCompletion();
}

void Level33Ball::StopMoving() {
    if (manager) manager->StopRolling();
    allowInput = false;
    isMoving = false;
    if (rb) {
        rb->set_bodyType(RigidbodyType2D::Kinematic);
        // The kinematic body would keep rolling at its last velocity if this were not cleared.
        rb->set_velocity({});
        rb->set_angularVelocity(0);
        rb->set_freezeRotation(true);
    }
}

void Level33Glass::Start() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    col = GetComponent<Collider2D>();
}

void Level33Glass::OnTriggerEnter2D(Collider2D* other) {
    if (!isBroken && other && other->GetComponent<Level33Ball>()) BreakGlass();
}

void Level33Glass::BreakGlass() {
    if (manager) manager->PlayBreak();
    if (spriteRenderer) spriteRenderer->set_enabled(false);
    if (col) col->set_enabled(false);
    for (auto& p : pieces)
        if (p) p->SetActive(true);
    isBroken = true;
}

void Level33Manager::BallStarted() {
    // The ball takes taps while it rolls; this keeps a later tap from starting the limit afresh.
    if (started_) return;
    started_ = true;
    StopCountdown();
    // Reaching the goal cancels this with the manager's other pending calls.
    Ref<Level33Manager> self = this;
    Invoke("RollTimeout", rollLimit, [self] {
        if (self) self->GlassMissed();
    });
}

void Level33Manager::CheckCompletion() {
    // Drops the pending RollTimeout: a ball that reaches the goal at 14.5 s is judged at 15.5 s
    // instead of losing at 15 s.
    CancelInvoke();
    Ref<Level33Manager> self = this;
    Invoke("CheckGlasses", 1, [self] {
        if (self) self->CheckGlasses();
    });
}

void Level33Manager::CheckGlasses() {
    // Null entries are skipped, and an empty list counts as all broken.
    for (auto& g : glasses)
        if (g && !g->isBroken) {
            GlassMissed();
            return;
        }
    if (ball) ball->StopMoving();
    Win();
}

// Reached both from the goal with a glass still whole and from the roll limit.
void Level33Manager::GlassMissed() {
    if (ball) ball->StopMoving();
    LossSteps s;
    s.wrongSound = true;
    s.delay = 1;
    Lose(s);
}

void Level33Manager::FailLevel() {
    if (ball) ball->StopMoving();
    Lose();
}

void Level33Manager::PlayTap() { PlayClip(source2.get(), tap, false, true); }
// Rolling has source1 to itself, so StopRolling leaves the tap and break sounds on source2 alone.
void Level33Manager::PlayRolling() { PlayClip(source1.get(), rolling, true, false); }
void Level33Manager::StopRolling() { StopSource(source1.get()); }
void Level33Manager::PlayBreak() { PlayClip(source2.get(), breakGlass, false, true); }

}  // namespace levels
