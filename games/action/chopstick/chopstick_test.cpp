// Chopstick drop through taps: ten timed catches win, the countdown fails, late catches don't count, and
// the supply of chopsticks goes on whatever happens to the bottle that caught the last.
#include "games/action/chopstick/chopstick.h"

#include <gtest/gtest.h>

#include "games/action/chopstick/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

const Vector2 kFree{540, 1000};

struct ChopRun {
    ShellWorld sw{{chopstick::register_templates}};
    ChopstickGameController* game = nullptr;
    ChopRun() {
        sw.SetMenu({ShellWorld::Row("ChopstickGameController", 0)});
        sw.Start("ChopstickGameController");
        sw.Frames(3);
        game = FindObjectOfType<ChopstickGameController>();
    }
    void Begin() {
        ASSERT_TRUE(sw.RunUntil([&] { return Hanging() != nullptr; }, 1));
        sw.Tap(kFree);
        ASSERT_TRUE(game->isGameStart);
        ASSERT_FALSE(game->start_Screen->activeSelf());
        // The tap that starts play drops nothing.
        ASSERT_TRUE(Hanging());
    }
    Chopstick* Hanging() const {
        for (auto* c : FindObjectsOfType<Chopstick>())
            if (c->isMovedToPos && !c->ispressed) return c;
        return nullptr;
    }
    // A bottle about to pass under the chopstick, so that a drop now falls into its mouth.
    bool BottleComing() const {
        for (auto* b : FindObjectsOfType<Bottle>()) {
            float x = b->transform()->position().x;
            if (x > -1.25f && x < -0.85f) return true;
        }
        return false;
    }
    // Drops at the right moment and waits for the catch.
    bool Catch() {
        int before = game->ChopstickDropCount;
        if (!sw.RunUntil([&] { return Hanging() && BottleComing(); }, 8)) return false;
        sw.Tap(kFree);
        return sw.RunUntil([&] { return game->ChopstickDropCount > before || Held(); }, 2) &&
               game->ChopstickDropCount == before + 1;
    }
    static bool Held() {
        return GameManager::Instance().IsLevelCompleted || GameManager::Instance().IsLevelFailed;
    }
};

}  // namespace

TEST(ChopstickDrop, TenTimedCatchesWin) {
    ChopRun r;
    EXPECT_EQ(r.game->dropCountTxt->text(), "0/10");
    EXPECT_EQ(r.sw.timerText(), "00:40");
    // Bottles slide and the chopstick hangs before the first tap, but nothing drops and time stands.
    r.sw.Step(1.0f);
    ASSERT_TRUE(r.Hanging());
    EXPECT_EQ(r.sw.timerText(), "00:40");
    r.Begin();
    for (int i = 1; i <= 9; ++i) {
        ASSERT_TRUE(r.Catch()) << "catch " << i;
        EXPECT_EQ(r.game->dropCountTxt->text(), std::to_string(i) + "/10");
        EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    }
    ASSERT_TRUE(r.Catch());
    EXPECT_EQ(r.game->dropCountTxt->text(), "10/10");
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_TRUE(r.game->isStopSpawn);
    EXPECT_FALSE(r.game->camera_btn->activeSelf());
    // An eleventh catch after the win counts nothing.
    r.game->CheckTheLvlComplete();
    EXPECT_EQ(r.game->ChopstickDropCount, 10);
    r.sw.Step(0.8f);
    EXPECT_EQ(r.sw.panel(), "none");
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 2.5f));
}

TEST(ChopstickDrop, TheCountdownRunningOutFailsAndLateCatchesDontCount) {
    ChopRun r;
    r.game->game_time = 1.0f;
    r.Begin();
    // A drop that misses every bottle costs nothing but time.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Hanging() && !r.BottleComing(); }, 2));
    r.sw.Tap(kFree);
    EXPECT_EQ(r.game->ChopstickDropCount, 0);
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 2));
    EXPECT_EQ(r.sw.timerText(), "00:00");
    EXPECT_FALSE(r.game->isGameStart);
    r.game->CheckTheLvlComplete();
    EXPECT_EQ(r.game->ChopstickDropCount, 0);
    EXPECT_EQ(r.game->dropCountTxt->text(), "0/10");
    r.sw.Step(0.8f);
    EXPECT_EQ(r.sw.panel(), "none");
    EXPECT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 2.5f));
}

TEST(ChopstickDrop, TheNextChopstickComesEvenWhenItsBottleLeavesAtOnceAndReleasedOnesHangAgain) {
    ChopRun r;
    r.Begin();
    ASSERT_TRUE(r.Catch());
    Chopstick* caught = nullptr;
    for (auto* c : FindObjectsOfType<Chopstick>())
        if (c->ishitted) caught = c;
    ASSERT_TRUE(caught);
    ASSERT_TRUE(caught->_child && caught->_child->_bottle);
    Bottle* bottle = caught->_child->_bottle.get();
    ASSERT_EQ(bottle->chopstick.size(), 1u);
    // A tap before the next chopstick has come drops nothing.
    r.sw.Tap(kFree);
    // The bottle ends its slide within the wait for the next chopstick.
    bottle->End();
    EXPECT_FALSE(caught->gameObject()->activeSelf());
    EXPECT_TRUE(bottle->chopstick.empty());
    EXPECT_FALSE(bottle->gameObject()->activeSelf());
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Hanging() != nullptr; }, 1));
    // Released chopsticks hang again upright and still when handed out again.
    for (auto* c : FindObjectsOfType<Chopstick>()) {
        EXPECT_EQ(c->rb->gravityScale(), 0) << c->gameObject()->name();
        EXPECT_FALSE(c->ishitted);
    }
    Chopstick* next = r.Hanging();
    EXPECT_EQ(next->rb->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(next->transform()->parent(), nullptr);
    EXPECT_NEAR(next->transform()->position().y, r.game->_chopstickTransformEnd->position().y, 1e-3f);
    // Paused, taps drop nothing and time stands.
    GameManager::Instance().isUIPanelOn = true;
    float left = r.game->game_time;
    r.sw.Tap(kFree);
    r.sw.Step(0.5f);
    EXPECT_FALSE(next->ispressed);
    EXPECT_EQ(r.game->game_time, left);
    GameManager::Instance().isUIPanelOn = false;
}
