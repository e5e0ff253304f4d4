// The frame's helpers on their own: the level table, the eases, the shuffles, the drag forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "levels/frame/easing.h"
#include "levels/frame/level_table.h"
#include "levels/frame/shuffle.h"
#include "platform/testing/world.h"

using namespace levels;

// Checks the level table, the easing formulas and the two shuffles without loading a level. The
// table tests compare totals and lookups with fixed numbers, so they must change along with the
// data. The easing tests go through MatchedLerpType, which checks its switch together with the
// formulas. The shuffle tests look at short arrays and at how often each order turns up.
TEST(LevelTable, HoldsEveryLevelOnceWithItsCounts) {
    const auto& t = LevelTable();
    EXPECT_EQ(t.size(), 54u);
    std::set<std::string> names;
    int reports = 0, failTimers = 0, stageKeys = 0;
    for (const auto& r : t) {
        // The second member is false for a name already in the set, so a repeated main class fails
        // and is printed.
        EXPECT_TRUE(names.insert(r.mainClass()).second) << r.mainClass();
        reports += r.report.has_value();
        failTimers += r.countdown == CountdownKind::FailTimer;
        stageKeys += !r.stageKey.empty();
    }
    EXPECT_EQ(reports, 31);
    EXPECT_EQ(failTimers, 23);
    EXPECT_EQ(stageKeys, 14);
}

TEST(LevelTable, FindsRowsByAnyOfTheirClasses) {
    ASSERT_NE(FindLevel("Level10"), nullptr);
    EXPECT_EQ(FindLevel("Level10")->stageKey, "Lvl10_Index");
    EXPECT_FLOAT_EQ(FindLevel("Level10")->cameraSize, 7.4f);
    // Level49 is the second class of its row; equal pointers show that both names reach the same
    // row.
    EXPECT_EQ(FindLevel("Level49"), FindLevel("Level49DragDrop"));
    EXPECT_EQ(FindLevel("Level17Basket")->seconds, 15);
    EXPECT_EQ(FindLevel("Level11"), nullptr);
}

TEST(EasyType, EveryKindRunsFromZeroToOne) {
    // The casts cover the enum because its kinds are numbered in order from Liner = 0; a kind
    // added at the end needs a higher bound.
    for (int k = 0; k <= 12; ++k) {
        EXPECT_NEAR(EasyType::MatchedLerpType(LerpType(k), 0), 0, 1e-6) << k;
        EXPECT_NEAR(EasyType::MatchedLerpType(LerpType(k), 1), 1, 1e-6) << k;
    }
}

TEST(EasyType, KindsOutsideTheTableGiveTBack) {
    // An enum class has int beneath it, so casting a number that has no name is well defined.
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType(13), 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType(-1), 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType::Liner, 1.7f), 1.7f);  // not clamped
}

TEST(EasyType, FormulasAtKnownPoints) {
    struct Case {
        LerpType k;
        float t, want;
    };
    const Case cases[] = {
        {LerpType::EaseInQuad, 0.5f, 0.25f},      {LerpType::EaseOutQuad, 0.5f, 0.75f},
        {LerpType::EaseInOutQuad, 0.5f, 0.5f},    {LerpType::EaseInOutQuad, 0.25f, 0.125f},
        {LerpType::EaseInCubic, 0.5f, 0.125f},    {LerpType::EaseOutCubic, 0.5f, 0.875f},
        {LerpType::EaseInOutCubic, 0.25f, 0.0625f}, {LerpType::EaseInOutCubic, 0.75f, 0.9375f},
        {LerpType::EaseInQuart, 0.5f, 0.0625f},   {LerpType::EaseOutQuart, 0.5f, 0.9375f},
        {LerpType::EaseInOutQuart, 0.75f, 0.96875f}, {LerpType::EaseInQuint, 0.5f, 0.03125f},
        {LerpType::EaseOutQuint, 0.5f, 0.96875f}, {LerpType::EaseInOutQuint, 0.25f, 0.015625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EasyType::MatchedLerpType(c.k, c.t), c.want, 1e-6) << int(c.k);
}

TEST(Arrays, ShufflesLeaveShortArraysAlone) {
    engine::testing::World w;
    std::vector<int> empty, one{7};
    Arrays::Shuffle(empty);
    Arrays::Shuffle(one);
    Arrays::ShuffleForward(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

// Both forms keep the elements and reach every order of three about equally often.
TEST(Arrays, BothFormsAreUniformPermutations) {
    engine::testing::World w;
    for (bool forward : {false, true}) {
        std::map<std::vector<int>, int> seen;
        for (int i = 0; i < 6000; ++i) {
            std::vector<int> a{0, 1, 2};
            forward ? Arrays::ShuffleForward(a) : Arrays::Shuffle(a);
            ++seen[a];
        }
        // The loop below sees only the orders that turned up, so a missing one has to be caught
        // here.
        ASSERT_EQ(seen.size(), 6u);
        // 6000 runs over 6 orders give 1000 each; the standard deviation is about 29, so 150
        // leaves chance little room to fail this.
        for (auto& [order, n] : seen) EXPECT_NEAR(n, 1000, 150) << forward;
    }
}
