// Level 1 through taps: three wires cut on their marks win, a tap off the mark explodes and fails 1 s later,
// late taps set nothing off again, the needles' sweep times and the shuffled order.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "levels/frame/level_testing.h"
#include "levels/level1/level1.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::Level1;
using levels::Niddle_Level1;
using levels::testing::LevelWorld;

namespace {

struct Run1 : LevelWorld {
    Level1* l = nullptr;
    explicit Run1(uint64_t seed = 1) : LevelWorld("Level1", {}, seed) {
        l = Context::get().FindObjectOfType<Level1>();
        if (!l) ADD_FAILURE() << "no Level1";
    }
    Niddle_Level1* Needle(int i) { return l->wire.at((size_t)i).Niddle->GetComponent<Niddle_Level1>(); }
    // Taps once the current needle is over its mark (on) or well clear of it (off).
    void TapCurrent(bool on) {
        Niddle_Level1* n = Needle(l->index);
        float markX = l->wire.at((size_t)l->index).RectangleBlueWire->transform()->position().x;
        ASSERT_TRUE(w.RunUntil([&] {
            float dx = std::fabs(n->transform()->position().x - markX);
            return on ? n->isBlueRectangle && dx < 0.2f : !n->isBlueRectangle && dx > 2.0f;
        }, 8));
        w.Tap({540, 1500});
        w.Frames(3);
    }
};

TEST(Level1, ThreeWiresCutOnTheirMarksWinOnce) {
    Run1 r;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.l->index, i);
        EXPECT_TRUE(r.l->wire[(size_t)i].Niddle->activeSelf());
        r.TapCurrent(true);
        EXPECT_FALSE(r.l->wire[(size_t)i].Niddle->activeSelf()) << i;
        EXPECT_FALSE(r.l->wire[(size_t)i].RectangleBlueWire->enabled()) << i;
        EXPECT_EQ(r.l->wire[(size_t)i].WiresRenderer[0]->sprite, r.l->wire[(size_t)i].WireCutSprite) << i;
    }
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(r.l->bombTimerSound->isPlaying());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level1, ATapOffTheMarkOnTheSecondWireExplodes) {
    Run1 r;
    r.TapCurrent(true);
    ASSERT_EQ(r.l->index, 1);
    r.TapCurrent(false);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(r.l->ObjsToDisable.front()->activeSelf());
    EXPECT_FALSE(r.l->countdownRunning());
    r.w.Step(0.9f);
    EXPECT_EQ(r.w.panel(), "none");  // the panel 1 s after the bang
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

// Once the bomb has gone off, taps during the 1 s delay neither cut a wire nor set it off again.
TEST(Level1, LateTapsAfterTheBangChangeNothing) {
    Run1 r;
    r.TapCurrent(false);
    ASSERT_TRUE(GameManager::Instance().IsLevelFailed);
    int index = r.l->index;
    for (int k = 0; k < 3; ++k) {
        r.w.Tap({540, 1500});
        r.w.Step(0.2f);
    }
    EXPECT_EQ(r.l->index, index);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level1, EachNeedleSweepsFasterThanTheLast) {
    Run1 r;
    const float want[3] = {3.2f, 2.25f, 1.3f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.Needle(i)->time, want[i], 1e-4f) << i;
        if (i < 2) r.TapCurrent(true);
    }
}

// The wires come in a new order on each placement; the first to cut sits at the first place.
TEST(Level1, TheWiresAreShuffledOntoThePlaces) {
    std::set<std::string> firsts;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        Run1 r(seed);
        Vector3 first = r.l->wire[0].wire->transform()->localPosition();
        EXPECT_NEAR(first.y, r.l->wires_pos[0]->position().y, 1e-4f);
        firsts.insert(r.l->wire[0].WiresRenderer[0]->sprite->name);
    }
    EXPECT_GT(firsts.size(), 1u);
}

TEST(Level1, TheCountdownRunsOutIntoTheBang) {
    Run1 r;
    r.l->TimeLeft = 0.5f;
    r.w.Step(0.6f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.timerText(), "00:00");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

}  // namespace
