// Level 32 through taps: parrots flown one after the other win, two in the air together crash and lose once, a
// second tap starts nothing, and the countdown's loss holds a parrot still in the air.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level32/level32.h"
#include "platform/render/renderers.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level32Bird;
using levels::Level32Manager;
using levels::testing::LevelWorld;

namespace {

// Plays the parrot level through taps and stepped time, then checks the verdict, the panel and the
// win and fail counts. Run32 finds the manager and reaches parrots by their index in birds, which
// follows the template's route order. FlyHome sends one parrot and steps until it lands. A flight
// is about 13 units at 3 units per second, some 4.3 s, and the time limits in the tests are chosen
// around that.
struct Run32 : LevelWorld {
    Level32Manager* m = nullptr;
    Run32() : LevelWorld("Level32Manager") { m = Context::get().FindObjectOfType<Level32Manager>(); }
    Level32Bird* Bird(int i) { return m->birds.at((size_t)i).get(); }
    void FlyHome(int i) {
        Tap(Bird(i)->gameObject());
        // A failed ASSERT leaves only this helper, which must return void for it; the calling test
        // goes on.
        ASSERT_TRUE(w.RunUntil([&] { return Bird(i)->isComplete; }, 8)) << i;
    }
};

TEST(Level32, ParrotsFlownOneAfterTheOtherWinOnce) {
    Run32 r;
    ASSERT_NE(r.m, nullptr);
    EXPECT_EQ(EventsManager::gameName, GameName::Parrot_Path);
    EXPECT_EQ(EventsManager::gameCategory, GameCategory::Default);
    for (int i = 0; i < 3; ++i) {
        // Checked before each flight: one or two parrots at home must not decide the level.
        EXPECT_FALSE(r.m->decided());
        r.FlyHome(i);
        EXPECT_LT((r.Bird(i)->transform()->position() - r.Bird(i)->target->position()).magnitude(), 1e-3f);
    }
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    // Running the clock out after the win shows that no loss is added to it.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level32, TwoParrotsThatMeetLoseOnceAfterASecond) {
    Run32 r;
    r.Tap(r.Bird(0)->gameObject());
    r.Tap(r.Bird(1)->gameObject());
    // The two routes mirror each other. Sent together, the parrots close a gap of 7.2 units to the
    // 1.2 at which their circles touch in about 1.8 s, well inside the limit.
    ASSERT_TRUE(r.w.RunUntil([&] { return r.m->decided(); }, 6));
    EXPECT_TRUE(Level32Bird::failOnce);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    Vector3 held = r.Bird(0)->transform()->position();
    for (auto& b : r.m->birds) {
        EXPECT_FALSE(b->allowInput);
        EXPECT_EQ(b->GetComponent<SpriteRenderer>()->color, r.m->GrayColor);
    }
    for (auto& p : r.m->paths) EXPECT_EQ(p->color, r.m->GrayColor);
    // The loss panel has a delay of 1 s, so at 0.8 s it must not be up yet.
    r.w.Step(0.8f);
    EXPECT_EQ(r.w.panel(), "none");
    EXPECT_EQ(r.Bird(0)->transform()->position(), held);  // stopped where they met
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level32, ASecondTapStartsTheParrotOnce) {
    Run32 r;
    r.Tap(r.Bird(2)->gameObject());
    r.w.Step(0.5f);
    Vector3 p = r.Bird(2)->transform()->position();
    r.Tap(r.Bird(2)->gameObject());
    EXPECT_FALSE(r.Bird(2)->allowInput);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.Bird(2)->isComplete; }, 8));
    // The second tap comes about 1.5 units into the route, so the parrot still has far more than 1
    // unit to fly.
    EXPECT_GT((r.Bird(2)->transform()->position() - p).magnitude(), 1);
}

// A parrot still flying at the zero stays where it is, and arriving later wins nothing.
TEST(Level32, TheCountdownLosesAndHoldsAParrotInTheAir) {
    Run32 r;
    r.FlyHome(0);
    r.FlyHome(1);
    // One second is too short for a 4.3 s flight, so the clock runs out with the parrot in the
    // air.
    FailTimer::inst->time = 1;
    r.Tap(r.Bird(2)->gameObject());
    r.w.Step(1.2f);
    EXPECT_TRUE(r.m->decided());
    EXPECT_FALSE(r.Bird(2)->isComplete);
    // Longer than the rest of the flight, so a move that was not stopped would have reached the
    // nest by now.
    r.Settle(6);
    EXPECT_FALSE(r.Bird(2)->isComplete);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
