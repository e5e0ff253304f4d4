// Dealing and swapping the order pieces.
#include "levels/swap_order/order_swap.h"

#include <memory>

#include "platform/core/random.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

// Handles the tap on a piece, the random deal and the swap in the air. SwapGate shuts before the
// jumps start and opens when both have landed; Swap does not test the gate itself, so callers
// check open() first.
void OrderPiece::OnMouseDown() {
    if (!allowInput || GameManager::Instance().isUIPanelOn) return;
    Send();
}

void DealOrder(const std::vector<OrderPiece*>& pieces, std::vector<OrderSprite> entries) {
    for (OrderPiece* p : pieces) {
        if (entries.empty()) {
            Debug::LogError(p->gameObject()->name() + ": no order value left to deal");
            return;
        }
        int k = Random::Range(0, (int)entries.size());
        p->orderIndex = entries[(size_t)k].order;
        if (p->picture) p->picture->set_sprite(entries[(size_t)k].sprite);
        // The list is a copy, so removing the drawn entry deals it only once and leaves the
        // caller's list whole.
        entries.erase(entries.begin() + k);
    }
}

void JumpSwap(OrderPiece* a, OrderPiece* b, std::function<void()> landed) {
    // The slots change hands at once, so InOrder already answers for the new places during the
    // jump.
    std::swap(a->index, b->index);
    Vector3 pa = a->transform()->position(), pb = b->transform()->position();
    // Shared by both callbacks, so whichever jump ends last calls landed.
    auto left = std::make_shared<int>(2);
    auto one = [left, landed] {
        if (--*left == 0 && landed) landed();
    };
    DOJump(a->transform(), pb, 1, 1, 0.5f).OnComplete(one);
    DOJump(b->transform(), pa, 1, 1, 0.5f).OnComplete(one);
}

void SwapGate::Swap(OrderPiece* a, OrderPiece* b) {
    *inAir_ = true;
    JumpSwap(a, b, [inAir = inAir_] { *inAir = false; });
}

}  // namespace levels
