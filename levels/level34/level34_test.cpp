// Level 34 through taps: a drop while upright stands and wins 3.5 s later, a drop sideways loses and freezes,
// the tolerance, and a countdown that runs out during the fall.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level34/level34.h"
#include "platform/physics2d/physics2d.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level34Bottle;
using levels::testing::LevelWorld;

namespace {

struct Run34 : LevelWorld {
    Level34Bottle* b = nullptr;
    Run34() : LevelWorld("Level34Bottle") {
        b = Context::get().FindObjectOfType<Level34Bottle>();
        if (!b) ADD_FAILURE() << "no Level34Bottle";
    }
    float Z() {
        float z = std::fmod(b->transform()->eulerAngles().z, 360.f);
        return z < 0 ? z + 360 : z;
    }
    // Off the upright by at most within degrees (either way).
    bool Near(float target, float within) {
        float d = std::fabs(std::remainder(Z() - target, 360.f));
        return d < within;
    }
    void DropAt(float target) {
        // The tap is read on the next frame, one spin step (4 degrees) later.
        ASSERT_TRUE(w.RunUntil([&] { return Near(target - 4, 2.1f); }, 3));
        w.Tap({540, 700});
        w.Frame();
        ASSERT_FALSE(b->isRotating);
    }
};

TEST(Level34, ADropWhileUprightStandsAndWinsAtTheCheck) {
    Run34 r;
    r.DropAt(0);
    EXPECT_EQ(r.b->rb->bodyType(), RigidbodyType2D::Dynamic);
    r.w.Step(3.3f);
    EXPECT_EQ(LevelWorld::Wins() + LevelWorld::Fails(), 0);  // the check comes 3.5 s after the tap
    r.w.Step(0.3f);
    EXPECT_TRUE(r.b->isCorrect);
    EXPECT_NEAR(r.Z(), 0, 1e-3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level34, ADropSidewaysLosesAndFreezes) {
    Run34 r;
    r.DropAt(90);
    r.w.Step(3.6f);
    EXPECT_FALSE(r.b->isCorrect);
    EXPECT_EQ(r.b->rb->bodyType(), RigidbodyType2D::Static);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// Tolerance 20 degrees: the angle the bottle rests at when the check comes.
TEST(Level34, TheCheckReadsTheRestingAngle) {
    struct Case {
        float z;
        bool win;
    };
    for (Case c : {Case{350, true}, Case{15, true}, Case{19.5f, true}, Case{30, false}, Case{180, false}}) {
        Run34 r;
        r.b->isRotating = false;
        r.b->transform()->set_eulerAngles({0, 0, c.z});
        r.b->CheckAndDrop();
        EXPECT_EQ(r.b->isCorrect, c.win) << c.z;
        if (c.win) {
            EXPECT_NEAR(r.Z(), 0, 1e-3f) << c.z;
        }
        r.Settle();
        EXPECT_EQ(r.w.panel(), c.win ? "win" : "fail") << c.z;
    }
}

// The countdown runs on during the fall: its zero loses first and freezes the bottle; the later check adds nothing.
TEST(Level34, ACountdownEndingDuringTheFallLosesOnce) {
    Run34 r;
    r.DropAt(0);
    FailTimer::inst->time = 1;
    r.w.Step(1.2f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.b->rb->bodyType(), RigidbodyType2D::Static);
    r.w.Step(3);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// Only the first tap drops: a second one during the fall schedules no second check.
TEST(Level34, ASecondTapDoesNothing) {
    Run34 r;
    r.DropAt(0);
    r.w.Step(0.5f);
    r.w.Tap({540, 700});
    r.w.Step(3.5f);
    EXPECT_TRUE(r.b->isCorrect);
    r.Settle();
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

}  // namespace
