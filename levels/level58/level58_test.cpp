// Level 58 through taps: every stage won by starting all its bikes and the key's wrap, a lone bike ramming a parked
// one, a tap on a riding bike, the riding sounds, and the countdown.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level58/level58.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level58Bike;
using levels::Level58Manager;
using levels::testing::LevelWorld;

namespace {

// Plays the level as a player would, in a simulated world: the stage index goes into the
// Level58_LVLNO key, the manager is looked up, and bikes are tapped through their game objects.
// Tests then step time and read the manager's decision, the stored key, the riding sources and the
// end panel. The key must be written before the level picks its stage, so it is set in the
// callback given to LevelWorld.
struct Run58 : LevelWorld {
    Level58Manager* m = nullptr;
    explicit Run58(int index = 0) : LevelWorld("Level58Manager", [index] { Prefs::SetInt("Level58_LVLNO", index); }) {
        m = Context::get().FindObjectOfType<Level58Manager>();
    }
    std::vector<Ref<Level58Bike>>& Bikes() { return m->Stage()->bikes; }
};

TEST(Level58, EveryStageIsWonASecondAfterItsLastBikeStartsAndTheKeyWraps) {
    // Each pass builds a fresh world, so one win is expected every time, not a running total.
    for (int index = 0; index < 3; ++index) {
        Run58 r(index);
        ASSERT_NE(r.m, nullptr);
        EXPECT_EQ(EventsManager::gameName, GameName::Bike_Spin);
        EXPECT_EQ(r.m->Stage()->bike_group.get(), r.m->_bikes[(size_t)index].bike_group.get());
        for (auto& b : r.Bikes()) r.Tap(b->gameObject());
        for (auto& b : r.Bikes()) EXPECT_TRUE(b->isUpdating) << index;
        EXPECT_FALSE(r.m->decided());
        ASSERT_TRUE(r.w.RunUntil([&] { return r.m->decided(); }, 2)) << index;
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted) << index;
        // The last stage wraps: index 2 stores 3 % 3 = 0.
        EXPECT_EQ(Prefs::GetInt("Level58_LVLNO"), (index + 1) % 3);
        r.w.Step(0.2f);
        for (auto& b : r.Bikes()) EXPECT_FALSE(b->isUpdating);  // stopped where they are
        // Running the countdown out after the win shows that it cannot add a loss.
        r.RunOutClock();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
    }
}

TEST(Level58, ALoneBikeRamsAParkedOneAndLosesAtOnce) {
    Run58 r;
    r.Tap(r.Bikes()[0]->gameObject());
    // The bikes start at 90 and 270 degrees, so the rider meets the parked one after about half a
    // lap, 2.5 s of the 5 s lap.
    ASSERT_TRUE(r.w.RunUntil([&] { return r.m->decided(); }, 6));
    EXPECT_TRUE(r.m->isEnd);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    for (auto& b : r.Bikes()) EXPECT_EQ(b->GetComponent<SpriteRenderer>()->color, r.m->GrayColor);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    // A loss leaves the key alone, so the same stage comes up again.
    EXPECT_EQ(Prefs::GetInt("Level58_LVLNO"), 0);
    // The stopped bikes ignore taps.
    Vector3 held = r.Bikes()[1]->transform()->position();
    r.Tap(r.Bikes()[1]->gameObject());
    r.w.Step(0.5f);
    EXPECT_EQ(r.Bikes()[1]->transform()->position(), held);
}

TEST(Level58, ARidingBikeIgnoresTapsAndTheLaterBikesShareTheSecondSound) {
    Run58 r(1);
    auto& bikes = r.Bikes();
    r.Tap(bikes[0]->gameObject());
    r.w.Step(0.2f);
    EXPECT_TRUE(r.m->source1->isPlaying());
    EXPECT_FALSE(r.m->source2->isPlaying());
    Vector3 before = bikes[0]->transform()->position();
    r.Tap(bikes[0]->gameObject());
    // Tap itself lets frames pass, so the bike has moved without a Step.
    EXPECT_NE(bikes[0]->transform()->position(), before);  // still riding its lap
    r.Tap(bikes[1]->gameObject());
    r.Tap(bikes[2]->gameObject());
    r.w.Step(0.2f);
    EXPECT_TRUE(r.m->source2->isPlaying());
    // Three bikes are riding here, yet count is 1: it is not the number of started bikes.
    EXPECT_EQ(r.m->count, 1);
}

TEST(Level58, TheCountdownLosesOnce) {
    Run58 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
