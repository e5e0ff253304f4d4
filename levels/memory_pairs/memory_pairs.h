// The memory pairs level: every card shown for 3 s, then turn two at a time and find the six pairs before the
// countdown runs out.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class MemoryMatchCard;

class MemoryMatchController : public TrickLevel {
public:
    MemoryMatchController() : TrickLevel("MemoryMatchController") {}
    std::vector<engine::Ref<MemoryMatchCard>> cardObjects;  // in template order: card i pairs with card i + fronts
    std::vector<engine::Ref<engine::GameObject>> cardObjectsPos;
    std::vector<engine::SpritePtr> cardFronts;  // one per pair
    std::vector<engine::Ref<MemoryMatchCard>> cards;
    engine::Ref<MemoryMatchCard> firstCard, secondCard;
    bool canFlip = true;
    engine::Ref<engine::GameObject> firstCardMatchecPos, secondCardMatchedPos;
    int matchedCounter = 0;
    std::vector<engine::SpritePtr> deck;
    engine::Ref<engine::AudioSource> FlipSound, MatchSound, WrongSound;
    static constexpr int kPairs = 6;

    bool previewing() const { return previewing_; }
    void CardFlipped(MemoryMatchCard* card);
    void LevelCompleted() { Win(); }
    void LevelFailed();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    engine::Routine ShowAndHideCards();
    engine::Routine CheckMatch();
    void ToMatchedPlace(MemoryMatchCard* c, engine::GameObject* place);
    bool previewing_ = false;
};

class MemoryMatchCard : public engine::Behaviour {
public:
    engine::Ref<MemoryMatchController> _memoryMatchController;
    engine::SpritePtr cardBack, cardFront;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::SpriteRenderer> facePlate;  // the white card under the front picture
    bool isFlipped = false;
    static constexpr float kRestScale = 0.7f;

    void OnMouseDown() override;
    // The turn: flat, the other face, a little bounce back to the rest size.
    void FlipCard();
    void ResetCard();
    void SetOrder(int order);

private:
    void ShowFace(bool front);
};

}  // namespace levels
