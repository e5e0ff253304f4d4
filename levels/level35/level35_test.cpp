// Level 35 through taps: three catches win once, a ray into empty sand loses with the grey-out, the countdown
// loses, and a last catch begun just before the countdown's zero still wins.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level35/level35.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level35Catcher;
using levels::Level35Crab;
using levels::testing::LevelWorld;

namespace {

struct Run35 : LevelWorld {
    Level35Catcher* claw = nullptr;
    Run35() : LevelWorld("Level35Catcher") {
        claw = Context::get().FindObjectOfType<Level35Catcher>();
        if (!claw) ADD_FAILURE() << "no Level35Catcher";
    }
    // What the ray along the claw finds right now.
    Collider2D* Aim() {
        Vector3 o = claw->refPoint->position(), d = claw->refPoint->up();
        return Physics2D::Raycast({o.x, o.y}, {d.x, d.y}).collider;
    }
    void TapWhen(bool onCrab) {
        ASSERT_TRUE(w.RunUntil(
            [&] {
                Collider2D* c = Aim();
                return claw->allowInput && (onCrab ? c && c->GetComponent<Level35Crab>() : c == nullptr);
            },
            5));
        w.Tap({540, 1500});
    }
    bool Gray() { return claw->clawSprites.front()->color == claw->GrayColor; }
};

TEST(Level35, ThreeCatchesWinOnce) {
    Run35 r;
    for (int i = 0; i < 3; ++i) {
        r.TapWhen(true);
        EXPECT_FALSE(r.claw->allowInput);
        Level35Crab* target = r.claw->crab.get();
        ASSERT_TRUE(target);
        // A tap during the catch starts nothing.
        r.w.Step(0.3f);
        r.w.Tap({540, 1500});
        r.w.Step(1.5f);
        EXPECT_FALSE(target->gameObject()->activeSelf());
        EXPECT_EQ(r.claw->count, i + 1);
    }
    EXPECT_TRUE(r.claw->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    EXPECT_FALSE(r.Gray());
}

TEST(Level35, ARayIntoEmptySandGreysAndLosesAboutTwoSecondsLater) {
    Run35 r;
    r.TapWhen(false);
    EXPECT_TRUE(r.claw->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.w.Step(0.5f);
    EXPECT_FALSE(r.Gray());  // still closing on nothing
    r.w.Step(0.5f);
    EXPECT_TRUE(r.Gray());
    EXPECT_EQ(r.w.panel(), "none");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(r.claw->count, 0);
}

TEST(Level35, TheCountdownLoses) {
    Run35 r;
    FailTimer::inst->time = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(r.Gray());
    EXPECT_FALSE(r.claw->allowInput);
    r.w.Tap({540, 1500});  // the claw stays put
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(r.claw->count, 0);
}

// The countdown's zero during a catch: the last crab was decided at the tap and wins; an earlier one loses.
TEST(Level35, TheLastCatchOutlastsTheCountdownAnEarlierOneDoesNot) {
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "last crab" : "first crab");
        Run35 r;
        if (last)
            for (int i = 0; i < 2; ++i) {
                r.TapWhen(true);
                r.w.Step(1.8f);
            }
        r.TapWhen(true);
        FailTimer::inst->time = 0.5f;
        r.Settle();
        EXPECT_EQ(r.w.panel(), last ? "win" : "fail");
        EXPECT_EQ(LevelWorld::Wins() + LevelWorld::Fails(), 1);
        EXPECT_FALSE(r.claw->allowInput);
    }
}

}  // namespace
