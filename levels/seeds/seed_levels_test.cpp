// Levels 2 and 3 through taps on the screen: the win, the countdown's loss, one count per seed, overlapping carries.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/seeds/seed_levels.h"
#include "platform/render/renderers.h"
#include "platform/testing/world.h"
#include "shell/ui_manager.h"

using namespace engine;
using levels::SeedLevel;
using levels::testing::LevelWorld;

namespace {

struct SeedRun : LevelWorld {
    SeedLevel* level = nullptr;
    explicit SeedRun(const std::string& name) : LevelWorld(name) {
        level = Context::get().FindObjectOfType<SeedLevel>();
        if (!level) ADD_FAILURE() << name << " has no seed level";
    }
    GameObject* Seed(int i) { return level->transform()->Find("Seed" + std::to_string(i + 1))->gameObject(); }
    bool SlotShown(int i) { return level->SeedsPos.at((size_t)i)->GetComponent<SpriteRenderer>()->enabled(); }
};

class SeedLevels : public ::testing::TestWithParam<const char*> {};

TEST_P(SeedLevels, ThirtyTappedSeedsWinOnce) {
    SeedRun r(GetParam());
    EXPECT_EQ(r.level->CountTxt->text, "Collect 30 Seeds");
    for (int i = 0; i < 30; ++i) {
        r.Tap(r.Seed(i));
        r.w.Step(0.1f);
    }
    EXPECT_EQ(r.level->counter, 30);
    EXPECT_EQ(r.level->CountTxt->text, "Collect 0 Seeds");
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_EQ(LevelWorld::LastStatus(), status::Win);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(r.SlotShown(i)) << i;
        EXPECT_FALSE(r.Seed(i)->GetComponent<SpriteRenderer>()->enabled()) << i;
    }
}

TEST_P(SeedLevels, AFingerTouchingASeedsEdgePicksIt) {
    SeedRun r(GetParam());
    // Sixty screen points left of the leftmost seed of the top row: half a finger, nothing else near.
    r.w.Tap(LevelWorld::Screen(r.Seed(0)) - Vector2{60, 0});
    r.w.Step(0.2f);
    EXPECT_EQ(r.level->counter, 1);
}

TEST_P(SeedLevels, TheCountdownLosesOnTheFrameAfterZero) {
    SeedRun r(GetParam());
    EXPECT_EQ(r.w.timerText(), "00:29");
    r.Tap(r.Seed(0));
    // Stand still while an overlay is up.
    GameManager::Instance().isUIPanelOn = true;
    float held = r.level->TimeLeft;
    r.w.Step(5);
    EXPECT_FLOAT_EQ(r.level->TimeLeft, held);
    GameManager::Instance().isUIPanelOn = false;
    ASSERT_TRUE(r.w.RunUntil([&] { return r.level->TimeLeft <= 0; }, 40));
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    r.w.Frame();
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    // Input is held once the level has ended.
    r.Tap(r.Seed(5));
    r.w.Step(0.2f);
    EXPECT_EQ(r.level->counter, 1);
}

TEST_P(SeedLevels, TappingOneSeedTwiceCountsItOnce) {
    SeedRun r(GetParam());
    Vector2 p = LevelWorld::Screen(r.Seed(3));
    r.w.world().Tap(p);
    r.w.world().Tap(p);
    r.w.world().FinishGestures();
    r.w.Step(0.3f);
    EXPECT_EQ(r.level->counter, 1);
    EXPECT_EQ(r.level->remaining, 29);
    EXPECT_TRUE(r.SlotShown(0));
    EXPECT_FALSE(r.SlotShown(1));
}

TEST_P(SeedLevels, OverlappingCarriesFillTheSlotsInOrder) {
    SeedRun r(GetParam());
    // Two fingers, one frame apart: the second carry starts while the hand still carries the first.
    r.w.world().Tap(LevelWorld::Screen(r.Seed(7)), 0);
    r.w.Frame();
    r.w.world().Tap(LevelWorld::Screen(r.Seed(12)), 1);
    r.w.world().FinishGestures();
    r.w.Step(0.3f);
    EXPECT_EQ(r.level->counter, 2);
    EXPECT_TRUE(r.SlotShown(0));
    EXPECT_TRUE(r.SlotShown(1));
    EXPECT_FALSE(r.SlotShown(2));
}

// The zero comes while the thirtieth seed is on its way: the loss was first, the late win calls nothing.
TEST_P(SeedLevels, AZeroDuringTheLastCarryShowsOnlyTheFail) {
    SeedRun r(GetParam());
    for (int i = 0; i < 29; ++i) {
        r.Tap(r.Seed(i));
        r.w.Step(0.1f);
    }
    r.w.world().Tap(LevelWorld::Screen(r.Seed(29)));
    auto* last = r.Seed(29)->GetComponent<levels::SeedClick>();
    ASSERT_TRUE(r.w.RunUntil([&] { return last->picked; }, 1));
    ASSERT_LT(r.level->counter, 30);
    r.level->TimeLeft = 0;
    r.w.world().FinishGestures();
    r.Settle();
    EXPECT_EQ(r.level->counter, 30);  // the carry still finishes and fills its slot
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(LevelWorld::LastStatus(), status::Fail);
}

INSTANTIATE_TEST_SUITE_P(Levels, SeedLevels, ::testing::Values("Level2", "Level3"));

TEST(Level3, EachFilledSlotTakesItsSeedsTurn) {
    SeedRun r("Level3");
    for (int i : {4, 9, 17}) {
        r.Tap(r.Seed(i));
        r.w.Step(0.1f);
    }
    int slot = 0;
    for (int i : {4, 9, 17}) {
        float want = r.Seed(i)->transform()->eulerAngles().z;
        EXPECT_NEAR(r.level->SeedsPos.at((size_t)slot++)->transform()->eulerAngles().z, want, 0.01f) << i;
    }
}

}  // namespace
