// Level 14 through taps: a cut inside the band drips honey and wins 2.2 s later, a cut on or outside its bounds
// greys the pieces and loses 1.5 s later, the countdown's loss takes no late cut, and the bee's turns.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level14/level14.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level14Bee;
using levels::Level14Manager;
using levels::testing::LevelWorld;

namespace {

struct Run14 : LevelWorld {
    Level14Manager* l = nullptr;
    explicit Run14(uint64_t seed = 1) : LevelWorld("Level14Manager", {}, seed) {
        l = Context::get().FindObjectOfType<Level14Manager>();
        if (!l) ADD_FAILURE() << "no Level14Manager";
    }
    void HoldKnifeAt(float y) {
        DOKill(l->knife.get());
        Vector3 p = l->knife->position();
        l->knife->set_position({p.x, y, p.z});
        w.Frame();
    }
    void TapScreen() {
        w.Tap({540, 1500});
        w.Frames(3);
    }
    bool Gray() { return l->SpritesToChangeColor.front()->color == l->GrayColor; }
};

// Five honey drops: the panel 0.7 + 5 x 0.1 + 1 s after the tap, also with less than that left on the clock.
TEST(Level14, ACutInsideTheBandDripsHoneyAndWins) {
    Run14 r;
    FailTimer::inst->time = 1;
    r.HoldKnifeAt((r.l->uperRange->position().y + r.l->lowerRange->position().y) / 2);
    r.TapScreen();
    EXPECT_TRUE(r.l->goodCut);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    EXPECT_FALSE(r.l->BlueArea->activeSelf());
    r.w.Step(1.3f);
    for (auto& h : r.l->honeys) EXPECT_TRUE(h->activeSelf());
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    r.w.Step(0.7f);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);  // about 2 s after the tap
    r.w.Step(0.3f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(r.l->beeScript->isMoving);
    EXPECT_FALSE(r.Gray());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

TEST(Level14, ACutOnABoundOrOutsideGreysAndLoses) {
    for (int which : {0, 1, 2}) {
        Run14 r;
        float y = which == 0 ? r.l->uperRange->position().y
                  : which == 1 ? r.l->lowerRange->position().y
                               : r.l->uperRange->position().y + 1.5f;
        r.HoldKnifeAt(y);
        r.TapScreen();
        EXPECT_FALSE(r.l->goodCut) << which;
        EXPECT_FALSE(r.l->MeshMaterial->activeSelf()) << which;
        r.w.Step(0.6f);
        EXPECT_TRUE(r.Gray()) << which;
        EXPECT_FALSE(GameManager::Instance().IsLevelFailed) << which;
        r.w.Step(1.0f);
        EXPECT_TRUE(GameManager::Instance().IsLevelFailed) << which;
        for (auto& h : r.l->honeys) EXPECT_FALSE(h->activeSelf());
        r.Settle();
        EXPECT_EQ(r.w.panel(), "fail") << which;
        EXPECT_EQ(LevelWorld::Fails(), 1) << which;
        EXPECT_EQ(LevelWorld::Wins(), 0) << which;
    }
}

// Once the clock has run out, a tap in the band cuts nothing and records no win under the fail panel.
TEST(Level14, NoCutAfterTheTimeOut) {
    Run14 r;
    FailTimer::inst->time = 0.2f;
    r.w.Step(0.4f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    r.HoldKnifeAt((r.l->uperRange->position().y + r.l->lowerRange->position().y) / 2);
    r.TapScreen();
    r.w.Step(3);
    EXPECT_TRUE(r.l->BlueArea->activeSelf());
    for (auto& h : r.l->honeys) EXPECT_FALSE(h->activeSelf());
    EXPECT_EQ(LevelWorld::Wins(), 0);
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level14, TheBeeSnapsToEachTurnAndMirrors) {
    Run14 r(3);
    Level14Bee* bee = r.l->beeScript.get();
    float sx = bee->transform()->localScale().x;
    Vector2 target = bee->leftPoint;
    EXPECT_LE(std::fabs(target.y - bee->startPos.y), bee->yRange);
    ASSERT_TRUE(r.w.RunUntil([&] { return bee->isMovingRight; }, 10));
    Vector3 p = bee->transform()->position();
    EXPECT_NEAR(p.x, target.x, 0.12f);
    EXPECT_NEAR(p.y, target.y, 0.12f);
    EXPECT_FLOAT_EQ(bee->transform()->localScale().x, -sx);
    EXPECT_NEAR(bee->rightPoint.x, bee->startPos.x + bee->xRange, 1e-4f);
}

}  // namespace
