// Level 8 through the lever and the button and the real physics step: steering over the toy, grabbing it and
// dropping it over the chute wins and moves "ToyIndex" on (wrapping after the last toy); a drop anywhere else, or
// the countdown, loses once; a toy that lands after the countdown's loss wins nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level8/level8.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"
#include "shell/state/game_manager.h"

using namespace engine;
using levels::Level8Button;
using levels::Level8Controller;
using levels::testing::LevelWorld;

namespace {

struct Run8 : LevelWorld {
    Level8Controller* c = nullptr;
    Level8Button* b = nullptr;
    explicit Run8(int toyIndex = 0) : LevelWorld("Level8Controller", [toyIndex] { Prefs::SetInt("ToyIndex", toyIndex); }) {
        c = Context::get().FindObjectOfType<Level8Controller>();
        b = Context::get().FindObjectOfType<Level8Button>();
        if (!c || !b) ADD_FAILURE() << "no claw machine";
    }
    float clawX() const { return b->clawPoint->position().x; }
    float toyX() const { return b->panda->transform()->position().x; }
    // Holds the lever over to one side until the claw is over x (or at the end of its rail), then lets go.
    void SteerTo(float x) {
        auto& in = w.world().input();
        Vector2 knob = Screen(c->lever->gameObject());
        float dir = x > clawX() ? 1.f : -1.f;
        Vector2 side = engine::testing::ShellWorld::ScreenOf(c->lever->transform()->position() + Vector3{dir * 1.0f, 0, 0});
        in.FeedPointer(0, PointerAction::Down, knob);
        w.Frame();
        in.FeedPointer(0, PointerAction::Move, side);
        for (int i = 0; i < 600; ++i) {
            w.Frame();
            float mx = c->clawMover->localPosition().x;
            if ((x - clawX()) * dir <= 0.02f || std::fabs(mx) >= c->clawRange) break;
        }
        in.FeedPointer(0, PointerAction::Up, side);
        w.Frames(2);
    }
    void PressButton() { Tap(b->button->gameObject()); }
    // Presses the button and waits for the claw to come back up.
    void Dip() {
        PressButton();
        ASSERT_TRUE(w.RunUntil([&] { return !b->isMoving && b->isUp; }, 6));
    }
    void Grab() {
        SteerTo(toyX());
        Dip();
        ASSERT_TRUE(b->holdPanda);
    }
    bool Gray() { return b->SpritesToChangeColor.front()->color == b->GrayColor; }
};

TEST(Level8, TheToyDroppedDownTheChuteWinsAndTheNextToyComes) {
    for (int start : {0, 3}) {
        SCOPED_TRACE(start);
        Run8 r(start);
        EXPECT_TRUE(r.b->_toys[(size_t)start]->activeSelf());
        r.Grab();
        EXPECT_TRUE(r.c->isUpdating);  // the lever works again once the claw is up
        r.SteerTo(-10);
        EXPECT_NEAR(r.c->clawMover->localPosition().x, -r.c->clawRange, 0.01f);
        r.PressButton();
        EXPECT_FALSE(r.b->isBtnEnabled);
        ASSERT_TRUE(r.w.RunUntil([&] { return r.c->isComplete; }, 2));
        EXPECT_FALSE(FailTimer::inst->updateTime);
        EXPECT_EQ(Prefs::GetInt("ToyIndex"), start);  // it moves on with the win call, 2 s later
        r.w.Step(1.8f);
        EXPECT_EQ(LevelWorld::Wins(), 0);
        r.Settle();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
        EXPECT_EQ(Prefs::GetInt("ToyIndex"), start == 3 ? 0 : start + 1);
        EXPECT_FALSE(r.Gray());
    }
}

TEST(Level8, ATapTooSoonDropsTheToyOnTheFloorAndLosesOnce) {
    Run8 r;
    r.Grab();
    r.PressButton();  // right where it was grabbed
    EXPECT_FALSE(r.b->holdPanda);
    r.PressButton();  // the button then starts no new descent, and the lever stays locked
    r.w.Frames(3);
    EXPECT_FALSE(r.c->isUpdating);
    EXPECT_TRUE(r.b->isUp);
    r.w.Step(2.2f);
    EXPECT_TRUE(r.Gray());
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_EQ(r.w.panel(), "none");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(Prefs::GetInt("ToyIndex"), 0);
}

TEST(Level8, AClawThatMissesTheToyComesBackEmpty) {
    Run8 r;
    ASSERT_GT(std::fabs(r.toyX() - r.clawX()), 0.5f);
    r.Dip();
    EXPECT_FALSE(r.b->holdPanda);
    EXPECT_TRUE(r.c->isUpdating);
    EXPECT_TRUE(r.b->isBtnEnabled);
    r.Grab();  // and the next try can still grab it
}

TEST(Level8, ThePauseHoldsTheButton) {
    Run8 r;
    GameManager::Instance().isUIPanelOn = true;
    r.PressButton();
    r.w.Step(0.5f);
    EXPECT_FALSE(r.b->isMoving);
    EXPECT_TRUE(r.b->isUp);
    GameManager::Instance().isUIPanelOn = false;
    r.Dip();
}

// The countdown against a falling toy (it falls for about 1.6 s): with 1.9 s left, less than the 2 s before the win
// call, the toy reaches the chute first and wins; with none left
// the countdown loses first, and the toy that lands afterwards moves no toy on.
TEST(Level8, TheCountdownAndTheFallingToy) {
    for (float left : {1.9f, 0.05f}) {
        SCOPED_TRACE(left);
        Run8 r;
        r.Grab();
        r.SteerTo(-10);
        FailTimer::inst->time = left;
        r.PressButton();
        r.Settle(5);
        bool wins = left > 1;
        EXPECT_EQ(r.w.panel(), wins ? "win" : "fail");
        EXPECT_EQ(LevelWorld::Wins(), wins ? 1 : 0);
        EXPECT_EQ(LevelWorld::Fails(), wins ? 0 : 1);
        EXPECT_EQ(r.c->isComplete, wins);
        EXPECT_EQ(Prefs::GetInt("ToyIndex"), wins ? 1 : 0);
        // The toy is down the chute either way.
        EXPECT_LT(r.b->panda->transform()->position().y, -4.5f);
    }
}

TEST(Level8, TheIdleCountdownLoses) {
    Run8 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_FALSE(r.c->enabled());
    EXPECT_FALSE(r.b->enabled());
}

}  // namespace
