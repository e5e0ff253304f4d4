// The tap-two-to-swap mechanic of the order levels: pieces with a slot and a dealt order value, dealing, and the
// jump swap that reports when both pieces have landed.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace levels {

// An order value with its picture: the slot number at which the picture belongs.
struct OrderSprite {
    int order = 0;
    engine::SpritePtr sprite;
};

class OrderPiece : public engine::Behaviour {
public:
    int index = 0;        // the slot the piece stands in; exchanged on every swap
    int orderIndex = 0;   // the order value of the picture it shows
    bool allowInput = true;
    engine::Ref<engine::SpriteRenderer> picture;  // shows the dealt picture

    bool InOrder() const { return index == orderIndex; }
    void OnMouseDown() override;

protected:
    // The tap, once the piece takes input.
    virtual void Send() = 0;
};

// For each piece in turn, one of the remaining entries chosen uniformly: its order value and its picture.
void DealOrder(const std::vector<OrderPiece*>& pieces, std::vector<OrderSprite> entries);

// Exchanges the two pieces' slots and jumps each to the other's place (height 1, 0.5 s); landed runs once both are down.
void JumpSwap(OrderPiece* a, OrderPiece* b, std::function<void()> landed);

// Keeps the taps of a level out while a swap is in the air, so the next swap reads pieces at rest.
class SwapGate {
public:
    bool open() const { return !*inAir_; }
    void Swap(OrderPiece* a, OrderPiece* b);

private:
    std::shared_ptr<bool> inAir_ = std::make_shared<bool>(false);
};

}  // namespace levels
