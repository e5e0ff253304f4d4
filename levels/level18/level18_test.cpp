// Level 18 through taps: the win, a wrong flavour, the countdown, flavour 0 before any choice, the order card's fade.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level18/level18.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"
#include "shell/ui_manager.h"

using namespace engine;
using levels::Level18Fruit;
using levels::Level18Ice;
using levels::Level18Manager;
using levels::testing::LevelWorld;

namespace {

// Plays the level by tapping the objects the template built, found by name or through the
// manager's list. Fill is the basic move: it taps a flavour and then a cone, in that order,
// because a cone takes whatever flavour is current at that moment. FillRight and WrongFlavour read
// the cone's own target, so the tests hold for any order of cones. Results are read twice where
// timing matters: at once from flags, and after a wait from the panel and the counters.
struct Run18 : LevelWorld {
    Level18Manager* m = nullptr;
    Run18() : LevelWorld("Level18Manager") { m = Context::get().FindObjectOfType<Level18Manager>(); }
    // Objects are named from 1 and flavours numbered from 0, so flavour 2 is "Flavour3".
    GameObject* Flavour(int i) { return m->transform()->Find("Flavour" + std::to_string(i + 1))->gameObject(); }
    Level18Ice* Ice(int i) { return m->ices.at((size_t)i).get(); }
    void Fill(int i, int flavour) {
        Tap(Flavour(flavour));
        Tap(Ice(i)->gameObject());
    }
    void FillRight(int i) { Fill(i, Ice(i)->targetIndex); }
    // The next flavour, wrapping round: with four of them, target 3 gives 0. It differs from the
    // target as long as there are at least two.
    int WrongFlavour(int i) { return (Ice(i)->targetIndex + 1) % (int)m->iceSprites.size(); }
};

TEST(Level18, EveryConeWithItsFlavourWinsOnceAtTheLastTap) {
    Run18 r;
    ASSERT_NE(r.m, nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
    EXPECT_EQ(r.w.timerText(), "00:29");
    for (int i = 0; i < 4; ++i) {
        // Checked before every fill, so the win can't come earlier than the fourth cone.
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted) << i;
        r.FillRight(i);
        EXPECT_TRUE(r.Ice(i)->isDone);
        EXPECT_EQ(r.Ice(i)->iceCream->sprite, r.m->iceSprites.at((size_t)r.Ice(i)->targetIndex));
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.Ice(i)->noInput);
    // The clock's end must add no loss to a level already won.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_EQ(EventsManager::gameName, GameName::Fruit_Fun);
    EXPECT_EQ(EventsManager::gameType, GameType::Casual);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Level);
}

TEST(Level18, AWrongFlavourGreysTheLevelAndFailsAfterItsDelay) {
    Run18 r;
    r.FillRight(0);
    // In the template cone 1 wants flavour 0, so it is given 1.
    r.Fill(1, r.WrongFlavour(1));
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_TRUE(UIManager::instance->WrongSound->isPlaying());
    for (auto& sr : r.m->SpritesToChangeColor) EXPECT_EQ(sr->color, r.m->GrayColor);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.Ice(i)->noInput);
    // The loss is decided already, but its delay is 1.5 s, so after 1.0 s no panel may show.
    r.w.Step(1.0f);
    EXPECT_EQ(r.w.panel(), "none");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    // The rest can no longer be filled.
    r.FillRight(2);
    // The cone was frozen by the loss, so even its right flavour leaves it undone.
    EXPECT_FALSE(r.Ice(2)->isDone);
}

TEST(Level18, ADoneConeTappedAgainWithAnotherFlavourLoses) {
    Run18 r;
    r.FillRight(0);
    // Being done doesn't protect a cone: it wanted 2 and now gets 3.
    r.Fill(0, r.WrongFlavour(0));
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level18, TheCountdownLosesOnceWithoutGreying) {
    Run18 r;
    r.FillRight(0);
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// The wrong tap 1 s before the zero: the zero finds the loss decided and adds nothing.
TEST(Level18, AWrongTapJustBeforeTheZeroFailsOnce) {
    Run18 r;
    FailTimer::inst->time = 1.0f;
    r.Fill(0, r.WrongFlavour(0));
    // Covers both the 1.5 s delay of the loss and the moment the clock would have reached zero.
    r.w.Step(3);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // Time left over shows that the wrong tap stopped the clock.
    EXPECT_GT(FailTimer::inst->time, 0);
}

TEST(Level18, AConeTappedBeforeAnyChoiceTakesFlavourZero) {
    Run18 r;
    int zero = -1;
    // Looks the cone up by its target instead of relying on its position; in the template it is
    // index 1.
    for (int i = 0; i < 4; ++i)
        if (r.Ice(i)->targetIndex == 0) zero = i;
    ASSERT_GE(zero, 0) << "the template has no cone that wants flavour 0";
    r.Tap(r.Ice(zero)->gameObject());
    // No flavour was tapped: the manager's choice starts at 0, while a cone's appliedIndex starts
    // at -1.
    EXPECT_EQ(r.Ice(zero)->appliedIndex, 0);
    EXPECT_TRUE(r.Ice(zero)->isDone);
    EXPECT_FALSE(r.m->decided());
}

TEST(Level18, TheOrderCardFadesAfterTheSecondConeTap) {
    Run18 r;
    r.FillRight(0);
    // Longer than the 1 s fade, so a fade begun by the first tap would have finished by now.
    r.w.Step(1.2f);
    for (auto& sr : r.m->target_rend) EXPECT_GT(sr->color.a, 0.9f);
    r.FillRight(1);
    r.w.Step(1.2f);
    // Same wait after the second tap, and now every part of the card has to be gone, not just its
    // background.
    for (auto& sr : r.m->target_rend) EXPECT_LT(sr->color.a, 0.01f);
    EXPECT_TRUE(r.m->isDoneTarget);
}

TEST(Level18, ChoosingAFlavourMovesTheMarkAndHoldsWhileAPanelIsUp) {
    Run18 r;
    r.Tap(r.Flavour(2));
    EXPECT_EQ(r.m->currentIndex, 2);
    EXPECT_NEAR(r.m->selectionMark->position().x, r.Flavour(2)->transform()->position().x, 1e-4);
    // Set by hand, with no panel opened, to test the guard in both tap handlers.
    GameManager::Instance().isUIPanelOn = true;
    r.Tap(r.Flavour(1));
    r.Tap(r.Ice(0)->gameObject());
    EXPECT_EQ(r.m->currentIndex, 2);
    // Still the starting value, so the tap never reached the cone.
    EXPECT_EQ(r.Ice(0)->appliedIndex, -1);
}

}  // namespace
