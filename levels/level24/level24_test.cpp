// Level 24 through taps: every candle lit wins once, a lit candle ignores taps, the countdown's loss and a
// candle lit after it.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level24/level24.h"
#include "platform/sdk/analytics.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level24Candle;
using levels::Level24Manager;
using levels::testing::LevelWorld;

namespace {

struct Run24 : LevelWorld {
    Level24Manager* l = nullptr;
    Run24() : LevelWorld("Level24Manager") {
        l = Context::get().FindObjectOfType<Level24Manager>();
        if (!l) ADD_FAILURE() << "no Level24Manager";
    }
    void TapCandle(int i) { Tap(l->candles[i]->gameObject()); }
};

TEST(Level24, EveryCandleLitWinsOnce) {
    Run24 r;
    ASSERT_EQ(r.l->candles.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        r.TapCandle(i);
        EXPECT_TRUE(r.l->candles[i]->isLit);
        EXPECT_TRUE(r.l->candles[i]->light->activeSelf());
    }
    // A lit candle ignores a second tap.
    r.TapCandle(0);
    EXPECT_FALSE(r.l->decided());
    EXPECT_FALSE(r.l->candles[4]->light->activeSelf());
    r.TapCandle(4);
    EXPECT_TRUE(r.l->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_EQ(r.w.panel(), "none");
    r.w.Step(1.0f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level24, TheCountdownLosesAndALateLastCandleChangesNothing) {
    Run24 r;
    for (int i = 0; i < 4; ++i) r.TapCandle(i);
    FailTimer::inst->time = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    // Before the panel takes the screen the last candle still lights, but the result stays the loss.
    GameManager::Instance().isUIPanelOn = false;
    r.l->candles[4]->OnMouseDown();
    EXPECT_TRUE(r.l->candles[4]->isLit);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level24, TheStartIsReported) {
    Run24 r;
    int n = 0;
    for (const auto& c : sdk::AnalyticsLog::All())
        if (c.line.find("Blow_the_Candle") != std::string::npos) ++n;
    EXPECT_GT(n, 0);
}

}  // namespace
