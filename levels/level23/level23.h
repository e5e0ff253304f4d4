// Level 23: each item onto its own holder; an item let go on another holder loses.
#pragma once
#include <vector>

#include "levels/outline/outline_piece.h"

namespace levels {

class Level23 : public OutlineLevel {
public:
    Level23() : OutlineLevel("Level23", 6) {}
    engine::Color GrayColor = engine::Color::gray();
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    void LevelFailed() override;
    // The loss steps once the loss is decided: grey, the wrong sound, the flag, the panel after 1 s.
    void FailSteps();
};

// Marks a holder.
class Level23Holder : public engine::Behaviour {};

class Level23DragDrop : public OutlinePiece {
public:
    engine::Ref<engine::GameObject> collisionObj;  // the wrong holder under the item
    static int counter;
    int& Counter() override { return counter; }
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

protected:
    void Release() override;

private:
    Level23* level23() const;
    void SetBox(bool on);
};

}  // namespace levels
