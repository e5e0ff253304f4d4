// Level 42 through taps: a strike on the rat wins once, a strike beside it loses, late taps repeat nothing,
// the countdown's loss and the rat's turns.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level42/level42.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level42Cat;
using levels::Level42Rat;
using levels::testing::LevelWorld;

namespace {

struct Run42 : LevelWorld {
    Level42Cat* cat = nullptr;
    Run42() : LevelWorld("Level42Cat") {
        cat = Context::get().FindObjectOfType<Level42Cat>();
        if (!cat) ADD_FAILURE() << "no Level42Cat";
    }
    float RatX() { return cat->rat->transform()->position().x; }
    // Taps (anywhere on the floor) when the rat, running right, is about x.
    void StrikeWhenRatAt(float x, float within) {
        ASSERT_TRUE(w.RunUntil([&] { return cat->rat->transform()->localScale().x > 0 && std::fabs(RatX() - x) < within; }, 5));
        w.Tap({540, 1500});
    }
    bool Gray() { return cat->ColorsToDisable.front()->color == cat->GrayColor; }
};

// The paw takes 0.16 s down: a tap with the rat 0.8 units before the middle, running in, lands on it.
TEST(Level42, AStrikeOnTheRatStopsItAndWinsOnce) {
    Run42 r;
    r.StrikeWhenRatAt(-0.8f, 0.1f);
    r.w.Step(0.3f);
    EXPECT_TRUE(r.cat->trigger->isHit);
    EXPECT_FALSE(r.cat->rat->isUpdating);
    float stopped = r.RatX();
    EXPECT_FALSE(r.cat->DotLine->gameObject()->activeSelf());
    r.w.Step(0.25f);  // strike over, the check 0.1 s later
    EXPECT_TRUE(r.cat->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_FALSE(r.cat->paw->GetComponent<Collider2D>()->enabled());
    // Taps from here change nothing: no second strike, no second result.
    r.w.Tap({540, 1500});
    r.w.Step(0.1f);
    EXPECT_FALSE(r.cat->striking);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_FLOAT_EQ(r.RatX(), stopped);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_FALSE(r.Gray());
}

TEST(Level42, AStrikeBesideTheRatGreysAndLosesOnce) {
    Run42 r;
    r.StrikeWhenRatAt(-3.0f, 0.2f);
    r.w.Step(0.6f);
    EXPECT_FALSE(r.cat->trigger->isHit);
    EXPECT_TRUE(r.cat->decided());
    EXPECT_TRUE(r.Gray());
    EXPECT_FALSE(r.cat->rat->isUpdating);
    // A late tap during the fail delay: no strike that could still catch the rat.
    r.w.Tap({540, 1500});
    r.w.Step(0.2f);
    EXPECT_FALSE(r.cat->striking);
    EXPECT_FALSE(r.cat->trigger->isHit);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level42, TheCountdownLosesWithTheGreyOut) {
    Run42 r;
    FailTimer::inst->time = 0.5f;
    r.w.Step(0.6f);
    EXPECT_TRUE(r.Gray());
    EXPECT_FALSE(r.cat->rat->isUpdating);
    EXPECT_EQ(r.w.panel(), "none");  // the panel 1 s later
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

// A tap during a strike starts it again from the top, so the strike lasts longer, and only one check follows.
TEST(Level42, ATapDuringAStrikeRestartsIt) {
    Run42 r;
    r.StrikeWhenRatAt(-3.0f, 0.2f);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.cat->striking; }, 1));
    float t0 = Time::time();
    r.w.Step(0.2f);
    r.w.Tap({540, 1500});
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.cat->striking; }, 2));
    EXPECT_GT(Time::time() - t0, 0.5f);  // one strike alone takes 0.4 s
    r.Settle();
    EXPECT_EQ(LevelWorld::Wins() + LevelWorld::Fails(), 1);
}

TEST(Level42, TheRatTurnsAtEachEndAndFacesItsWay) {
    Run42 r;
    Level42Rat* rat = r.cat->rat.get();
    float x0 = rat->startPos.x;
    ASSERT_TRUE(r.w.RunUntil([&] { return rat->transform()->localScale().x > 0; }, 3));
    EXPECT_NEAR(r.RatX(), x0 - rat->xRange, 0.06f);
    r.w.Frame();
    EXPECT_GT(r.RatX(), x0 - rat->xRange);  // on its way right
    ASSERT_TRUE(r.w.RunUntil([&] { return rat->transform()->localScale().x < 0; }, 3));
    EXPECT_NEAR(r.RatX(), x0 + rat->xRange, 0.06f);
}

}  // namespace
