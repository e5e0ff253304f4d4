// Level 36 through held drags: the spoons in order win, a spoon out of turn loses at once, the countdown loses, and the
// last spoon in the countdown's last half second still wins; the title clear of the table.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level36/level36.h"
#include "platform/physics2d/physics2d.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level36Spoon;
using levels::Level36Trigger;
using levels::testing::LevelWorld;

namespace {

struct Run36 : LevelWorld {
    Level36Trigger* h = nullptr;
    Run36() : LevelWorld("Level36Trigger") { h = Context::get().FindObjectOfType<Level36Trigger>(); }
    Level36Spoon* Spoon(int i) { return h->spoons.at((size_t)i).get(); }
    void IntoMug(Level36Spoon* s) { DragAndRest(s->gameObject(), h->transform()->position()); }
};

TEST(Level36, TheTitleStaysOffTheTable) {
    Run36 r;
    EXPECT_EQ(levels::testing::HintMeets("Table"), "");
}

TEST(Level36, TheSpoonsInTheirOrderWinOnce) {
    Run36 r;
    ASSERT_NE(r.h, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(r.h->decided()) << i;
        r.IntoMug(r.Spoon(i));
        EXPECT_EQ(r.h->spoonIndex, i + 1);
        EXPECT_FALSE(r.Spoon(i)->isUpdating);
        EXPECT_FALSE(r.Spoon(i)->GetComponent<Collider2D>()->enabled());
    }
    EXPECT_TRUE(r.h->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.w.Step(0.4f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT((r.Spoon(i)->transform()->position() - r.h->transform()->position()).magnitude(), 1e-3f);
        EXPECT_NEAR(r.Spoon(i)->transform()->eulerAngles().z, 0, 0.01f);
    }
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level36, ASpoonOutOfTurnLosesAtOnce) {
    Run36 r;
    // The second spoon first: it must come later, yet it loses.
    r.IntoMug(r.Spoon(1));
    EXPECT_TRUE(r.h->decided());
    EXPECT_TRUE(r.w.world().Logged("Failed"));
    for (auto& s : r.h->spoons) EXPECT_FALSE(s->isUpdating);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // The others stay where they lie.
    Vector3 before = r.Spoon(0)->transform()->position();
    r.IntoMug(r.Spoon(0));
    EXPECT_EQ(r.Spoon(0)->transform()->position(), before);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level36, TheCountdownLosesOnce) {
    Run36 r;
    r.IntoMug(r.Spoon(0));
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level36, TheLastSpoonInTheLastHalfSecondStillWins) {
    Run36 r;
    for (int i = 0; i < 3; ++i) r.IntoMug(r.Spoon(i));
    FailTimer::inst->time = 0.7f;  // the spoon reaches the mug about 0.35 s into the drag
    r.IntoMug(r.Spoon(3));
    ASSERT_TRUE(r.h->decided());
    EXPECT_GT(FailTimer::inst->time, 0);
    EXPECT_LT(FailTimer::inst->time, 0.5f);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

}  // namespace
