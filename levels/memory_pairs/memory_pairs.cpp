// The memory pairs: dealing, the preview, turning cards, comparing two and the matched cards' flight.
#include "levels/memory_pairs/memory_pairs.h"

#include "platform/audio/audio.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/state/game_manager.h"

using namespace engine;

namespace levels {

namespace {
// Runs the memory game from the deal to the win or loss. The deal leads into a preview coroutine
// that holds off taps; afterwards a tap turns a card and reports it to the controller, which
// compares the cards two at a time. The state that gates taps is shared: previewing_, canFlip and
// each card's isFlipped. Timings depend on the length of a turn, three steps of kTurn or 0.45 s,
// so changing it affects the waits as well.
constexpr float kTurn = 0.15f;  // each of the turn's three steps
}

void MemoryMatchController::OnLevelStart() {
    if (cardObjects.empty()) {
        Debug::LogError("No card objects assigned to the GameManager.");
        return;
    }
    // The fronts are laid down twice, so with six of them card 1 and card 7 both get front 1. More
    // cards than twice the fronts would make deck.at throw.
    deck = cardFronts;
    deck.insert(deck.end(), cardFronts.begin(), cardFronts.end());
    for (size_t i = 0; i < cardObjects.size(); ++i) {
        MemoryMatchCard* c = cardObjects[i].get();
        c->cardFront = deck.at(i);
        c->ResetCard();
        cards.push_back(c);
    }
    StartCoroutine(ShowAndHideCards());
}

Routine MemoryMatchController::ShowAndHideCards() {
    // No card turns during the preview, so none can be paired with itself across it.
    previewing_ = true;
    co_await Wait(0.5f);
    for (auto& c : cards) c->FlipCard();
    co_await Wait(3);
    for (auto& c : cards) c->FlipCard();
    // Lets the turn back finish before taps count, so a new turn cannot start on a card that is
    // still scaling.
    co_await Wait(3 * kTurn);
    previewing_ = false;
}

void MemoryMatchController::CardFlipped(MemoryMatchCard* card) {
    if (FlipSound) FlipSound->Play();
    if (!firstCard) {
        firstCard = card;
        return;
    }
    secondCard = card;
    StartCoroutine(CheckMatch());
}

void MemoryMatchController::ToMatchedPlace(MemoryMatchCard* c, GameObject* place) {
    Transform* t = c->transform();
    if (place) {
        DOLocalMove(t, place->transform()->localPosition(), 0.75f);
        DOScale(t, place->transform()->localScale(), 0.75f);
        DOLocalRotate(t, {0, 0, 180}, 0.75f);
    }
    // The second move ends later and so has the last word: the pair comes to rest at (0, 7, 0).
    DOLocalMove(t, {0, 7, 0}, 0.75f).SetDelay(0.1f);
}

Routine MemoryMatchController::CheckMatch() {
    canFlip = false;
    // Slightly longer than the 0.45 s turn, so the second card is fully shown before it turns back
    // or flies off.
    co_await Wait(0.5f);
    MemoryMatchCard *a = firstCard.get(), *b = secondCard.get();
    // Cleared before the result is handled, so the next tap starts a new pair.
    firstCard = nullptr;
    secondCard = nullptr;
    if (!a || !b) {
        canFlip = true;
        co_return;
    }
    // Both cards of a pair hold the same entry of cardFronts, so comparing the sprites is enough.
    if (a->cardFront == b->cardFront) {
        if (MatchSound) MatchSound->Play();
        a->SetOrder(1);
        b->SetOrder(1);
        // Out of play: a pair flying over the grid must not take the taps meant for the cards below.
        for (MemoryMatchCard* c : {a, b})
            if (auto* col = c->GetComponent<Collider2D>()) col->set_enabled(false);
        ToMatchedPlace(a, firstCardMatchecPos.get());
        ToMatchedPlace(b, secondCardMatchedPos.get());
        canFlip = true;
        ++matchedCounter;
        // Cards can still be matched after a loss, so the counter may reach six then; the flag
        // check keeps that from winning.
        if (matchedCounter == kPairs && !GameManager::Instance().IsLevelFailed) LevelCompleted();
    } else {
        a->FlipCard();
        b->FlipCard();
        canFlip = true;
        if (WrongSound) WrongSound->Play();
    }
}

void MemoryMatchController::LevelFailed() {
    LossSteps s;
    s.delay = 1;
    s.method = "LevelFailedWait";
    Lose(s);
}

void MemoryMatchCard::OnMouseDown() {
    // The isFlipped check also stops a face-up card from being paired with itself.
    if (GameManager::Instance().isUIPanelOn || isFlipped || !_memoryMatchController) return;
    MemoryMatchController* m = _memoryMatchController.get();
    if (!m->canFlip || m->previewing()) return;
    FlipCard();
    m->CardFlipped(this);
}

void MemoryMatchCard::FlipCard() {
    isFlipped = !isFlipped;
    Debug::Log("Flip Sound Here");
    Transform* t = transform();
    Ref<MemoryMatchCard> self = this;
    // Fixed at the start of this turn, because the face is swapped later, when the card is at zero
    // width. The width goes 0.7, 0, 0.85, 0.7.
    bool front = isFlipped;
    DOScale(t, {0, 1, 0.9f}, kTurn).SetEase(Ease::Linear).OnComplete([self, front] {
        if (!self) return;
        self->ShowFace(front);
        DOScale(self->transform(), {0.85f, 0.85f, 0.7f}, kTurn).SetEase(Ease::Linear).OnComplete([self] {
            if (self) DOScale(self->transform(), {kRestScale, kRestScale, kRestScale}, kTurn).SetEase(Ease::Linear);
        });
    });
}

void MemoryMatchCard::ResetCard() {
    isFlipped = false;
    ShowFace(false);
}

void MemoryMatchCard::ShowFace(bool front) {
    if (_spriteRenderer) _spriteRenderer->set_sprite(front ? cardFront : cardBack);
    // The plate shows only behind a front picture; the back brings its own background.
    if (facePlate) facePlate->set_enabled(front);
}

void MemoryMatchCard::SetOrder(int order) {
    // Order 0 gives plate 0 and picture 1, order 1 gives 2 and 3, so a matched card lies wholly
    // above the resting ones.
    if (facePlate) facePlate->sortingOrder = order * 2;
    if (_spriteRenderer) _spriteRenderer->sortingOrder = order * 2 + 1;
}

}  // namespace levels
