// Level 16 through taps: bolts driven in win and move the stage on, a tap beside a bolt drills the board and
// loses keeping the stage, the bolt count per stage, and a stage asking for more bolts than the board holds.
#include <gtest/gtest.h>

#include <set>

#include "levels/frame/level_testing.h"
#include "levels/level16/level16.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"

using namespace engine;
using levels::Bolt;
using levels::Level16;
using levels::testing::LevelWorld;

namespace {

struct Run16 : LevelWorld {
    Level16* l = nullptr;
    explicit Run16(int stage = 0, uint64_t seed = 1)
        : LevelWorld("Level16", [stage] { Prefs::SetInt("LVL16_INDEX", stage); }, seed) {
        l = Context::get().FindObjectOfType<Level16>();
        if (!l) ADD_FAILURE() << "no Level16";
    }
    std::vector<Bolt*> Shown() {
        std::vector<Bolt*> v;
        for (auto& b : l->bolt_group)
            if (b->shown) v.push_back(b.get());
        return v;
    }
    // Taps while the drill slides over a bolt still to drive (on), or over none (off).
    void TapDrill(bool on) {
        auto* d = l->DrillMachine.get();
        ASSERT_TRUE(w.RunUntil([&] { return d->canDrill && d->ismove && d->isBlueRectangle == on; }, 10));
        w.Tap({540, 1500});
        w.Frames(3);
        ASSERT_FALSE(d->canDrill);
    }
    int Stage() { return Prefs::GetInt("LVL16_INDEX", 0); }
};

TEST(Level16, EachStageShowsItsCountOfDistinctBolts) {
    for (int s : {0, 1, 2}) {
        Run16 r(s, 7 + (uint64_t)s);
        EXPECT_EQ((int)r.Shown().size(), r.l->bolt_index.at((size_t)s)) << s;
        EXPECT_FLOAT_EQ(std::floor(r.l->TimeLeft + 0.5f), r.l->stageTimes.at((size_t)s)) << s;
    }
}

TEST(Level16, TwoBoltsDrivenInWinAndMoveTheStageOn) {
    Run16 r(1);
    ASSERT_EQ(r.Shown().size(), 2u);
    r.TapDrill(true);
    EXPECT_TRUE(r.l->countdownRunning());  // not the last bolt: the clock runs on
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->boltIndex == 1; }, 4));
    r.TapDrill(true);
    EXPECT_FALSE(r.l->countdownRunning());  // the last bolt decides
    r.w.Step(2.3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    for (Bolt* b : r.Shown()) EXPECT_FALSE(b->sp->enabled());
    EXPECT_EQ(r.Stage(), 2);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level16, AWinOnTheLastStageWrapsToTheFirst) {
    Run16 r(2);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(r.w.RunUntil([&] { return r.l->boltIndex == k; }, 4));
        r.TapDrill(true);
    }
    r.Settle(5);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(r.Stage(), 0);
}

TEST(Level16, ATapBesideABoltDrillsTheBoardAndLosesKeepingTheStage) {
    Run16 r(0);
    r.TapDrill(false);
    EXPECT_FALSE(r.l->countdownRunning());
    r.w.Step(2.5f);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);  // still drilling
    r.w.Step(0.7f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_NEAR(r.l->DrillMachine->transform()->localPosition().y, -1.83f, 1e-3f);
    for (auto& sr : r.l->ObjsToDisable) EXPECT_EQ(sr->color, r.l->disableColor);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(r.Stage(), 0);
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// With 1 s left, the tap on the last bolt still completes the stage after the drilling.
TEST(Level16, TheLastBoltWithASecondLeftStillWins) {
    Run16 r(0);
    auto* d = r.l->DrillMachine.get();
    ASSERT_TRUE(r.w.RunUntil([&] { return d->isBlueRectangle; }, 10));
    r.l->TimeLeft = 1;
    r.w.Tap({540, 1500});
    r.Settle(5);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// More bolts asked than free places: the board's free places fill, the draw ends, and the stage stays winnable.
TEST(Level16, AStageAskingTooManyBoltsPlacesWhatFits) {
    Run16 r(0);
    r.w.world().ExpectErrors(1);
    r.l->bolt_index[0] = 9;
    r.l->SpawnBolt();
    EXPECT_EQ(r.Shown().size(), r.l->bolt_group.size());
    EXPECT_EQ(r.l->boltsThisStage, (int)r.l->bolt_group.size() - 1);
}

TEST(Level16, TheCountdownLosesWithTheGreyOut) {
    Run16 r(0);
    r.l->TimeLeft = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    for (auto& sr : r.l->ObjsToDisable) EXPECT_EQ(sr->color, r.l->disableColor);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
}

}  // namespace
