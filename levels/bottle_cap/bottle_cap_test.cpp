// The bottle cap through drags: a pull up from the cap pops it and wins once, even in the last second; down,
// sideways, too short or away from the cap it stays; the countdown's end loses.
#include <gtest/gtest.h>

#include "levels/bottle_cap/bottle_cap.h"
#include "levels/frame/level_testing.h"

using namespace engine;
using engine::testing::ShellWorld;
using levels::BottleCapOpener;
using levels::testing::LevelWorld;

namespace {

struct RunCap : LevelWorld {
    BottleCapOpener* l = nullptr;
    RunCap() : LevelWorld("BottleCapOpener") {
        l = Context::get().FindObjectOfType<BottleCapOpener>();
        if (!l) ADD_FAILURE() << "no BottleCapOpener";
    }
    Vector2 Cap() { return ShellWorld::ScreenOf(l->initialCapPosition); }
    // A drag from the cap by (dx, dy) screen points, in its own frames; the finger stays down when hold is set.
    void Pull(Vector2 by, bool hold = false, Vector2 from = {-1, -1}) {
        auto& in = w.world().input();
        Vector2 a = from.x < 0 ? Cap() : from;
        in.FeedPointer(0, PointerAction::Down, a);
        w.Frame();
        for (int i = 1; i <= 10; ++i) {
            in.FeedPointer(0, PointerAction::Move, a + by * (i / 10.f));
            w.Frame();
        }
        if (hold) return;
        in.FeedPointer(0, PointerAction::Up, a + by);
        w.Frame();
    }
    float CapRise() { return l->capTransform->position().y - l->initialCapPosition.y; }
};

TEST(BottleCap, APullUpFromTheCapPopsItAndWinsOnce) {
    RunCap r;
    r.Pull({0, 30}, true);
    EXPECT_TRUE(r.l->isDragging);
    EXPECT_FALSE(r.l->isOpened);
    EXPECT_GT(r.CapRise(), 0);
    EXPECT_LT(r.CapRise(), 0.00625f + 1e-5f);
    r.w.world().input().FeedPointer(0, PointerAction::Move, r.Cap() + Vector2{0, 60});
    r.w.Frame();
    EXPECT_TRUE(r.l->isOpened);
    EXPECT_TRUE(r.l->WaterSplash_1->activeSelf());
    EXPECT_TRUE(r.l->WaterSplash_2->activeSelf());
    EXPECT_FALSE(r.l->countdownRunning());
    r.w.world().input().FeedPointer(0, PointerAction::Up, r.Cap() + Vector2{0, 60});
    r.w.Frame();
    // The win panel comes 1.7 s after the pop; the cap has flown and turned over.
    r.w.Step(1.5f);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    r.w.Step(0.4f);
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_NEAR(r.l->capTransform->localEulerAngles().z, 180, 1);
    Vector3 landed = r.l->capTransform->localPosition();
    EXPECT_NEAR(landed.x, 4, 1e-3f);
    EXPECT_NEAR(landed.y, -9.88f, 1e-3f);
    // Touches after the pop do nothing.
    r.Pull({0, 100}, false, ShellWorld::ScreenOf(r.l->capTransform->position()));
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(BottleCap, DownSidewaysShortOrBesideTheCapItStays) {
    RunCap r;
    struct Case {
        const char* what;
        Vector2 by;
    };
    for (Case c : {Case{"down", {0, -120}}, Case{"sideways", {150, 0}}, Case{"short", {0, 40}}}) {
        SCOPED_TRACE(c.what);
        r.Pull(c.by, true);
        EXPECT_GE(r.CapRise(), 0);
        EXPECT_FALSE(r.l->isOpened);
        r.w.world().input().FeedPointer(0, PointerAction::Up, r.Cap() + c.by);
        r.w.Frame();
        // Let go: the cap is back, straight, and the next touch starts over.
        EXPECT_FALSE(r.l->isDragging);
        EXPECT_NEAR(r.CapRise(), 0, 1e-6f);
        EXPECT_NEAR(r.l->capTransform->localEulerAngles().z, 0, 1e-3f);
    }
    // Two short pulls do not add up; a pull that starts away from the cap lifts nothing.
    r.Pull({0, 40});
    r.Pull({0, 200}, false, r.Cap() + Vector2{400, -300});
    EXPECT_FALSE(r.l->isOpened);
    r.Pull({0, 55});
    EXPECT_TRUE(r.l->isOpened);
}

TEST(BottleCap, APopInTheLastSecondStillWins) {
    RunCap r;
    r.l->TimeLeft = 0.5f;
    r.Pull({0, 80});
    ASSERT_TRUE(r.l->isOpened);
    r.Settle(4);
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(BottleCap, TheCountdownsEndLosesOnce) {
    RunCap r;
    r.RunOutClock();
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.Pull({0, 80});
    EXPECT_FALSE(r.l->isOpened);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
