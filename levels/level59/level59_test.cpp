// Level 59 through taps: a dip inside the window wins, outside or on its edge it misses, the countdown's loss.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level59/level59.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

using namespace engine;
using levels::Level59;
using levels::testing::LevelWorld;

namespace {

struct Run59 : LevelWorld {
    Level59* l = nullptr;
    Run59() : LevelWorld("Level59") {
        l = Context::get().FindObjectOfType<Level59>();
        if (!l) ADD_FAILURE() << "no Level59";
    }
    float HandX() { return l->Hand->transform()->position().x; }
    // Waits for the swinging hand to come near x, then taps the play field.
    void TapWhenHandAt(float x, float within) {
        ASSERT_TRUE(w.RunUntil([&] { return std::fabs(HandX() - x) < within; }, 5));
        Tap(l->Bottle.get());
    }
    bool Gray(GameObject* go) { return go->GetComponentInChildren<SpriteRenderer>()->color == l->DisableColor; }
};

TEST(Level59, ADipInsideTheWindowFoamsAndWinsOnce) {
    Run59 r;
    r.l->TimeLeft = 1;  // the tap stops the countdown: a dip with 1 s left still wins
    r.TapWhenHandAt(0, 0.1f);
    r.w.Frame();
    EXPECT_FALSE(r.l->isFlag);
    EXPECT_TRUE(r.l->inRange);
    EXPECT_FALSE(r.l->countdownRunning());
    EXPECT_FALSE(r.l->BlueRectange->activeSelf());
    float stopped = r.HandX();
    r.w.Step(0.6f);
    EXPECT_FLOAT_EQ(r.HandX(), stopped);
    EXPECT_NEAR(r.l->Mint->transform()->localPosition().y, -3.215f, 1e-3f);
    EXPECT_TRUE(r.l->Bubbles_1->activeSelf());
    EXPECT_TRUE(r.l->Bubbles_2->activeSelf());
    EXPECT_EQ(r.w.panel(), "none");
    // A second tap changes nothing.
    r.Tap(r.l->Bottle.get());
    r.w.Step(1.3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_FALSE(r.Gray(r.l->Bottle.get()));
}

TEST(Level59, ATapOutsideTheWindowDropsTheMintAndLoses) {
    Run59 r;
    r.TapWhenHandAt(-2.5f, 0.3f);
    r.w.Frame();
    EXPECT_FALSE(r.l->inRange);
    float y0 = r.l->Mint->transform()->position().y;
    r.w.Step(0.5f);
    EXPECT_LT(r.l->Mint->transform()->position().y, y0 - 0.5f);  // it falls
    EXPECT_FALSE(r.l->Bubbles_1->activeSelf());
    r.w.Step(0.4f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_TRUE(r.Gray(r.l->Bottle.get()));
    EXPECT_TRUE(r.Gray(r.l->Hand.get()));
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// The window is open: a hand exactly on either bound misses.
TEST(Level59, TheWindowsBoundsMiss) {
    for (bool upper : {false, true}) {
        Run59 r;
        DOKill(r.l->Hand->transform());
        Vector3 p = r.l->Hand->transform()->position();
        r.l->Hand->transform()->set_position({upper ? r.l->maxRangeX : r.l->mintRangeX, p.y, p.z});
        r.Tap(r.l->Bottle.get());
        r.w.Frame();
        EXPECT_FALSE(r.l->isFlag);
        EXPECT_FALSE(r.l->inRange) << upper;
        r.Settle();
        EXPECT_EQ(r.w.panel(), "fail");
    }
}

TEST(Level59, TheCountdownLosesWithoutGrey) {
    Run59 r;
    EXPECT_EQ(r.w.timerText(), "00:29");
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_FALSE(r.Gray(r.l->Bottle.get()));
    // The level is over: a tap now does nothing.
    r.Tap(r.l->Bottle.get());
    r.w.Frame();
    EXPECT_TRUE(r.l->isFlag);
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

}  // namespace
