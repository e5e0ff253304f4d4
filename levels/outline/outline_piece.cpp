// The outline piece: grab offset, follow, trigger contact with its own outline, snap or the off-outline rule.
#include "levels/outline/outline_piece.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace levels {

// The first result stands: once the level is decided, a later completion or time-out does nothing,
// so a win and a loss cannot both be shown.
void OutlineLevel::LevelCompleted() {
    if (decided()) return;
    if (logsResults) Debug::Log("Level Completed");
    Win();
}

void OutlineLevel::LevelFailed() {
    if (decided()) return;
    if (logsResults) Debug::Log("Level Failed");
    Lose();
}

// The home is kept in local space because the return tween moves the local position. The counter
// is shared by the whole class, so each piece clears what an earlier run left; a piece started
// after a placement would wipe that count.
void OutlinePiece::Start() {
    initialPosition = transform()->localPosition();
    Counter() = 0;
}

bool OutlinePiece::Held() const { return level->Blocked(); }

SpriteRenderer* OutlinePiece::Renderer() const { return GetComponent<SpriteRenderer>(); }

void OutlinePiece::SetOrder(int order) {
    if (SpriteRenderer* r = Renderer()) r->sortingOrder = order;
}

void OutlinePiece::OnMouseDown() {
    if (!canDrag || Held()) return;
    isDragging = true;
    mousePosition_1 = PointerWorld();
    // Keeps the grabbed point under the pointer: a piece at x 2 pressed at 2.5 gets offset -0.5,
    // so a pointer at 4 puts it at 3.5.
    offset = transform()->position() - mousePosition_1;
    SetOrder(10);
}

void OutlinePiece::OnMouseDrag() {
    if (!isDragging || Held()) return;
    Vector3 p = PointerWorld() + offset;
    // The box applies only when all four markers are set. Left must not exceed right, nor bottom
    // exceed top, as std::clamp requires.
    if (LeftBound && RighttBound && TopBound && BottomBound) {
        p.x = std::clamp(p.x, LeftBound->position().x, RighttBound->position().x);
        p.y = std::clamp(p.y, BottomBound->position().y, TopBound->position().y);
        p.z = 0;
    }
    transform()->set_position(p);
}

void OutlinePiece::OnMouseUp() {
    // A press that started no drag (a piece on its way back) releases nothing.
    if (!isDragging) return;
    Release();
}

bool OutlinePiece::IsOwnOutline(Collider2D* other) const { return other && other->gameObject() == shadowObject.get(); }

void OutlinePiece::OnTriggerEnter2D(Collider2D* other) {
    if (IsOwnOutline(other)) isOverShadow = true;
}
void OutlinePiece::OnTriggerExit2D(Collider2D* other) {
    if (IsOwnOutline(other)) isOverShadow = false;
}

void OutlinePiece::Release() {
    if (Held()) return;
    isDragging = false;
    // Locked before either branch: a placed piece stays locked, while the off-outline rule unlocks
    // it at once or on arrival.
    canDrag = false;
    if (isOverShadow) Place();
    else OffOutlineRule();
}

void OutlinePiece::OffOutlineRule() {
    switch (offOutline) {
        case OffOutline::ReturnHome: {
            // The callback runs 0.2 s later, so it checks that the piece still exists before
            // touching it.
            Ref<OutlinePiece> self = this;
            DOLocalMove(transform(), initialPosition, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
                if (!self) return;
                self->SetOrder(5);
                self->canDrag = true;
            });
            break;
        }
        case OffOutline::StayOrder5:
            SetOrder(5);
            canDrag = true;
            break;
        case OffOutline::StayOrder10: canDrag = true; break;
    }
}

void OutlinePiece::Place() {
    SetOrder(1);
    Transform* outline = shadowObject->transform();
    SnapOnto(outline);
    SwitchOffColliders();
    if (DropSound) DropSound->Play();
    // Counting comes last because it may complete the level.
    Count();
}

// Copies the outline's local values, so the two line up only if their parents share the same
// transform.
void OutlinePiece::SnapOnto(Transform* outline) {
    DOLocalRotateQuaternion(transform(), outline->localRotation(), 0.2f).SetEase(Ease::Linear);
    DOLocalMove(transform(), outline->localPosition(), 0.2f).SetEase(Ease::Linear);
}

void OutlinePiece::SwitchOffColliders() {
    BoxCollider2D* outlineBox = shadowObject->GetComponent<BoxCollider2D>();
    // Checked before anything is switched off, so a throw leaves all colliders as they were.
    if (!outlineBox) throw MissingObject(shadowObject->name() + " has no box collider");
    for (Collider2D* c : GetComponents<Collider2D>()) c->set_enabled(false);
    outlineBox->set_enabled(false);
}

void OutlinePiece::SwitchOffBoxOrPolygon() {
    auto pick = [](GameObject* go) -> Collider2D* {
        if (auto* b = go->GetComponent<BoxCollider2D>()) return b;
        return go->GetComponent<PolygonCollider2D>();
    };
    Collider2D* own = pick(gameObject());
    Collider2D* outline = pick(shadowObject.operator->());
    if (!own || !outline) throw MissingObject(gameObject()->name() + ": no box or polygon collider to switch off");
    own->set_enabled(false);
    outline->set_enabled(false);
}

void OutlinePiece::Count() {
    int& n = Counter();
    ++n;
    // Equality makes the win fire on the exact placement: with six to win, on the sixth.
    if (n == level->piecesToWin) level->LevelCompleted();
}

}  // namespace levels
