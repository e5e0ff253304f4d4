// Level 33 through taps and the real physics step: the start that meets the glass on the string wins, one that
// rolls under it loses, the countdown only matters before the first tap, and a stalled ball still loses; the title
// clear of the string.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level33/level33.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level33Ball;
using levels::Level33Glass;
using levels::Level33Manager;
using levels::testing::LevelWorld;

namespace {

struct Run33 : LevelWorld {
    Level33Manager* m = nullptr;
    Run33() : LevelWorld("Level33Manager") {
        m = Context::get().FindObjectOfType<Level33Manager>();
        if (!m) ADD_FAILURE() << "no Level33Manager";
    }
    Transform* Hanger() { return m->glasses.back()->transform()->parent(); }
    void TapBall() { Tap(m->ball->gameObject()); }
    int Broken() {
        int n = 0;
        for (auto& g : m->glasses) n += g->isBroken;
        return n;
    }
};

// The string runs from its glass up past the top edge: the title sits where it never crosses it.
TEST(Level33, TheTitleStaysOffTheString) {
    Run33 r;
    EXPECT_EQ(levels::testing::HintMeets("String"), "");
}

// A careful player starts the ball as the glass on the string comes down, so the ball meets it on the track; a
// careless one starts it as the glass goes up, and the ball rolls under it.
TEST(Level33, TheBallBreaksEveryGlassOnlyWhenStartedAsTheHangingGlassComesDown) {
    for (bool careful : {true, false}) {
        SCOPED_TRACE(careful ? "as it lands" : "as it rises");
        Run33 r;
        float down = r.Hanger()->localPosition().y, prev = down;
        ASSERT_TRUE(r.w.RunUntil(
            [&] {
                float y = r.Hanger()->localPosition().y;
                bool hit = careful ? (y <= down + 0.001f && prev > down + 0.001f) : (y > down + 0.001f && prev <= down + 0.001f);
                prev = y;
                return hit;
            },
            8));
        r.TapBall();
        EXPECT_TRUE(r.m->ball->isMoving);
        EXPECT_FALSE(FailTimer::inst->updateTime);
        r.w.Step(2);
        r.TapBall();  // again while it rolls: the tap sound once more, nothing else
        EXPECT_TRUE(r.m->ball->isMoving);
        ASSERT_TRUE(r.w.RunUntil([&] { return r.w.panel() != "none"; }, 14));
        EXPECT_EQ(r.w.panel(), careful ? "win" : "fail");
        EXPECT_EQ(r.Broken(), careful ? 4 : 3);
        EXPECT_EQ(LevelWorld::Wins(), careful ? 1 : 0);
        EXPECT_EQ(LevelWorld::Fails(), careful ? 0 : 1);
        EXPECT_FALSE(r.m->ball->isMoving);
        EXPECT_FALSE(r.m->ball->allowInput);
        EXPECT_EQ(r.m->ball->rb->bodyType(), RigidbodyType2D::Kinematic);
        EXPECT_EQ(r.m->glasses.back()->isBroken, careful);
        for (auto& g : r.m->glasses) {
            EXPECT_EQ(g->pieces.front()->activeSelf(), g->isBroken);
            EXPECT_EQ(g->spriteRenderer->enabled(), !g->isBroken);
        }
    }
}

TEST(Level33, TheCountdownBeforeTheFirstTapLosesAtOnce) {
    Run33 r;
    FailTimer::inst->time = 0.2f;
    r.w.Step(0.3f);
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(r.m->ball->allowInput);
    r.TapBall();
    EXPECT_FALSE(r.m->ball->isMoving);
    r.Settle(1);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

// The first tap stops the countdown, but a ball that never reaches the goal still ends the level.
TEST(Level33, AStalledBallLosesAfterTheRollLimit) {
    Run33 r;
    r.m->ball->force = 0;
    r.TapBall();
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.w.Step(r.m->rollLimit - 0.3f);
    EXPECT_FALSE(r.m->decided());
    r.w.Step(0.5f);
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(r.m->ball->isMoving);
    r.Settle(2);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level33, EnteringTheGoalAgainStartsTheCheckOver) {
    Run33 r;
    r.w.Step(0.2f);
    r.TapBall();
    Transform* goal = r.m->ball->targetTrigger->transform();
    auto inGoal = [&] {
        Vector3 p = r.m->ball->transform()->position(), g = goal->position();
        return std::fabs(p.x - g.x) < 0.6f && std::fabs(p.y - g.y) < 0.6f;
    };
    ASSERT_TRUE(r.w.RunUntil(inGoal, 12));
    r.w.Step(0.4f);
    // Knocked back out of the goal, it rolls in again.
    r.m->ball->rb->set_position({goal->position().x - 1.1f, r.m->ball->transform()->position().y});
    r.w.Frames(2);
    ASSERT_TRUE(r.w.RunUntil(inGoal, 1));
    r.w.Step(0.8f);
    EXPECT_TRUE(r.m->ball->isMoving);  // more than a second after the first entry, the check still waits
    EXPECT_FALSE(r.m->decided());
    r.w.Step(0.4f);
    EXPECT_TRUE(r.m->decided());
    r.Settle(2);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
}

}  // namespace
