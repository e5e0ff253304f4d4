// Level 52's halves: grab, follow, swap with a half of the same kind or go back, then the six pairs are tested.
#include "levels/level52/level52.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;

namespace levels {

using PartType = Level52ButterflyPart::PartType;

// Empty references and objects without a box collider are skipped, so a list may have gaps.
void Level52::SetColliders(const std::vector<Ref<GameObject>>& parts, bool on) {
    for (auto& p : parts)
        if (p)
            if (auto* c = p->GetComponent<BoxCollider2D>()) c->set_enabled(on);
}

bool Level52::CheckCompletion() const {
    // Only x and y are compared, since the lower halves lie 0.1 deeper. A matched pair is 0 apart,
    // while neighbouring places are at least 4.6 apart, so the limit of 1 cannot take in a
    // neighbour.
    for (const Pair* p : {&Pair1, &Pair2, &Pair3, &Pair4, &Pair5, &Pair6}) {
        Vector3 a = (*p)[0]->transform()->position(), b = (*p)[1]->transform()->position();
        if (Vector2(a.x - b.x, a.y - b.y).magnitude() > kTogether) return false;
    }
    return true;
}

void Level52::CheckPairsFunc() {
    // Runs after each release; the decided test keeps a finished level from being won a second
    // time.
    if (decided() || !CheckCompletion()) return;
    Win(0.5f, "LevelCompleted");
}

bool Level52DragDrop::Held() const { return !level52 || level52->Blocked(); }

void Level52DragDrop::SetOrder(int order) {
    // The half's pictures keep their stacking, one step apart in child order.
    int i = 0;
    // Each order step spans four pictures. An upper half at 0 takes 0 to 3, a lower half at -1
    // takes -4 to -2, and a dragged one at 10 starts at 40, above both. A fifth picture would run
    // into the next step.
    for (SpriteRenderer* r : GetComponentsInChildren<SpriteRenderer>()) r->sortingOrder = order * 4 + i++;
}

void Level52DragDrop::OnMouseDown() {
    if (Held()) return;
    isDragging = true;
    startPosition = transform()->position();
    // Keeps the grabbed spot under the pointer, so the half does not jump to centre itself there.
    offset = startPosition - PointerWorld();
    // Only halves of the same kind can be swapped with, so the others stop touching.
    level52->SetColliders(partType == PartType::Top ? level52->BottomParts : level52->TopParts, false);
    SetOrder(10);
    if (PickSound) PickSound->Play();
}

void Level52DragDrop::OnMouseDrag() {
    if (Held() || !isDragging) return;
    Vector3 p = PointerWorld() + offset;
    // Depth comes from the start position, because the pointer should move the half only across
    // the screen.
    transform()->set_position({p.x, p.y, startPosition.z});
}

void Level52DragDrop::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    auto* o = other->GetComponent<Level52DragDrop>();
    if (o && o->partType == partType) otherPartTransform = o->transform();
}

void Level52DragDrop::OnTriggerExit2D(Collider2D* other) {
    if (other && other->GetComponent<Level52DragDrop>()) otherPartTransform = nullptr;
}

void Level52DragDrop::OnMouseUp() {
    if (Held() || !isDragging) return;
    isDragging = false;
    Level52DragDrop* other = otherPartTransform ? otherPartTransform->GetComponent<Level52DragDrop>() : nullptr;
    if (other && other->partType == partType) SwapPositions(other);
    else transform()->set_position(startPosition);
    otherPartTransform = nullptr;
    // Picking up switched one kind off; switching both on avoids having to know which.
    level52->SetColliders(level52->TopParts, true);
    level52->SetColliders(level52->BottomParts, true);
    level52->CheckPairsFunc();
    SetOrder(partType == PartType::Top ? 0 : -1);
}

void Level52DragDrop::SwapPositions(Level52DragDrop* otherPart) {
    std::swap(attachedPart, otherPart->attachedPart);
    // The other half's place must be read before it is moved. It goes to where this one was picked
    // up, not to where it was dropped.
    Vector3 there = otherPart->transform()->position();
    otherPart->transform()->set_position(startPosition);
    transform()->set_position(there);
    if (SwapSound) SwapSound->Play();
}

}  // namespace levels
