// The memory pairs through taps: the preview refusing taps, six pairs winning, a wrong pair turned back, a third card
// refused, the countdown's loss that a late sixth pair does not overturn, and a template without cards.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/memory_pairs/memory_pairs.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::MemoryMatchCard;
using levels::MemoryMatchController;
using levels::testing::LevelWorld;

namespace {

// Plays the memory level through taps on the card objects and stepped time, checking the
// controller's counters, the cards' faces and the final panel. Card numbers follow template order,
// so card i pairs with card i + 6. The tests first wait for the preview to end, except where the
// preview itself is tested. Steps are chosen around the game's own waits: 0.5 s before two cards
// are compared and 0.45 s for a turn.
struct RunMemory : LevelWorld {
    MemoryMatchController* m = nullptr;
    RunMemory() : LevelWorld("MemoryMatchController") { m = Context::get().FindObjectOfType<MemoryMatchController>(); }
    MemoryMatchCard* Card(int i) { return m->cardObjects.at((size_t)i).get(); }
    // The preview lasts about 0.5 + 3 + 0.45 = 3.95 s, so the limit of 5 leaves room.
    void PastPreview() { ASSERT_TRUE(w.RunUntil([&] { return !m->previewing(); }, 5)); }
    void Pair(int a, int b) {
        Tap(Card(a)->gameObject());
        Tap(Card(b)->gameObject());
        // Outlasts the 0.5 s wait before the comparison, so the result is in when this returns.
        w.Step(0.6f);
    }
};

TEST(MemoryPairs, ThePreviewShowsEveryCardAndRefusesTaps) {
    RunMemory r;
    ASSERT_NE(r.m, nullptr);
    r.Tap(r.Card(0)->gameObject());  // before the cards turn up
    EXPECT_FALSE(r.m->firstCard);
    // Cards turn at 0.5 s and swap faces 0.15 s later, so by 0.8 s the fronts are visible.
    r.w.Step(0.8f);
    for (auto& c : r.m->cards) EXPECT_TRUE(c->isFlipped);
    EXPECT_EQ(r.Card(0)->_spriteRenderer->sprite, r.Card(0)->cardFront);
    // About 3.7 s in: the turn back began at 3.5, but the preview ends near 3.95. The next tap is
    // thus refused although the card already counts as face down.
    r.w.Step(2.9f);  // the cards are turning back
    for (auto& c : r.m->cards) EXPECT_FALSE(c->isFlipped);
    r.Tap(r.Card(6)->gameObject());
    EXPECT_FALSE(r.m->firstCard);
    EXPECT_FALSE(r.Card(6)->isFlipped);
    r.PastPreview();
    for (auto& c : r.m->cards) EXPECT_EQ(c->_spriteRenderer->sprite, c->cardBack);
    r.Tap(r.Card(6)->gameObject());
    EXPECT_EQ(r.m->firstCard.get(), r.Card(6));
}

TEST(MemoryPairs, SixPairsWinOnceAndTheMatchedCardsFlyToTheTop) {
    RunMemory r;
    r.PastPreview();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted) << i;
        r.Pair(i, i + 6);
        EXPECT_EQ(r.m->matchedCounter, i + 1);
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(r.m->countdownRunning());
    // The flight to the top ends 0.1 + 0.75 = 0.85 s after the match.
    r.w.Step(1);
    for (int i : {0, 6, 5, 11}) {
        Vector3 p = r.Card(i)->transform()->localPosition();
        EXPECT_LT((p - Vector3{0, 7, 0}).magnitude(), 1e-3f) << i;
        EXPECT_NEAR(r.Card(i)->transform()->localScale().x, 0.3f, 1e-3f);
    }
    // Lets the countdown's time pass after the win, to show that no loss follows.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(MemoryPairs, AWrongPairTurnsBackAndAThirdCardWaits) {
    RunMemory r;
    r.PastPreview();
    r.Tap(r.Card(0)->gameObject());
    r.Tap(r.Card(0)->gameObject());  // face up: no second turn
    EXPECT_FALSE(r.m->secondCard);
    r.Tap(r.Card(1)->gameObject());
    r.Tap(r.Card(2)->gameObject());  // while two are compared
    EXPECT_FALSE(r.Card(2)->isFlipped);
    // Stops as soon as the cards begin to turn back, while the wrong sound is still playing.
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.Card(1)->isFlipped; }, 1));
    EXPECT_TRUE(r.m->WrongSound->isPlaying());
    // isFlipped changes at once but the sprite only halfway through the turn, so the check for the
    // back needs this step.
    r.w.Step(0.5f);
    for (int i : {0, 1, 2}) EXPECT_FALSE(r.Card(i)->isFlipped) << i;
    EXPECT_EQ(r.Card(0)->_spriteRenderer->sprite, r.Card(0)->cardBack);
    EXPECT_TRUE(r.m->canFlip);
    EXPECT_EQ(r.m->matchedCounter, 0);
}

TEST(MemoryPairs, TheCountdownLosesAndALateSixthPairDoesNotWin) {
    RunMemory r;
    r.PastPreview();
    for (int i = 0; i < 5; ++i) r.Pair(i, i + 6);
    r.m->TimeLeft = 0.2f;
    r.w.Step(0.3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.timerText(), "00:00");
    r.Pair(5, 11);  // cards still turn after the loss
    // The sixth pair is counted, yet the loss stands.
    EXPECT_EQ(r.m->matchedCounter, 6);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// Registers a level with a bare controller, whose cardObjects list stays empty.
void AddNoCards(Registry& r) {
    r.Add("gameLevels/MemoryNoCards", [](Transform* parent) {
        GameObject* root = GameObject::Create("MemoryNoCards", parent);
        root->AddComponent<MemoryMatchController>();
        return root;
    });
}

TEST(MemoryPairs, NoCardsLogsTheErrorAndTheCountdownStillLoses) {
    engine::testing::ShellWorld w({&levels::register_templates, &AddNoCards});
    // Announced before the start, since the error is logged while the level starts.
    w.world().ExpectErrors(1);
    w.SetMenu({engine::testing::ShellWorld::Row("MemoryNoCards", 0)});
    w.Start("MemoryNoCards");
    EXPECT_TRUE(w.world().Logged("No card objects assigned to the GameManager."));
    // Long enough for the countdown and the one-second delay that LevelFailed asks for.
    w.Step(33);
    EXPECT_EQ(w.panel(), "fail");
}

}  // namespace
