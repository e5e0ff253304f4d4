// Target range through taps: a full board scored and the next one shown, the boards' cycle, the two-tap
// boards, and the taps that must not fire.
#include "games/action/target_range/target_range.h"

#include <gtest/gtest.h>

#include "games/action/target_range/register.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

const Vector2 kFree{540, 1150};  // open board, away from every widget

struct RangeRun {
    ShellWorld sw{{target_range::register_templates}};
    TargetGameController* game = nullptr;
    RangeRun() {
        sw.SetMenu({ShellWorld::Row("TargetGameController", 0)});
        sw.Start("TargetGameController");
        sw.Frames(3);
        game = FindObjectOfType<TargetGameController>();
    }
    void Shoot() {
        sw.Tap(kFree);
        sw.Step(0.15f);
    }
    // Fires the rest of the board and waits for the next one.
    void FinishBoard() {
        int board = game->current_lvl;
        while (game->index < (int)game->_score.size()) {
            if (game->current_lvl >= 2) Shoot();  // the aiming tap
            Shoot();
        }
        ASSERT_TRUE(sw.RunUntil([&] { return game->current_lvl != board; }, 2));
        sw.Frames(2);
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> v;
        for (auto& s : game->_score) v.push_back(s->text());
        return v;
    }
    float CursorX() const { return game->target_Cursor->transform()->position().x; }
};

}  // namespace

TEST(TargetRange, AFullBoardIsScoredTotalledAndFollowedByTheNextBoard) {
    RangeRun r;
    ASSERT_EQ(r.game->_score.size(), 5u);
    EXPECT_EQ(r.Labels(), std::vector<std::string>(5, "?"));
    EXPECT_EQ(r.game->current_lvl, 0);
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(r.game->target) << "shot " << i;
        int ring = r.game->target->Score;
        // What the cursor is over must be what scores: the best ring under its point.
        EXPECT_GE(ring, 2);
        sum += ring;
        if (i == 4) {
            r.sw.Tap(kFree);
            break;
        }
        r.Shoot();
        EXPECT_EQ(r.Labels()[(size_t)i], std::to_string(ring));
        EXPECT_EQ(r.game->index, i + 1);
        EXPECT_EQ(r.game->holeList.size(), (size_t)i + 1);
        EXPECT_TRUE(r.game->ismoving);
    }
    EXPECT_EQ(r.game->index, 5);
    EXPECT_EQ(r.game->totalScore, sum);
    EXPECT_EQ(r.game->totalScoretxt->text(), "");
    r.sw.Step(0.3f);
    EXPECT_EQ(r.game->totalScoretxt->text(), "YOUR SCORE : " + std::to_string(sum));
    EXPECT_EQ(r.game->current_lvl, 0);
    // Taps while the total shows fire nothing more.
    r.sw.Tap(kFree);
    EXPECT_EQ(r.game->index, 5);
    EXPECT_EQ(r.game->holeList.size(), 5u);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->current_lvl == 1; }, 1));
    EXPECT_EQ(r.Labels(), std::vector<std::string>(5, "?"));
    EXPECT_TRUE(r.game->holeList.empty());
    EXPECT_EQ(r.game->totalScoretxt->text(), "");
    EXPECT_EQ(r.game->currentPos, 1);  // the second board sweeps the second line
    EXPECT_FALSE(r.game->lvl[0]->activeSelf());
    EXPECT_TRUE(r.game->lvl[1]->activeSelf());
    EXPECT_EQ(r.sw.panel(), "none");
}

TEST(TargetRange, TwoTapBoardsAimOnTheFirstTapAndShootDownThatLineOnTheSecond) {
    RangeRun r;
    r.FinishBoard();
    r.FinishBoard();
    ASSERT_EQ(r.game->current_lvl, 2);
    // Catch the sweep off centre, then aim.
    ASSERT_TRUE(r.sw.RunUntil([&] { return std::abs(r.CursorX() - 2.0f) < 0.3f; }, 4));
    r.sw.Tap(kFree);
    const float aimX = r.CursorX();
    EXPECT_EQ(r.game->index, 0);
    EXPECT_TRUE(r.game->holeList.empty());
    r.sw.Step(0.15f);
    EXPECT_EQ(r.game->fire, 1);
    EXPECT_EQ(r.game->currentPos, 1);
    EXPECT_NEAR(r.game->allpos[1].mid_pos->position().x, aimX, 0.3f);
    r.sw.Step(0.2f);
    r.Shoot();
    ASSERT_EQ(r.game->holeList.size(), 1u);
    EXPECT_NEAR(r.game->holeList[0]->transform()->position().x, aimX, 0.3f);
    EXPECT_EQ(r.game->index, 1);
    EXPECT_EQ(r.game->fire, 0);
    EXPECT_EQ(r.game->currentPos, 0);  // back to aiming across
    r.FinishBoard();
    r.FinishBoard();
    // After the last board the first comes again; the second sweeps its own line, not where aiming left it.
    EXPECT_EQ(r.game->current_lvl, 0);
    r.FinishBoard();
    EXPECT_EQ(r.game->current_lvl, 1);
    EXPECT_NEAR(r.game->allpos[1].mid_pos->position().x, 0, 1e-4f);
    EXPECT_NEAR(r.CursorX(), 0, 1e-4f);
}

TEST(TargetRange, TapsThatMustNotFire) {
    RangeRun r;
    // Two fingers down together.
    r.sw.world().Tap(kFree, 0);
    r.sw.world().Tap(kFree + Vector2{200, 0}, 1);
    r.sw.world().FinishGestures();
    EXPECT_EQ(r.game->index, 0);
    // A tap on the camera button is not a shot.
    ASSERT_TRUE(r.sw.TapButton("CameraBtn"));
    EXPECT_EQ(r.game->index, 0);
    // Without a ring under the cursor there is nothing to score.
    r.game->target = nullptr;
    r.sw.Tap(kFree);
    EXPECT_EQ(r.game->index, 0);
    EXPECT_TRUE(r.game->holeList.empty());
    // A held panel stops taps but not the sweep.
    r.sw.Frames(2);
    r.game->target = r.game->lvl[0]->GetComponentInChildren<Target>();
    GameManager::Instance().isUIPanelOn = true;
    float x = r.CursorX();
    r.sw.Tap(kFree);
    r.sw.Step(0.1f);
    EXPECT_EQ(r.game->index, 0);
    EXPECT_NE(r.CursorX(), x);
    GameManager::Instance().isUIPanelOn = false;
    // Quick taps in the pause each fire, but never past the board's last slot.
    for (int i = 0; i < 9; ++i) {
        r.sw.Tap(kFree);
        r.sw.Frame();
    }
    EXPECT_EQ(r.game->index, 5);
    EXPECT_EQ(r.game->holeList.size(), 5u);
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.game->current_lvl == 1; }, 1.5f));
    r.sw.Step(0.5f);
    EXPECT_EQ(r.game->current_lvl, 1);  // one board on, not two
    EXPECT_EQ(r.game->index, 0);
}
