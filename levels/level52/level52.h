// Level 52: swap butterfly halves until all six butterflies lie whole; a half let go on a half of its kind swaps places.
#pragma once
#include <array>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class Collider2D;
}  // namespace engine

namespace levels {

class Level52DragDrop;

class Level52 : public TrickLevel {
public:
    Level52() : TrickLevel("Level52") {}
    std::vector<engine::Ref<engine::GameObject>> TopParts, BottomParts;
    using Pair = std::array<engine::Ref<engine::GameObject>, 2>;
    Pair Pair1, Pair2, Pair3, Pair4, Pair5, Pair6;
    static constexpr float kTogether = 1.0f;

    void CheckPairsFunc();
    bool CheckCompletion() const;
    void LevelFailed() { Lose(); }
    // Switches the box colliders of one kind of half on or off.
    void SetColliders(const std::vector<engine::Ref<engine::GameObject>>& parts, bool on);

protected:
    void OnTimeUp() override { LevelFailed(); }
};

class Level52ButterflyPart : public engine::Behaviour {
public:
    enum class PartType { Top = 0, Bottom = 1 };
    int butterflyID = 0;
    bool isMatched = false;
    PartType partType = PartType::Top;
};

class Level52DragDrop : public engine::Behaviour {
public:
    engine::Ref<Level52> level52;
    engine::Vector3 startPosition{};
    engine::Vector3 offset{};
    bool isDragging = false;
    engine::Ref<engine::Transform> otherPartTransform;  // the same-kind half under this one
    engine::Ref<engine::GameObject> attachedPart;
    Level52ButterflyPart::PartType partType = Level52ButterflyPart::PartType::Top;
    engine::Ref<engine::AudioSource> PickSound, SwapSound;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void SwapPositions(Level52DragDrop* otherPart);
    // Draws the half at this order, its pictures keeping their stacking.
    void SetOrder(int order);

private:
    bool Held() const;
};

}  // namespace levels
