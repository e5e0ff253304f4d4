// Level 13 through taps: every animal ferried in the asked order wins, a tap on an animal not asked for does nothing,
// and the countdown's loss holds the boat.
#include <gtest/gtest.h>

#include <set>

#include "levels/frame/level_testing.h"
#include "levels/level13/level13.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level13Boat;
using levels::Level13Item;
using levels::testing::LevelWorld;

namespace {

// Plays the level in a LevelWorld: the tests tap objects and then read the boat's public state.
// The fixture looks up the Level13Boat and takes the animal wanted now from countIndex, so a test
// can follow the task whatever order the seed gave. Ferry makes a whole crossing out of two taps,
// first the animal and then the boat, and after each waits for the boat to be updating and at
// rest. Tests that look at the state between the two taps make them by hand.
struct Run13 : LevelWorld {
    Level13Boat* b = nullptr;
    explicit Run13(uint64_t seed = 1) : LevelWorld("Level13Boat", {}, seed) {
        b = Context::get().FindObjectOfType<Level13Boat>();
    }
    Level13Item* Asked() { return b->items_group.at((size_t)b->countIndex)._item.get(); }
    bool Ready() { return b->isUpdating && !b->isMoving; }
    // The asked animal is fetched once and kept, because countIndex may already point to the next
    // one when the second wait looks at isDone. A failed ASSERT_TRUE leaves only this helper, so
    // the calling test still runs on.
    void Ferry() {
        Level13Item* it = Asked();
        Tap(it->gameObject());
        ASSERT_TRUE(w.RunUntil([&] { return Ready(); }, 8));
        // As a child of the boat the animal moves with it on the second leg.
        EXPECT_EQ(it->transform()->parent(), b->transform());
        Tap(b->gameObject());
        // Ready was already true before this tap, so it can't show by itself that the crossing is
        // over; isDone can.
        ASSERT_TRUE(w.RunUntil([&] { return Ready() && it->isDone; }, 8));
    }
};

TEST(Level13, EveryAnimalFerriedInTheAskedOrderWinsOnce) {
    Run13 r;
    ASSERT_NE(r.b, nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
    EXPECT_EQ(EventsManager::gameName, GameName::Tap_to_save);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.b->targetTxt->text(), r.b->items_group[(size_t)k].task_st) << k;
        EXPECT_FALSE(r.b->decided());
        r.Ferry();
        Level13Item* it = r.b->items_group[(size_t)k]._item.get();
        EXPECT_LT((it->transform()->position() - it->otherPoint->position()).magnitude(), 1e-3f);
    }
    EXPECT_TRUE(r.b->isComplete);
    EXPECT_TRUE(r.b->decided());
    // Running the clock out after the win shows that a late time-out adds no loss to the one win.
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level13, TheTaskSignHidesWithItsTextAndComesBackWithTheNextTask) {
    Run13 r;
    // The sign is found by name: only active objects are, so a hidden one is not.
    auto sign = [] { return GameObject::Find("Sign"); };
    ASSERT_NE(sign(), nullptr);
    Level13Item* it = r.Asked();
    r.Tap(it->gameObject());
    EXPECT_FALSE(r.b->targetTxt->gameObject()->activeInHierarchy());
    EXPECT_EQ(sign(), nullptr) << "an empty sign stays up while the boat fetches";
    ASSERT_TRUE(r.w.RunUntil([&] { return r.Ready(); }, 8));
    r.Tap(r.b->gameObject());
    ASSERT_TRUE(r.w.RunUntil([&] { return r.Ready() && it->isDone; }, 8));
    ASSERT_NE(sign(), nullptr);
    EXPECT_TRUE(r.b->targetTxt->gameObject()->activeInHierarchy());
    EXPECT_EQ(r.b->targetTxt->text(), r.b->items_group[1].task_st);
}

TEST(Level13, AnAnimalNotAskedForIgnoresTheTap) {
    Run13 r;
    Level13Item* other = nullptr;
    // There is no break, so the last animal not asked for is kept: with the first of three asked
    // for, that is items_group[2].
    for (auto& g : r.b->items_group)
        if (g._item.get() != r.Asked()) other = g._item.get();
    r.Tap(other->gameObject());
    r.w.Step(0.5f);
    EXPECT_FALSE(r.b->isHolding);
    EXPECT_FALSE(r.b->isMoving);
    // The boat alone does not sail either.
    r.Tap(r.b->gameObject());
    EXPECT_FALSE(r.b->isMoving);
}

TEST(Level13, TheAnimalsStandInANewOrderBetweenStarts) {
    std::set<std::string> orders;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Run13 r(seed);
        std::string order;
        for (auto& g : r.b->items_group) order += g._item->gameObject()->name();
        orders.insert(order);
        // List order and place must agree: entry i stands at the x of slot i, so a shuffle has to
        // move the animals along with the list.
        for (size_t i = 0; i < r.b->items_group.size(); ++i)
            EXPECT_NEAR(r.b->items_group[i]._item->transform()->localPosition().x, r.b->items_transform[i]->localPosition().x, 1e-4f);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(Level13, TheCountdownLosesOnceAndHoldsTheBoat) {
    Run13 r;
    r.Ferry();
    // Half a second is left when the next fetch starts, so the loss falls on a level that is under
    // way with one animal across.
    FailTimer::inst->time = 0.5f;
    r.Tap(r.Asked()->gameObject());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    Vector3 held = r.b->transform()->position();
    r.Tap(r.b->gameObject());
    r.w.Step(3);
    EXPECT_EQ(r.b->transform()->position(), held);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
