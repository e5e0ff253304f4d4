// Spring ball through a tap: the launch force follows the spring, the ball's zone is the score, the scored
// end stores a better best once, and the end waits for the launch.
#include "games/action/spring_ball/spring_ball.h"

#include <gtest/gtest.h>

#include "games/action/spring_ball/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

struct SpringRun {
    ShellWorld sw{{spring_ball::register_templates}};
    SpringBallController* game = nullptr;
    SpringRun() {
        game = sw.Place<SpringBallController>("SpringBallController");
    }
    float SpringScale() const { return game->spring->transform()->localScale().x; }
    // Taps once the spring's squeeze has reached the given scale on its way in.
    void LaunchAt(float scale) {
        ASSERT_TRUE(sw.RunUntil([&] { return SpringScale() <= scale; }, 3));
        sw.Tap({540, 900});
    }
    bool Ended() const { return sw.panel() == "win_score"; }
};

}  // namespace

TEST(SpringBall, ForceFollowsTheSqueeze) {
    SpringRun r;
    EXPECT_FLOAT_EQ(r.game->force, 5);  // relaxed
    r.sw.Step(0.7f);
    float s = r.SpringScale();
    ASSERT_LT(s, 0.8f);
    EXPECT_NEAR(r.game->force, 5 + 30 * (1 - s) / 0.75f, 0.5f);
}

TEST(SpringBall, ALaunchLandsInAZoneAndTheScoredEndStoresTheBest) {
    struct Case {
        float squeeze;  // the spring's scale at the tap
        int zone;       // where the ball comes to rest
    };
    for (Case c : {Case{0.36f, 100}, Case{0.6f, 50}, Case{0.85f, 20}}) {
        SpringRun r;
        Prefs::SetInt("BEST_SCORE_SPRING", 30);
        r.LaunchAt(c.squeeze);
        EXPECT_TRUE(r.game->isfire);
        EXPECT_FALSE(r.game->tap_to_start->activeSelf());
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.Ended(); }, 20)) << c.squeeze;
        EXPECT_EQ((int)r.game->score, c.zone) << c.squeeze;
        EXPECT_EQ(Prefs::GetInt("BEST_SCORE_SPRING"), std::max(30, c.zone));
        EXPECT_FALSE(r.game->gamplay->activeSelf());
    }
}

TEST(SpringBall, TheEndWaitsForTheLaunchAndABallThatNeverRestsStillEnds) {
    SpringRun r;
    r.sw.Tap({540, 900});  // before the idle motion began; the ball was resting
    r.sw.Step(0.2f);
    EXPECT_FALSE(r.game->isgameEnd);
    EXPECT_TRUE(r.game->gamplay->activeSelf());
    // A ball kept rolling still ends the game after the give-up time.
    r.game->giveUpAfter = 2;
    r.game->rb->set_drag(0);
    r.game->rb->set_angularDrag(0);
    ASSERT_TRUE(r.sw.RunUntil(
        [&] {
            r.game->rb->set_velocity({3, 0});
            return r.Ended();
        },
        6));
    EXPECT_TRUE(r.game->isgameEnd);
}
