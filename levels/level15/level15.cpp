// Level 15's spoon drag, the strawberry's break and the countdown that wins.
#include "levels/level15/level15.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/helpers.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

void Level15::OnLevelStart() {
    if (!Strawbery) {
        Debug::LogError("Level15: no strawberry on the template");
        return;
    }
    berrySprite_ = Strawbery->GetComponent<SpriteRenderer>();
    berryBody_ = Strawbery->GetComponent<Rigidbody2D>();
}

void Level15::Update() {
    TrickLevel::Update();
    // A panel (or the win) freezes and hides the strawberry; it falls again when the panel closes.
    GameManager& gm = GameManager::Instance();
    bool hold = gm.isUIPanelOn || gm.IsLevelCompleted;
    if (berrySprite_) berrySprite_->set_enabled(!hold);
    if (berryBody_) {
        RigidbodyType2D want = hold ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic;
        if (berryBody_->bodyType() != want) berryBody_->set_bodyType(want);
    }
}

void Level15::StrawberyBreak() {
    // A touch after the result (the win freezes the strawberry where it is) changes nothing.
    if (!Decide()) return;
    if (Spoon) Spoon->SetActive(false);
    if (Strawbery) Strawbery->SetActive(false);
    if (BrokenStrawbery) {
        if (Strawbery) BrokenStrawbery->transform()->set_position(Strawbery->transform()->position());
        BrokenStrawbery->SetActive(true);
    }
    if (BreakSound) BreakSound->Play();
    Ref<Level15> self = this;
    Invoke("LevelFailed", 1, [self] {
        if (self) self->LevelFailed();
    });
}

void Level15::LevelFailed() {
    Debug::Log("Level Failed");
    LoseDecided();
}

void Level15::LevelCompleted() {
    if (!Decide()) return;
    if (berryBody_) berryBody_->set_bodyType(RigidbodyType2D::Static);
    Debug::Log("Level Completed");
    WinDecided();
}

void SpoonDragLevel15::OnMouseDown() {
    if (EndGuard() || !rb) return;
    isDragging = true;
    Vector3 w = PointerWorld(), p = transform()->position();
    offset = {p.x - w.x, p.y - w.y};
    rb->set_constraints(rb->constraints() & RigidbodyConstraints2D::FreezeRotation);
}

void SpoonDragLevel15::OnMouseDrag() {
    if (EndGuard() || !isDragging || !rb) return;
    Vector3 w = PointerWorld();
    rb->MovePosition({w.x + offset.x, w.y + offset.y});
}

void SpoonDragLevel15::OnMouseUp() {
    if (EndGuard()) return;
    isDragging = false;
    // It stays where it was let go.
    if (rb) {
        rb->set_constraints(RigidbodyConstraints2D::FreezeAll);
        rb->set_velocity({0, 0});
    }
}

void StrawberyLevel15::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !targetHitObj || other->gameObject() != targetHitObj.get()) return;
    if (level15) level15->StrawberyBreak();
}

}  // namespace levels
