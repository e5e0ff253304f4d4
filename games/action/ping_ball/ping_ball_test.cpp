// Ping-ball through its template and real presses: aiming, the throw into the cup, misses, the views and the time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "games/action/ping_ball/ping_ball.h"
#include "games/action/ping_ball/register.h"
#include "platform/audio/audio.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace ping_ball;

namespace {

// Holds one shell world with just this game's template registered. The game pointer is a plain
// pointer into that world, so it is good only until w is reset, and StartGame has to fill it
// again.
struct PingBallTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    PingBallGameController* game = nullptr;

    // May be called several times in one test: the old world goes first, then a fresh one starts
    // with the wanted set. Pointers taken from env() or ball() earlier belong to the old world and
    // must be fetched again.
    void StartGame(int envIndex = 0) {
        w.reset();
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{ping_ball::register_templates});
        // The index is static and outlives the world, so it has to be in place before Start, when
        // the set to show is picked.
        PingBallGameController::index = envIndex;
        Time::set_timeScale(1);
        w->Start("PingBallGameController");
        game = PingBallGameController::instance.get();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(w->RunUntil([&] { return game->isPlaying; }, 2));
    }
    // The time scale and the index are static, so a test that ends in mid-throw or after a win
    // would otherwise hand its values to the next one.
    void TearDown() override {
        if (w) Time::set_timeScale(1);
        w.reset();
        PingBallGameController::index = 0;
    }
    Env* env() { return game->_env.get(); }
    TrajectoryDrawer* ball() { return env()->_ball.get(); }
    // Projects through the game's own camera, so a point fits a press only while that camera keeps
    // the view it had when the point was taken.
    Vector2 Screen(Vector3 p) {
        Vector3 s = game->in_game_cam->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    // The Cup object's origin lies at the centre of its rim, the same height as the aim plane, so
    // a finger on this point also puts the marker over the mouth.
    Vector3 CupMouth() { return env()->transform()->Find("Cup")->position(); }
    // Press at a, drag to b, hold there a moment and release: the marker follows the finger over the table.
    void Aim(Vector3 worldFrom, Vector3 worldTo, float seconds = 0.5f) {
        auto& in = w->world().input();
        Vector2 a = Screen(worldFrom), b = Screen(worldTo);
        in.FeedPointer(0, PointerAction::Down, a);
        w->Frame();
        // Half a second gives 30 moves, one per frame at 60 frames a second; the lower bound of 1
        // keeps i / n valid for a very short drag.
        int n = std::max(1, (int)(seconds * 60));
        for (int i = 1; i <= n; ++i) {
            in.FeedPointer(0, PointerAction::Move, Vector2::Lerp(a, b, (float)i / n));
            w->Frame();
        }
        // The marker moves by a lerp, so these extra frames let it close the last gap to b before
        // the release fixes the aim.
        w->Step(0.3f);
        in.FeedPointer(0, PointerAction::Up, b);
        w->Frame();
    }
};

}  // namespace

TEST_F(PingBallTest, StartTakesTheCamerasAndShowsTheFirstSet) {
    StartGame();
    EXPECT_EQ(Camera::main(), nullptr) << "the shell's camera is off";
    EXPECT_EQ(UIManager::instance->canvas->GetComponent<Canvas>()->worldCamera(), game->in_game_cam.get());
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeInHierarchy());
    EXPECT_TRUE(game->fadeScreen->activeSelf());
    EXPECT_EQ(game->active_Env.get(), game->env.at(0).get());
    ASSERT_NE(ball(), nullptr);
    EXPECT_EQ(ball()->transform()->parent(), env()->ballSpawn.get());
    EXPECT_TRUE(ball()->lr->enabled()) << "the first set shows its arc from the start";
    EXPECT_EQ(game->brain->ActiveVirtualCamera()->gameObject(), env()->vCam1.get());
    EXPECT_FLOAT_EQ(game->brain->defaultBlend.time, 2);
    EXPECT_EQ(EventsManager::gameName, GameName::Ping_Ball);
}

TEST_F(PingBallTest, ADragOntoTheCupAndAReleaseThrowsTheBallIn) {
    for (int envIndex : {0, 1, 2}) {
        SCOPED_TRACE(envIndex);
        StartGame(envIndex);
        TrajectoryDrawer* b = ball();
        Vector3 marker = env()->_dragGameObject->transform()->position();
        auto& mixer = w->ctx().GetSystem<AudioMixer>();
        Aim(marker, CupMouth());
        EXPECT_TRUE(b->isLaunch);
        EXPECT_EQ(mixer.StartedCount("swoosh"), 1) << "the release is heard";
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.7f) << "the release slows the game";
        EXPECT_FALSE(b->lr->enabled()) << "the arc hides at the release";
        EXPECT_FALSE(env()->_dragGameObject->gameObject()->activeSelf());
        Vector3 aim = env()->_dragGameObject->child_transform->position();
        // Height is left out on purpose: the check is about the spot on the table, and 2 cm is
        // small beside the cup's 10 cm mouth radius.
        EXPECT_LT((Vector3{aim.x, 0, aim.z} - Vector3{CupMouth().x, 0, CupMouth().z}).magnitude(), 0.02f);
        ASSERT_TRUE(w->RunUntil([&] { return b->transform()->parent() == nullptr; }, 1)) << "the hand lets go";
        ASSERT_TRUE(w->RunUntil([&] { return b->isDone; }, 4));
        // After the third set this expects 3, one past the last entry of env. The wrap back to 0
        // comes at the next start, which StartGame(3) below checks.
        EXPECT_EQ(PingBallGameController::index, envIndex + 1) << "the next play shows the next set";
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted);
        EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the end puts the time scale back";
        EXPECT_TRUE(b->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_TRUE(env()->vCam2->activeSelf());
        EXPECT_FALSE(env()->vCam1->activeSelf());
        EXPECT_FLOAT_EQ(game->brain->defaultBlend.time, envIndex == 0 ? 0.35f : 0.75f);
        // The views are swapped by switching their objects on and off; the brain gets one frame to
        // take up the new one.
        w->Frame();
        EXPECT_EQ(game->brain->ActiveVirtualCamera()->gameObject(), env()->vCam2.get());
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
    }
    // Past the last set the next play starts with the first.
    StartGame(3);
    EXPECT_EQ(game->active_Env.get(), game->env.at(0).get());
    EXPECT_EQ(PingBallGameController::index, 0);
}

// The ball's bounces are heard with the sound on, and nothing at all with it off.
TEST_F(PingBallTest, TheBouncesFollowTheSoundSwitch) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        StartGame();
        Prefs::SetInt("SOUND", on ? 1 : 0);
        auto& mixer = w->ctx().GetSystem<AudioMixer>();
        // Drops whatever the start-up played, so the empty list expected with the sound off speaks
        // of this throw alone.
        mixer.ClearStarted();
        Vector3 marker = env()->_dragGameObject->transform()->position();
        // In the first set the marker starts at x 0, z 1.0, so this aims at x 0.2, z 0.7: still
        // over the table and far short of the cup at z 2.35.
        Aim(marker, marker + Vector3{0.2f, 0, -0.3f});
        ASSERT_TRUE(w->RunUntil([&] { return ball()->isDone; }, 4));
        w->Step(0.5f);
        if (on) EXPECT_GE(mixer.StartedCount("tap"), 1) << "the landing on the table is heard";
        else EXPECT_EQ(mixer.started(), std::vector<std::string>{});
    }
    // The loop ends with the sound off; the switch goes back on so that later tests which count
    // sounds can hear them.
    Prefs::SetInt("SOUND", 1);
}

TEST_F(PingBallTest, AThrowOntoTheTableFailsOnePointTwoSecondsLater) {
    StartGame();
    TrajectoryDrawer* b = ball();
    Vector3 marker = env()->_dragGameObject->transform()->position();
    Aim(marker, marker + Vector3{0.2f, 0, -0.3f});
    ASSERT_TRUE(w->RunUntil([&] { return b->isDone; }, 4));
    // Read on the frame that notices the landing. The 0.05 tolerance below covers the frames by
    // which either moment is seen late.
    double landed = Time::timeAsDouble();
    EXPECT_FALSE(GameManager::Instance().IsLevelFailed);
    EXPECT_FALSE(env()->_follower->ball_transform) << "the shadow stops following";
    ASSERT_TRUE(w->RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 3));
    EXPECT_NEAR(Time::timeAsDouble() - landed, 1.2, 0.05);
    EXPECT_TRUE(game->isEndfail);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(PingBallGameController::index, 0) << "a fail keeps the set";
    // Its bounces into the cup afterwards change nothing.
    b->GetComponent<Rigidbody>()->set_position(CupMouth() + Vector3{0, 0.1f, 0});
    // From 0.1 above the rim the ball sinks at 1 m/s or faster, and the win trigger begins 0.04
    // below the rim, so half a second is ample for it to get there.
    b->GetComponent<Rigidbody>()->set_velocity({0, -1, 0});
    w->Step(0.5f);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
}

TEST_F(PingBallTest, AnAimAboveTheApexOrAwayFromEverythingIsAClearMiss) {
    // Above the apex: no launch velocity, the ball drops from the hand onto the table.
    StartGame();
    TrajectoryDrawer* b = ball();
    // The apex is now 1 cm above the hand while the target is set half a metre above it, so no arc
    // can reach it.
    b->height = 0.01f;
    env()->_dragGameObject->transform()->set_position(b->transform()->position() + Vector3{0, 0.5f, 1});
    w->world().ExpectErrors(0);
    w->Tap(Screen(env()->_dragGameObject->transform()->position()));
    ASSERT_TRUE(w->RunUntil([&] { return b->isLaunch && b->transform()->parent() == nullptr; }, 2));
    EXPECT_TRUE(w->world().Logged("cannot be reached under the apex"));
    ASSERT_TRUE(w->RunUntil([&] { return GameManager::Instance().IsLevelFailed; }, 4));

    // A ball that meets neither the cup nor a losing surface fails after its timeout.
    StartGame();
    b = ball();
    // Shortened before the throw, because the wait is counted from the launch.
    b->landTimeout = 1;
    Vector3 marker = env()->_dragGameObject->transform()->position();
    Aim(marker, marker);
    ASSERT_TRUE(w->RunUntil([&] { return b->transform()->parent() == nullptr; }, 1));
    // Without gravity the upward speed lasts, so the ball cannot fall back onto the table and the
    // timeout is left to end the throw.
    b->GetComponent<Rigidbody>()->set_useGravity(false);
    b->GetComponent<Rigidbody>()->set_velocity({0, 3, 0});  // up and away
    ASSERT_TRUE(w->RunUntil([&] { return b->isDone; }, 2));
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 3));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(PingBallTest, PressesWhileAPanelOrTheSwitchHoldsTheGameAreIgnored) {
    StartGame();
    TrajectoryDrawer* b = ball();
    GameManager::Instance().isUIPanelOn = true;
    Vector3 marker = env()->_dragGameObject->transform()->position();
    // A whole press, drag and release under the panel flag: neither the press nor the release may
    // register.
    Aim(marker, CupMouth());
    EXPECT_FALSE(b->isLaunch);
    EXPECT_FALSE(b->ispressed);
    GameManager::Instance().isUIPanelOn = false;
    // Leaving mid-flight also puts the time scale back.
    Aim(marker, marker + Vector3{0, 0, 0.3f});
    ASSERT_TRUE(b->isLaunch);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.7f);
    // The ball is still in the air here, so the time scale has to come back without any win or
    // fail to do it.
    w->OpenMenu();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(PingBallFlight, LaunchVelocityThroughAFixedApex) {
    Vector3 v;
    ASSERT_TRUE(TrajectoryDrawer::TryVelocityWithFixedApex({0, 1, 0}, {0, 0, 3}, 2, v));
    // Rising 2 m needs sqrt(2 * 9.81 * 2) = 6.264 m/s.
    EXPECT_NEAR(v.y, 6.264f, 0.001f);
    // The climb of 2 m takes 0.6386 s and the fall of 3 m, from the apex at y 3 down to 0, takes
    // 0.7820 s. Over the total of 1.4206 s, 3 m along z means about 2.11 m/s.
    float T = 0.6386f + 0.7820f;
    EXPECT_NEAR(v.z, 3 / T, 0.005f);
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_FALSE(TrajectoryDrawer::TryVelocityWithFixedApex({0, 1, 0}, {0, 3, 2}, 2, v)) << "at the apex";
    EXPECT_FALSE(TrajectoryDrawer::TryVelocityWithFixedApex({0, 1, 0}, {0.0005f, 0, 0}, 2, v)) << "straight down";
}
