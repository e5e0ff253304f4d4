// Save the ball through taps: clean arrows to the wall win and advance the layout, an arrow through a ball
// loses 0.2 s later and only once, the countdown waits for the first shot.
#include "games/action/save_ball/save_ball.h"

#include <gtest/gtest.h>

#include "games/action/save_ball/register.h"
#include "platform/physics3d/physics3d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct BallRun {
    ShellWorld sw{{save_ball::register_templates}};
    ArrowsAndBallController* game = nullptr;
    explicit BallRun(int layout = 0) {
        Prefs::SetInt("ARROW_BALL_INDEX", layout);
        sw.SetMenu({ShellWorld::Row("ArrowsAndBallController", 0)});
        sw.Start("ArrowsAndBallController");
        sw.Frame();
        game = ArrowsAndBallController::instance.get();
    }
    // Holds every shown ball still at the given height, so a shot's path is known.
    void HoldBalls(float y) {
        for (auto& b : game->_rb) {
            if (!b || !b->gameObject()->activeInHierarchy()) continue;
            b->set_isKinematic(true);
            Vector3 p = b->transform()->position();
            b->transform()->set_position({p.x, y, p.z});
        }
        game->_rb.clear();  // the shot releases nothing
    }
    void Shoot() {
        sw.Tap({540, 1000});
        sw.Step(0.3f);
    }
};

}  // namespace

TEST(SaveTheBall, EachLayoutShowsItsBallGroups) {
    for (int layout : {0, 2}) {
        BallRun r(layout);
        for (int k = 0; k < (int)r.game->balls.size(); ++k)
            EXPECT_EQ(r.game->balls[(size_t)k]->activeSelf(), k <= layout) << layout << " " << k;
        EXPECT_EQ(r.game->maxCount, r.game->maxCount_lst[(size_t)layout]);
    }
}

TEST(SaveTheBall, CleanArrowsToTheWallWinAndAdvanceTheLayout) {
    BallRun r;
    r.sw.Step(1);
    EXPECT_FLOAT_EQ(r.game->time, 30) << "no countdown before the first shot";
    r.HoldBalls(8);
    for (int i = 0; i < r.game->maxCount; ++i) {
        ASSERT_FALSE(r.game->isComplete) << i;
        r.Shoot();
        EXPECT_EQ(r.game->currentCount, i + 1);
    }
    EXPECT_TRUE(r.game->isComplete);
    EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(Prefs::GetInt("ARROW_BALL_INDEX", 0), 1);
    EXPECT_LT(r.game->time, 30);
    EXPECT_FALSE(r.game->counttxt->gameObject()->activeSelf());
}

TEST(SaveTheBall, AnArrowThroughABallLosesOnceAndKeepsTheLayout) {
    BallRun r(2);
    // Every ball in the arrow's path; the count needed is already reached when the arrow gets to the wall.
    r.HoldBalls(2);
    r.game->maxCount = 1;
    r.sw.Tap({540, 1000});
    r.sw.Step(0.1f);
    EXPECT_TRUE(r.game->isComplete);
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed) << "the fail panel waits 0.2 s";
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 0.3f));
    r.sw.Step(0.5f);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    EXPECT_EQ(Prefs::GetInt("ARROW_BALL_INDEX", 0), 2);
    int stopped = 0;
    for (auto& g : r.game->balls) stopped += g->GetComponentInChildren<Collider>()->isTrigger();
    EXPECT_EQ(stopped, 3) << "the arrow flies on through every ball in its way";
    // No further shot once decided.
    GameObject* waiting = r.game->spawnedArrow.get();
    r.Shoot();
    EXPECT_EQ(r.game->spawnedArrow.get(), waiting);
}

TEST(SaveTheBall, TheCountdownLosesAfterTheFirstShot) {
    BallRun r;
    r.HoldBalls(8);
    r.Shoot();
    ASSERT_TRUE(r.sw.RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 31));
    EXPECT_EQ(r.sw.timerText(), "00:00");
    EXPECT_FALSE(r.game->gamecanvas->activeSelf());
}

TEST(SaveTheBall, TheFirstShotReleasesTheBallsAndTheyKeepBouncing) {
    BallRun r;
    Rigidbody* ball = r.game->_rb[0].get();
    EXPECT_TRUE(ball->isKinematic());
    r.game->maxCount = 100;  // the game goes on while the ball is watched
    r.sw.Tap({150, 1700});
    r.sw.Frame();
    EXPECT_FALSE(ball->isKinematic());
    float low = 100;
    for (int i = 0; i < 180; ++i) {
        r.sw.Frame();
        low = std::min(low, ball->transform()->position().y);
    }
    EXPECT_LT(low, 1.0f) << "it falls to the floor";
    float top = -100;
    for (int i = 0; i < 120; ++i) {
        r.sw.Frame();
        top = std::max(top, ball->transform()->position().y);
    }
    EXPECT_GT(top, 3.0f) << "and bounces back up through the arrows' height";
    EXPECT_LT(top, 8.0f);
}
