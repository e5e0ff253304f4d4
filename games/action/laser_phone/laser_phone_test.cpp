// Laser at the phone through taps: the first tap lights the fuse, each beam on the phone scores 5, beams
// never overlap, button taps don't fire, and the fuse's end gives the scored panel with "SCORE_IPHONE".
#include "games/action/laser_phone/laser_phone.h"

#include <gtest/gtest.h>

#include "games/action/laser_phone/register.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct LaserRun {
    ShellWorld sw{{laser_phone::register_templates}};
    IphoneBlastGameController* game = nullptr;
    LaserRun() {
        game = sw.Place<IphoneBlastGameController>("IphoneBlastGameController");
    }
    void Press() { sw.world().Tap({540, 1200}); }
    float Bob() const { return game->gun->localPosition().y; }
    // Fires once the gun is low enough (the beam meets the phone) or high enough (it passes over).
    void FireWhen(bool onPhone) {
        ASSERT_TRUE(
            sw.RunUntil([&] { return !game->isFired && (onPhone ? Bob() < 0.02f : Bob() > 0.06f); }, 3));
        Press();
        sw.Step(0.2f);
    }
};

}  // namespace

TEST(LaserPhone, HitsScoreFiveEachAndTheFuseEndsWithTheScoredPanel) {
    LaserRun r;
    Prefs::SetInt("SCORE_IPHONE", 5);
    EXPECT_EQ(r.game->score_txt->text(), "0");
    r.Press();
    r.sw.Step(0.2f);
    EXPECT_FALSE(r.game->tapToStart->activeSelf());
    r.Press();  // still inside the first half second: nothing fires
    r.sw.Frame();
    EXPECT_FALSE(r.game->isFired);
    r.sw.Step(0.5f);
    ASSERT_TRUE(r.game->isStartFire);
    r.FireWhen(true);
    r.FireWhen(true);
    r.FireWhen(false);
    EXPECT_EQ(r.game->count, 2);
    EXPECT_EQ(r.game->score, 10);
    EXPECT_EQ(r.game->score_txt->text(), "10");
    EXPECT_TRUE(r.game->hitted_Obj->activeSelf());
    ASSERT_TRUE(r.sw.RunUntil([&] { return !r.game->isStartFire; }, 21));
    r.Press();
    r.sw.Step(0.2f);
    EXPECT_EQ(r.game->count, 2);  // the fuse is out: no more shots
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win_score"; }, 5));
    EXPECT_TRUE(r.game->bomb[1]->activeSelf());
    EXPECT_EQ(Prefs::GetInt("SCORE_IPHONE"), 10);
}

TEST(LaserPhone, ABeamAtATimeAndButtonsDoNotFire) {
    LaserRun r;
    r.Press();
    r.sw.Step(0.7f);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.Bob() < 0.02f; }, 3));
    r.sw.world().input().Tap({540, 1200});
    r.sw.Frame();
    r.sw.Frame();
    ASSERT_TRUE(r.game->isFired);
    float left = r.game->_timer;
    r.sw.world().input().Tap({540, 1100}, 1);  // a second finger while the beam shows
    r.sw.Frame();
    EXPECT_LT(r.game->_timer, left);  // the same beam, not a new one
    r.sw.world().FinishGestures();
    r.sw.Step(0.3f);
    int hits = r.game->count;
    EXPECT_EQ(hits, 1);
    Vector2 cameraButton;
    ASSERT_TRUE(kit::FindButtonCentre("CameraBtn", cameraButton));
    r.sw.Tap(cameraButton);
    EXPECT_FALSE(r.game->isFired);
}

TEST(LaserPhone, AGameWithoutAHitReportsZeroAndKeepsAHigherBest) {
    LaserRun r;
    Prefs::SetInt("SCORE_IPHONE", 25);
    r.Press();
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win_score"; }, 25));
    EXPECT_EQ(r.game->score, 0);
    EXPECT_EQ(Prefs::GetInt("SCORE_IPHONE"), 25);
}

TEST(LaserPhone, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    LaserRun r;
    r.sw.Step(1);
    EXPECT_EQ(ShellWorld::EmojiBeyondTwiceTheirBitmap(), "");
}
