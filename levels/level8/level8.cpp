// Level 8's lever, claw, button, toy and chute.
#include "levels/level8/level8.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/shortcuts.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"
#include "shell/ui_manager.h"

using namespace engine;

namespace levels {

namespace {
// The half-unit radius forgives a press slightly beside a target; the result is null when nothing
// is near.
Collider2D* PressedCollider(Vector2 world) { return Physics2D::OverlapCircle(world, 0.5f); }
Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
}  // namespace

// ---- controller ----

void Level8Controller::OnLevelStart() {
    cam = Camera::main();
    if (!lever) {
        Debug::LogError("Level8Controller: no lever");
        return;
    }
    // The lever's resting place is read once, before any drag, and is both the centre of its
    // travel and the spot it returns to.
    leverPos = Flat(lever->transform()->position());
    max = leverPos.x + 0.5f;
    min = leverPos.x - 0.5f;
    PlayStart();
}

// Only source2 is muted here; the moving sound on source1 is ended by StopMove instead. The base
// update has to be called on, or its own work for the frame is lost.
void Level8Controller::Update() {
    // The one-shot sounds fall silent during a pause and after the end.
    if (source2) source2->set_volume(EndGuard() ? 0.f : 1.f);
    TrickLevel::Update();
}

void Level8Controller::OnLevelUpdate() {
    // The button clears isUpdating while the claw goes down and up, which locks the lever out so
    // the claw cannot drift sideways.
    if (!isUpdating || !lever) return;
    mousePos = Flat(PointerWorld());
    if (Input::GetMouseButtonDown(0)) {
        col = PressedCollider(mousePos);
        if (col.get() == lever.get()) PlayStickMove();
    } else if (Input::GetMouseButton(0) && col && col.get() == lever.get()) {
        // The knob follows the finger up to 0.5 either way, and its place becomes a tilt from -1
        // to 1. With the lever resting at x = 2, a finger at 2.25 gives t = 0.75 and direction =
        // 0.5, half speed to the right.
        float x = std::clamp(mousePos.x, min, max);
        lever->transform()->set_position({x, leverPos.y, 0});
        float t = std::clamp((x - min) / (max - min), 0.f, 1.f);
        direction = 2 * t - 1;
    }
    // Release is handled before the claw's step: it clears direction, so the claw does not move on
    // in the same frame.
    if (Input::GetMouseButtonUp(0)) ReturnLever();
    if (col && direction != 0) MoveClaw();
}

void Level8Controller::MoveClaw() {
    if (!clawMover) return;
    Vector3 p = clawMover->localPosition();
    // At full tilt a 0.02 s frame moves the claw 2 * 0.02 = 0.04. The clamp stops it at the ends
    // of the rail, 2.35 to either side.
    float x = std::clamp(p.x + direction * clawSpeed * Time::deltaTime(), -clawRange, clawRange);
    clawMover->set_localPosition({x, p.y, 0});
    PlayMove();
}

// Forgetting the collider as well as the direction means a new press on the lever is needed before
// it steers again.
void Level8Controller::ReturnLever() {
    direction = 0;
    col = nullptr;
    if (lever) DOMoveX(lever->transform(), leverPos.x, 0.1f);
    PlayStickMove();
    StopMove();
}

void Level8Controller::OnTimeUp() {
    // The countdown's loss goes through the button, because stopping the machine has to switch off
    // both components.
    if (button) button->LevelFail();
}

void Level8Controller::PlayTapButton() { PlayOneShotClip(source2.get(), tapButton); }
void Level8Controller::PlayDrop() { PlayOneShotClip(source2.get(), dropToy); }
void Level8Controller::PlayHoldToy() { PlayOneShotClip(source2.get(), holdToy); }
void Level8Controller::PlayStart() { PlayOneShotClip(source2.get(), start); }
void Level8Controller::PlayStickMove() { PlayOneShotClip(source2.get(), stickMove); }
// The moving sound has its own source, so StopMove can end it without cutting off a one-shot on
// source2.
void Level8Controller::PlayMove() { PlayClip(source1.get(), move, true, false); }
void Level8Controller::StopMove() { StopSource(source1.get()); }

// ---- toy ----

void Level8Panda::Start() {
    rb = GetComponent<Rigidbody2D>();
    if (!rb) Debug::LogError("Level8Panda: the toy has no body");
}

void Level8Panda::Drop() {
    // Detached before the body turns dynamic, keeping its world position; still a child of the
    // claw, it would be carried along while falling.
    transform()->SetParent(nullptr, true);
    SetDynamic();
}

void Level8Panda::SetDynamic() {
    if (rb) rb->set_bodyType(RigidbodyType2D::Dynamic);
}

void Level8Panda::SetStatic() {
    if (!rb) return;
    rb->set_bodyType(RigidbodyType2D::Kinematic);
    rb->set_velocity({});
}

// ---- button ----

int Level8Button::ToyIndex() const { return StageIndex("ToyIndex").getWithin((int)_toys.size()); }

void Level8Button::Start() {
    cam = Camera::main();
    // Remembered before the first descent, as the height MoveUp brings the claw back to.
    if (controller && controller->claw) defaultPos = controller->claw->localPosition();
    if (_toys.empty()) {
        Debug::LogError("Level8Button: no toys");
        return;
    }
    GameObject* toy = _toys.at((size_t)ToyIndex()).get();
    if (!toy) return;
    toy->SetActive(true);
    panda = toy->GetComponent<Level8Panda>();
}

void Level8Button::Update() {
    if (!controller) return;
    // A trip is two flags: isMoving says the claw is under way, isUp which end it left. Presses on
    // the button are ignored until MoveUp has finished the trip.
    if (isMoving) {
        controller->isUpdating = false;
        UpdateLine();
        if (isUp) MoveDown();
        else MoveUp();
    } else if (Input::GetMouseButtonDown(0) && !EndGuard()) {
        // Not under a pause panel: the claw would go down behind it.
        mousePos = Flat(PointerWorld());
        controller->PlayTapButton();
        col = PressedCollider(mousePos);
        if (col && col.get() == button.get()) {
            if (upSprite) upSprite->SetActive(false);
            if (downSprite) downSprite->SetActive(true);
            // The same button does both jobs: with a toy held it drops it, otherwise it sends the
            // claw down.
            if (holdPanda) {
                if (panda) panda->Drop();
                holdPanda = false;
                controller->PlayDrop();
                Ref<Level8Button> self = this;
                // The toy gets 2 seconds to reach the chute before the drop counts as a miss. The
                // captured reference is checked first, as the button may be gone by then.
                Invoke("CheckForFail", 2, [self] {
                    if (self) self->CheckForFail();
                });
                // One drop per level: a later press still sets isMoving, but MoveDown then returns
                // at once, so the claw stays up and the lever stays locked.
                isBtnEnabled = false;
            } else {
                isMoving = true;
            }
        }
    }
    // Outside the branches above, so the button's picture also springs back when the finger lifts
    // during the claw's trip.
    if (Input::GetMouseButtonUp(0)) {
        if (upSprite) upSprite->SetActive(true);
        if (downSprite) downSprite->SetActive(false);
    }
}

void Level8Button::MoveDown() {
    if (!isBtnEnabled || !controller || !controller->claw || !downPoint) return;
    Transform* c = controller->claw.get();
    Vector3 to = downPoint->localPosition();
    // Each frame covers a share of what is left, so the claw slows down and needs the 0.1 limit
    // below to arrive. At 0.02 s a frame the share is 0.06; from 2 units away it takes 49 frames,
    // about a second.
    float f = std::clamp(clawMoveSpeed * Time::deltaTime(), 0.f, 1.f);
    c->set_localPosition(Vector3::Lerp(c->localPosition(), to, f));
    controller->PlayMove();
    if ((c->localPosition() - to).magnitude() > 0.1f) return;
    // Snapped to the end point before CheckForPanda, which measures from the claw's final
    // position. With isUp now false, setting isMoving again makes the next Update call MoveUp.
    c->set_localPosition(to);
    isMoving = false;
    isUp = false;
    UpdateLine();
    controller->StopMove();
    CheckForPanda();
    isMoving = true;  // back up, with the toy or without
}

void Level8Button::MoveUp() {
    if (!controller || !controller->claw) return;
    Transform* c = controller->claw.get();
    Vector3 to{defaultPos.x, defaultPos.y, 0};
    float f = std::clamp(clawMoveSpeed * Time::deltaTime(), 0.f, 1.f);
    c->set_localPosition(Vector3::Lerp(c->localPosition(), to, f));
    controller->PlayMove();
    if ((c->localPosition() - to).magnitude() > 0.1f) return;
    c->set_localPosition(to);
    isMoving = false;
    isUp = true;
    if (lineRenderer) lineRenderer->set_enabled(false);
    // The lever is handed back only here, at the top, whether or not a toy was caught.
    controller->isUpdating = true;
    controller->StopMove();
}

void Level8Button::UpdateLine() {
    if (!lineRenderer || !upPoint || !clawPoint) return;
    lineRenderer->set_enabled(true);
    if (lineRenderer->positionCount() != 2) lineRenderer->set_positionCount(2);
    // World positions, since the two points may have different parents; the cable has to be
    // redrawn as the claw moves.
    lineRenderer->SetPosition(0, upPoint->position());
    lineRenderer->SetPosition(1, clawPoint->position());
}

void Level8Button::CheckForPanda() {
    if (!panda || !clawPoint || !controller || !controller->claw) return;
    // Only the sideways distance counts. A claw at 1.2 takes a toy at 1.6 but misses one at 1.8.
    if (std::fabs(panda->transform()->position().x - clawPoint->position().x) > 0.5f) return;
    // Keeping the world position avoids a jump at the grab; from then on the toy moves with the
    // claw.
    panda->transform()->SetParent(controller->claw.get(), true);
    holdPanda = true;
    controller->PlayHoldToy();
}

void Level8Button::StopMachine() {
    if (controller) {
        controller->isUpdating = false;
        // The moving sound is stopped by hand, because the updates that would otherwise end it are
        // about to be switched off.
        controller->StopMove();
        controller->set_enabled(false);
    }
    set_enabled(false);
}

void Level8Button::CheckForFail() {
    // A toy already in the chute has set isComplete, so this delayed check does nothing during the
    // wait before the win.
    if (!controller || controller->isComplete) return;
    // The loss is decided here; the countdown's zero during the next second repeats nothing.
    if (!controller->Decide()) return;
    LossSteps s{.grayOut = {}, .grayColor = GrayColor, .wrongSound = true, .delay = 1, .method = "LevelFail"};
    for (auto& r : SpritesToChangeColor) s.grayOut.push_back(r.get());
    StopMachine();
    controller->LoseDecided(s);
}

// The countdown's way to lose: unlike a missed drop it asks for no graying and passes default
// steps. Decide lets it through only if no result has been settled yet.
void Level8Button::LevelFail() {
    if (!controller || !controller->Decide()) return;
    StopMachine();
    controller->LoseDecided({});
}

// ---- chute ----

void Level8Trigger::OnTriggerEnter2D(Collider2D* other) {
    // The toy is looked for among the parents too, so a collider on one of its child objects
    // counts.
    if (!other || !other->GetComponentInParent<Level8Panda>() || !controller) return;
    // A toy that lands after the loss (the countdown ran out while it fell) wins nothing and keeps its "ToyIndex".
    if (!controller->Decide()) return;
    // Set at once, although the win follows 2 seconds later: it holds off the pending
    // CheckForFail, and the disabled components take no more input meanwhile.
    controller->isComplete = true;
    if (button) button->set_enabled(false);
    controller->set_enabled(false);
    Ref<Level8Trigger> self = this;
    Invoke("Completed", 2, [self] {
        if (self) self->Completed();
    });
}

void Level8Trigger::Completed() {
    Debug::Log("completed");
    // The result was already claimed when the toy entered, so Decide must not be asked again here.
    if (controller) controller->WinDecided();
}

}  // namespace levels
