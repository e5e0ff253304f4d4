// Levels 28 and 64 through taps: both rows sorted win once, the lower row hidden until the upper one is done, a swap
// tap while a swap is in the air ignored, the countdown's loss, and a last swap just before the zero still wins.
#include <gtest/gtest.h>

#include <set>

#include "levels/frame/level_testing.h"
#include "levels/jar_rows/jar_rows.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::JarRows;
using levels::RowJar;
using levels::testing::LevelWorld;

namespace {

struct RowsRun : LevelWorld {
    JarRows* l = nullptr;
    explicit RowsRun(const std::string& name, uint64_t seed = 1) : LevelWorld(name, {}, seed) {
        l = Context::get().FindObjectOfType<JarRows>();
    }
    static RowJar* AtSlot(const std::vector<Ref<RowJar>>& row, int slot) {
        for (auto& j : row)
            if (j->index == slot) return j.get();
        return nullptr;
    }
    void Swap(RowJar* a, RowJar* b) {
        Tap(a->gameObject());
        Tap(b->gameObject());
        w.Step(0.6f);  // the jump lands
    }
    // Sorts a row by swaps; a row dealt in order is broken and mended, since only a swap judges it.
    void Sort(const std::vector<Ref<RowJar>>& row, const std::function<void()>& beforeLastSwap = {}) {
        bool swapped = false;
        for (int s = 0; s < (int)row.size(); ++s) {
            RowJar* here = AtSlot(row, s);
            if (here->InOrder()) continue;
            int out = 0;
            for (auto& j : row) out += !j->InOrder();
            if (out == 2 && beforeLastSwap) beforeLastSwap();
            for (auto& j : row)
                if (j->orderIndex == s) {
                    Swap(here, j.get());
                    swapped = true;
                    break;
                }
        }
        if (!swapped) {
            Swap(AtSlot(row, 0), AtSlot(row, 1));
            Swap(AtSlot(row, 0), AtSlot(row, 1));
        }
    }
    void Seconds(float s) {
        if (l->row().countdown == levels::CountdownKind::FailTimer) FailTimer::inst->time = s;
        else l->TimeLeft = s;
    }
    void RunOut() { w.Step(l->TimeLeft + 3); }
};

class JarRowLevels : public ::testing::TestWithParam<const char*> {};

TEST_P(JarRowLevels, BothRowsInOrderWinOnce) {
    RowsRun r(GetParam());
    ASSERT_NE(r.l, nullptr);
    for (auto& j : r.l->lowerJars) EXPECT_EQ(j->transform()->localScale().x, 0);
    r.Sort(r.l->upperJars);
    EXPECT_TRUE(r.l->isUperJarsCompleted);
    for (auto& j : r.l->upperJars) EXPECT_FALSE(j->allowInput);
    r.w.Step(2.1f);
    EXPECT_FALSE(r.l->HighToLowTxtObj->activeSelf());
    EXPECT_TRUE(r.l->LowToHighTxtObj->activeSelf());
    for (auto& j : r.l->upperJars) EXPECT_NEAR(j->transform()->localScale().x, 0, 1e-4f);
    for (auto& j : r.l->lowerJars) EXPECT_NEAR(j->transform()->localScale().x, 1, 1e-4f);
    r.Sort(r.l->lowerJars);
    EXPECT_TRUE(r.l->decided());
    EXPECT_FALSE(r.l->countdownRunning());
    r.w.Step(1);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    r.RunOut();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST_P(JarRowLevels, TheHiddenLowerRowAndTheOtherRowTakeNoSelection) {
    RowsRun r(GetParam());
    r.Tap(r.l->lowerJars[0]->gameObject());
    EXPECT_TRUE(r.l->selectedJars.empty());
    r.Tap(r.l->upperJars[0]->gameObject());
    ASSERT_EQ(r.l->selectedJars.size(), 1u);
    // A jar of the other row changes nothing, and the selection stays.
    int before = r.l->lowerJars[1]->index;
    r.l->SendJar(r.l->lowerJars[1].get());
    EXPECT_EQ(r.l->selectedJars.size(), 1u);
    EXPECT_EQ(r.l->lowerJars[1]->index, before);
    // The selected jar again: nothing either.
    r.Tap(r.l->upperJars[0]->gameObject());
    EXPECT_EQ(r.l->selectedJars.size(), 1u);
}

TEST_P(JarRowLevels, ASwapTapWhileASwapIsInTheAirIsIgnored) {
    RowsRun r(GetParam());
    auto& row = r.l->upperJars;
    Vector3 slot0 = row[0]->transform()->position(), slot1 = row[1]->transform()->position();
    r.Tap(row[0]->gameObject());
    r.Tap(row[1]->gameObject());
    EXPECT_TRUE(r.l->swapInAir());
    // A jar can be chosen meanwhile, but the swap tap waits for the landing.
    r.Tap(row[2]->gameObject());
    r.Tap(row[3]->gameObject());
    ASSERT_EQ(r.l->selectedJars.size(), 1u);
    EXPECT_EQ(r.l->selectedJars[0].get(), row[2].get());
    EXPECT_EQ(row[2]->index, 2);
    EXPECT_EQ(row[3]->index, 3);
    r.w.Step(0.6f);
    EXPECT_FALSE(r.l->swapInAir());
    EXPECT_LT((row[0]->transform()->position() - slot1).magnitude(), 1e-4f);
    EXPECT_LT((row[1]->transform()->position() - slot0).magnitude(), 1e-4f);
    EXPECT_EQ(row[0]->index, 1);
    EXPECT_EQ(row[1]->index, 0);
}

TEST_P(JarRowLevels, TheCountdownLosesOnce) {
    RowsRun r(GetParam());
    r.RunOut();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    for (auto& j : r.l->upperJars) EXPECT_FALSE(j->allowInput);
}

TEST_P(JarRowLevels, ALowerRowFinishedJustBeforeTheZeroWins) {
    RowsRun r(GetParam());
    r.Sort(r.l->upperJars);
    r.w.Step(2.1f);
    // The last swap with 0.3 s left: the win's 0.75 s delay outlasts the countdown.
    r.Sort(r.l->lowerJars, [&] { r.Seconds(0.3f); });
    ASSERT_TRUE(r.l->decided());
    r.w.Step(3);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, JarRowLevels, ::testing::Values("Level28Order", "Level64"));

// Every row is a permutation of its slots, and the deals differ between starts.
TEST(JarRows, EachRowIsDealtAPermutation) {
    std::set<std::string> deals;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        RowsRun r("Level28Order", seed);
        std::string deal;
        for (auto* row : {&r.l->upperJars, &r.l->lowerJars}) {
            std::set<int> seen;
            for (auto& j : *row) {
                seen.insert(j->orderIndex);
                deal += std::to_string(j->orderIndex);
            }
            EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
        }
        deals.insert(deal);
    }
    EXPECT_GT(deals.size(), 1u);
}

}  // namespace
