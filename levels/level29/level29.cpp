// Level 29's scoops: selection, the jump swap and the judgement that waits 0.6 s after the last swap.
#include "levels/level29/level29.h"

#include "platform/audio/audio.h"
#include "platform/tween/tweens.h"
#include "shell/helpers.h"

using namespace engine;

namespace levels {

void Level29Order::OnLevelStart() {
    Arrays::Shuffle(posIndex);
    ices.clear();
    for (int i : posIndex) ices.push_back(icesSorted.at((size_t)i));
    SetStartOrder();
    Mark(nullptr);
}

void Level29Order::SetStartOrder() {
    std::vector<OrderPiece*> pieces;
    for (auto& i : ices) pieces.push_back(i.get());
    DealOrder(pieces, orders);
}

void Level29Order::Mark(Level29Icecream* ice) {
    if (!selectionMark) return;
    selectionMark->gameObject()->SetActive(ice != nullptr);
    if (ice) {
        Vector3 p = ice->transform()->position();
        selectionMark->set_position({p.x, selectionMark->position().y, selectionMark->position().z});
    }
}

void Level29Order::SendIce(Level29Icecream* ice) {
    if (selectedIces.empty()) {
        selectedIces.push_back(ice);
        PlayClip(source2.get(), tap, false, true);
        Mark(ice);
        DOPunchScale(ice->transform(), {0.12f, 0.12f, 0}, 0.25f, 6, 0.5f);
        return;
    }
    Level29Icecream* selected = selectedIces.front().get();
    if (selected == ice) return;
    // The next swap waits for the last one to land, so both scoops are read at their places; the selection stays.
    if (!gate_.open()) return;
    selectedIces.clear();
    Mark(nullptr);
    if (!selected) return;
    PlayClip(source1.get(), change, false, true);
    gate_.Swap(selected, ice);
    CancelInvoke();
    Ref<Level29Order> self = this;
    Invoke("CheckIces", 0.6f, [self] {
        if (self) self->CheckIces();
    });
}

void Level29Order::CheckIces() {
    if (decided()) return;
    for (auto& i : ices)
        if (!i->InOrder()) return;
    Debug::Log("Complete");
    StopAllIces();
    Win();
}

void Level29Order::StopAllIces() {
    for (auto& i : ices)
        if (i) i->allowInput = false;
    Mark(nullptr);
}

void Level29Order::LevelFail() {
    if (decided()) return;
    Debug::Log("Failed");
    StopAllIces();
    Lose();
}

}  // namespace levels
