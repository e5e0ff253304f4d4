// Level 20 through taps: a cut on the mark shows 50 and 50 and wins 6.85 s later, a cut off it shows the two
// shares and loses, the countdown, and cuts at the plank's very edges.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/frame/level_testing.h"
#include "levels/level20/level20.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "shell/ui_manager.h"

using namespace engine;
using levels::Level20;
using levels::SawLevel20;
using levels::testing::LevelWorld;

namespace {

struct Run20 : LevelWorld {
    Level20* l = nullptr;
    Run20() : LevelWorld("Level20") {
        l = Context::get().FindObjectOfType<Level20>();
        if (!l) ADD_FAILURE() << "no Level20";
    }
    SawLevel20* saw() { return l->Saw->GetComponent<SawLevel20>(); }
    std::string Pct(int i) {
        auto& t = i == 1 ? UIManager::instance->PercentageTxt_1 : UIManager::instance->PercentageTxt_2;
        return t->text();
    }
    // Stops the sweep with the saw at this x of the workbench (plank from -2.2 to 2.2).
    void HoldSawAt(float x) {
        Transform* carrier = l->Saw->transform()->parent();
        DOKill(carrier);
        Vector3 p = carrier->localPosition();
        carrier->set_localPosition({x, p.y, p.z});
        w.Frames(3);
    }
    void TapScreen() {
        w.Tap({540, 1500});
        w.Frames(3);
    }
};

TEST(Level20, ACutOnTheMarkShowsFiftyFiftyAndWins) {
    Run20 r;
    ASSERT_TRUE(r.w.RunUntil([&] { return r.saw()->isBlueRectangle; }, 5));
    std::string timer = r.w.timerText();
    r.TapScreen();
    EXPECT_FALSE(r.saw()->canCut);
    EXPECT_TRUE(r.l->isWin);
    EXPECT_FALSE(r.l->spriteRenderer->enabled());
    EXPECT_EQ(r.l->width1 + r.l->width2, 440);
    EXPECT_EQ(r.l->width1, 220);  // cut at the exact middle, wherever on the mark the saw stood
    r.w.Step(2);
    EXPECT_EQ(r.w.timerText(), timer);  // the countdown stopped at the tap
    r.w.Step(4.6f);
    EXPECT_EQ(r.Pct(1), "50");
    EXPECT_EQ(r.Pct(2), "50");
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    r.w.Step(0.4f);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_NEAR(r.l->slice1->transform()->localPosition().x, -1.25f, 1e-3f);
    EXPECT_NEAR(r.l->slice2->transform()->localPosition().x, 1.24f, 1e-3f);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "win");
    EXPECT_EQ(LevelWorld::Wins(), 1);
    EXPECT_EQ(LevelWorld::Fails(), 0);
}

// A cut at 37.6 per cent: the labels end at 37 and 63, adding to 100.
TEST(Level20, ACutOffTheMarkShowsTheSharesAndLoses) {
    Run20 r;
    r.HoldSawAt(0.376f * 4.4f - 2.2f);
    ASSERT_FALSE(r.saw()->isBlueRectangle);
    r.TapScreen();
    EXPECT_FALSE(r.l->isWin);
    EXPECT_EQ(r.l->targetNumber1, 37);
    EXPECT_NEAR(r.l->targetNumber2, 62.4f, 1e-3f);
    r.w.Step(7);
    EXPECT_EQ(r.Pct(1), "37");
    EXPECT_EQ(r.Pct(2), "63");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level20, ASecondTapChangesNothing) {
    Run20 r;
    r.HoldSawAt(-1.0f);
    r.TapScreen();
    int w1 = r.l->width1;
    r.HoldSawAt(1.0f);
    r.TapScreen();
    EXPECT_EQ(r.l->width1, w1);
    r.w.Step(7);
    r.Settle();
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

TEST(Level20, TheCountdownLosesBeforeATap) {
    Run20 r;
    r.l->TimeLeft = 0.3f;
    r.w.Step(0.5f);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.w.timerText(), "00:00");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    // No cut comes after the end.
    EXPECT_TRUE(r.saw()->canCut);
    EXPECT_TRUE(r.l->spriteRenderer->enabled());
}

// A cut point at or past either end of the plank still leaves a piece at least one column wide on each side.
TEST(Level20, ACutAtThePicturesEdgeKeepsBothPiecesNonEmpty) {
    for (float x : {-3.0f, -2.2f, 2.2f, 3.0f}) {
        Run20 r;
        r.l->slicePointTransform->set_localPosition({x, 0, 0});
        r.l->SliceSprite();
        EXPECT_GE(r.l->width1, 1) << x;
        EXPECT_GE(r.l->width2, 1) << x;
        EXPECT_EQ(r.l->width1 + r.l->width2, 440) << x;
    }
}

}  // namespace
