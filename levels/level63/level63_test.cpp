// Level 63 through taps: eight catches win once, one catch at a time, a caught fish stays caught, the
// countdown's loss stands against a catch ending after it.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level63/level63.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"

using namespace engine;
using levels::Fish;
using levels::Level63;
using levels::testing::LevelWorld;

namespace {

struct Run63 : LevelWorld {
    Level63* l = nullptr;
    Run63() : LevelWorld("Level63") {
        l = Context::get().FindObjectOfType<Level63>();
        if (!l) ADD_FAILURE() << "no Level63";
    }
    void TapFish(int i) { Tap(l->fishes[i]->gameObject()); }
    void Catch(int i) {
        TapFish(i);
        ASSERT_TRUE(w.RunUntil([&] { return l->canCatch; }, 2));
    }
};

TEST(Level63, EightCatchesWinOnce) {
    Run63 r;
    for (int i = 0; i < 7; ++i) r.Catch(i);
    EXPECT_EQ(r.l->counter, 7);
    Fish* f = r.l->fishes[0].get();
    EXPECT_EQ(f->transform()->parent(), f->Hand->transform());
    EXPECT_FALSE(f->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(f->GetComponent<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_NEAR((f->Hand->transform()->localPosition() - f->initialPos).magnitude(), 0, 1e-3f);
    EXPECT_EQ(r.w.panel(), "none");
    r.Catch(7);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level63, OneCatchAtATimeAndACaughtFishStaysCaught) {
    Run63 r;
    r.TapFish(0);
    EXPECT_FALSE(r.l->canCatch);
    r.TapFish(1);  // while the hand is out
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->canCatch; }, 2));
    EXPECT_EQ(r.l->counter, 1);
    EXPECT_NE(r.l->fishes[1]->transform()->parent(), r.l->fishes[1]->Hand->transform());
    // The caught fish, tapped where it now sits, is no catch.
    r.Tap(r.l->fishes[0]->gameObject());
    r.w.Step(0.8f);
    EXPECT_EQ(r.l->counter, 1);
}

TEST(Level63, TheCountdownsLossStandsAgainstALateCatch) {
    Run63 r;
    for (int i = 0; i < 7; ++i) r.Catch(i);
    r.l->TimeLeft = 0.1f;
    r.TapFish(7);
    r.w.Step(0.2f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.l->fishes[9]->GetComponent<SpriteRenderer>()->color, r.l->GrayColor);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.l->canCatch; }, 2));
    EXPECT_EQ(r.l->counter, 8);  // the eighth catch ends, but the loss was decided first
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
