// Thirsty crow through holds: stones grown by holding fill the jar to a win and advance the layout; too
// little water, or a stone too big for the neck, loses; a stone raises the water once.
#include "games/action/crow_water/crow_water.h"

#include <gtest/gtest.h>

#include "games/action/crow_water/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct CrowRun {
    ShellWorld sw{{crow_water::register_templates}};
    CrowWaterGameController* game = nullptr;
    explicit CrowRun(int layout = 0) {
        Prefs::SetInt("CROW_LVL_INDEX", layout);
        game = sw.Place<CrowWaterGameController>("CrowWaterGameController");
        sw.Step(0.3f);
    }
    float Level() const { return game->waterMask->localScale().y; }
    // One stone: held for the time given, let go, and followed until it has settled.
    void Drop(float holdSeconds) {
        sw.world().Hold({540, 1300}, holdSeconds);
        sw.world().FinishGestures();
        sw.Step(2.2f);
    }
};

}  // namespace

TEST(CrowWater, ThreeWellGrownStonesFillTheJarToAWinAndTheLayoutAdvances) {
    CrowRun r;
    const float start = r.Level();
    EXPECT_EQ(r.game->stonecounttxt->text(), "X2");
    r.Drop(0.9f);
    EXPECT_TRUE(r.game->ishiited);
    const float rise = r.Level() - start;
    EXPECT_NEAR(rise, 0.95f / 1.5f * 0.68f, 0.05f);  // a stone of about 0.95
    EXPECT_EQ(r.game->stonecounttxt->text(), "X1");
    r.Drop(0.9f);
    r.Drop(0.9f);
    EXPECT_GE(r.Level(), r.game->winLevel);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(r.game->gameplay_obj->activeSelf());
    EXPECT_EQ(Prefs::GetInt("CROW_LVL_INDEX"), 1);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 4));
}

TEST(CrowWater, SmallStonesLeaveTooLittleWaterAndTheLayoutStays) {
    CrowRun r(1);
    for (int i = 0; i < 3; ++i) r.Drop(0.1f);
    EXPECT_LT(r.Level(), r.game->winLevel);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(Prefs::GetInt("CROW_LVL_INDEX"), 1);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
}

TEST(CrowWater, AStoneTooBigForTheNeckStaysOnTheRimAndLosesWithStonesLeft) {
    CrowRun r;
    const float start = r.Level();
    r.sw.world().Hold({540, 1300}, 3.2f);  // grows to the largest stone
    r.sw.world().FinishGestures();
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    r.sw.Step(3.0f);
    EXPECT_FLOAT_EQ(r.Level(), start);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.game->stoneCount, 2);
}

TEST(CrowWater, AWinOnTheLastLayoutStartsAgainAtTheFirst) {
    CrowRun r(2);
    for (int i = 0; i < 3; ++i) r.Drop(1.0f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(Prefs::GetInt("CROW_LVL_INDEX"), 0);
}

TEST(CrowWater, AStoneCountsOnceEvenIfItEntersTheWaterAgain) {
    CrowRun r;
    r.Drop(0.6f);
    const float after = r.Level();
    ASSERT_FALSE(r.game->obj == nullptr);
    // The stone already in the water is lifted out and let fall back in.
    GameObject* first = nullptr;
    for (auto* s : r.sw.ctx().FindObjectsOfType<Stone>())
        if (s->splashed) first = s->gameObject();
    ASSERT_NE(first, nullptr);
    first->GetComponent<Rigidbody2D>()->set_position({0, -0.8f});
    first->GetComponent<Rigidbody2D>()->set_velocity({0, 0});
    r.sw.Step(2.0f);
    EXPECT_FLOAT_EQ(r.Level(), after);
    EXPECT_EQ(r.game->stoneCount, 1);
}
