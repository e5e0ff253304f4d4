// Red light green light through its template and the shell's joystick: runs, shots, dead zones, the level and the end.
#include <gtest/gtest.h>

#include "games/action/red_light/red_light.h"
#include "games/action/red_light/register.h"
#include "platform/audio/audio.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/events_manager.h"
#include "shell/joystick.h"
#include "shell/shell_testing.h"
#include "shell/ui_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using namespace red_light;

namespace {

// Plays the real template inside a simulated shell and checks what a player would notice:
// positions, lights, panels and stored values. Each test calls StartGame, which builds a fresh
// world and fills the pointers to the manager, hitman and player, so these are valid just until
// the next start. Input goes in as pointer events on the joystick, and time moves on when a test
// steps frames. The last groups test oversized levels, the obstacle draw and the picture sizes.
struct RedLightTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    RedGreenLightManager* game = nullptr;
    RedGreenLightHitman* hitman = nullptr;
    RedGreenLightPlayer* player = nullptr;

    void StartGame(uint64_t seed = 1, int storedLevel = -1) {
        w.reset();
        engine::testing::World::Options o;
        o.seed = seed;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{red_light::register_templates}, o);
        // Written between building the world and starting the template, since the manager reads
        // the level in its Start. The default of -1 leaves the key absent, which the check that a
        // loss stores no level relies on.
        if (storedLevel >= 0) Prefs::SetInt("RED_GREEN_LVL", storedLevel);
        w->Start("RedGreenLightManager");
        game = RedGreenLightManager::inst.get();
        ASSERT_NE(game, nullptr);
        hitman = game->hitman.get();
        player = game->player1.get();
        // One frame, so that the test begins with a field that has started and updated.
        w->Frame();
    }
    void TearDown() override { w.reset(); }

    Vector2 StickCentre() {
        auto* rt = static_cast<RectTransform*>(UIManager::instance->Joystick->transform());
        return RectTransformUtility::WorldToScreenPoint(nullptr, rt->position());
    }
    // Pushes the joystick toward (dx, dy) (screen points) for the given game seconds, the finger kept down.
    void Push(Vector2 d, float seconds) {
        Vector2 c = StickCentre();
        w->world().input().FeedPointer(0, PointerAction::Down, c);
        // The press gets a frame of its own at the centre, so the later move counts as a drag away
        // from it.
        w->Frame();
        w->world().input().FeedPointer(0, PointerAction::Move, c + d);
        w->Step(seconds);
    }
    void Release() {
        w->world().input().FeedPointer(0, PointerAction::Up, StickCentre());
        w->Frame();
    }
    Vector3 PlayerPos() { return player->transform()->position(); }
    // True from the green light until the blinking starts: isChanging stays set through the blink
    // and the aim.
    bool GreenAndCalm() { return hitman->isActive && !hitman->isAiming && !hitman->isChanging; }
};

}  // namespace

TEST_F(RedLightTest, StartShowsTheJoystickHidesTheTimerAndRevealsTheLevelsBots) {
    StartGame(3, 2);
    EXPECT_TRUE(UIManager::instance->Joystick->activeInHierarchy());
    EXPECT_FALSE(UIManager::instance->TimerTxt->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10);
    EXPECT_EQ(game->mode, PlayMode::Bot);
    int shown = 0;
    for (auto& b : game->bot) {
        EXPECT_TRUE(b->isActive);
        EXPECT_EQ(b->difficulty, Difficulty::Medium);
        shown += b->gameObject()->activeSelf();
    }
    // The template shows 3 bots and hides 5; the level's entry moves that many from the hidden
    // list to the field. The manager's bot list holds both kinds, which is why the loop can count
    // them all.
    EXPECT_EQ(shown, 3 + game->lvls.at(2));
    EXPECT_EQ((int)game->inactiveBots.size(), 5 - game->lvls.at(2));
    for (const ObstacleCollection& place : game->obstacles1) {
        int active = 0;
        for (auto& o : place.objects) active += o->activeSelf();
        // One alternative for each place, whichever the seed picks.
        EXPECT_EQ(active, 1);
    }
    EXPECT_TRUE(hitman->greenLight->activeSelf());
    EXPECT_FALSE(hitman->redLight->activeSelf());
    EXPECT_TRUE(game->music->isPlaying());
    EXPECT_EQ(EventsManager::gameName, GameName::Red_Light);
}

TEST_F(RedLightTest, PushingUpWhileGreenRunsToTheFinishAndWins) {
    StartGame(1, 4);
    int wins = 0;
    // Run while the light is green, stand still while it is red, until the line.
    float t = 0;
    Vector2 c = StickCentre();
    auto& in = w->world().input();
    bool down = false;
    // The 60 s bound ends the loop if the runner neither wins nor dies.
    while (!player->won && !player->isDead && t < 60) {
        // Lets go as soon as the blinking starts, 2.5 s before the aim, so a correct game never
        // shoots this runner.
        bool go = !hitman->isChanging && !hitman->isAiming;
        if (go && !down) {
            in.FeedPointer(0, PointerAction::Down, c);
            in.FeedPointer(0, PointerAction::Move, c + Vector2{0, 120});
            // Remembers the finger's state, so events are sent on a change of light and not on
            // each frame.
            down = true;
        } else if (!go && down) {
            in.FeedPointer(0, PointerAction::Up, c);
            down = false;
        }
        w->Frame();
        t += 1.f / 60;
    }
    if (down) Release();
    ASSERT_TRUE(player->won) << "dead: " << player->isDead;
    EXPECT_FALSE(hitman->gameObject()->activeSelf()) << "the hitman stops at the finish";
    // Bots that crossed the line are spared, so either state is accepted.
    for (auto& b : game->bot) EXPECT_TRUE(b->isDead || b->isReachedWinLine) << "every bot still on its way is shot";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 3));
    wins = EventsManager::level_count;
    // The run started on level 4, the last of five.
    EXPECT_EQ(Prefs::GetInt("RED_GREEN_LVL", -1), 0) << "the level wraps after the last entry";
    // Waits past the panel to show that the several calls to Player1Win count as a single win.
    w->Step(2);
    EXPECT_EQ(EventsManager::level_count, wins) << "one win";
    EXPECT_FALSE(UIManager::instance->Joystick->activeInHierarchy());
}

TEST_F(RedLightTest, AnyPushWhileTheHitmanAimsIsFatalAndStandingStillIsSafe) {
    struct Case {
        const char* name;
        Vector2 push;  // screen points from the stick's centre; zero: hands off
        bool hideStick, dies;
        float dx, dy;  // expected movement sign before the shot lands
    } cases[] = {
        {"hands off", {0, 0}, false, false, 0, 0},
        {"stick hidden", {0, 120}, true, false, 0, 0},
        {"straight down", {0, -120}, false, true, 0, 0},
        {"sideways", {120, 0}, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        ASSERT_TRUE(w->RunUntil([&] { return hitman->isAiming; }, 10));
        Vector3 before = PlayerPos();
        // The stick is hidden after the aim has begun, so this case checks that a missing stick
        // counts as no input.
        if (c.hideStick) UIManager::instance->Joystick->SetActive(false);
        // A fatal push needs just a frame or so, hence 0.1 s. The two harmless cases wait 0.5 s
        // under the aim to show that no shot comes.
        if (c.push.sqrMagnitude() > 0 && !c.hideStick) Push(c.push, 0.1f);
        else w->Step(0.5f);
        EXPECT_EQ(player->isDead, c.dies);
        Vector3 moved = PlayerPos() - before;
        // Holds for all four cases: the downward push is cut to 0 and the sideways one has no
        // upward part.
        EXPECT_NEAR(moved.y, 0, 1e-3f) << "no move down or, standing, up";
        // The sideways runner takes its step before the aim is checked, so it has moved right when
        // the shot lands.
        if (c.dx == 0) EXPECT_NEAR(moved.x, 0, 1e-3f);
        else EXPECT_GT(moved.x, 0);
        if (!c.dies) continue;
        EXPECT_FALSE(hitman->gameObject()->activeSelf()) << "the death hides the hitman";
        // Guards against hiding the hitman through a parent that holds the field.
        EXPECT_TRUE(game->gameObject()->activeSelf()) << "and leaves the field standing";
        EXPECT_TRUE(player->dead->activeSelf());
        EXPECT_FALSE(player->animator->gameObject()->activeSelf());
        EXPECT_EQ(Prefs::GetInt("COMPLETE_RESET", 0), 1);
        double t0 = Time::timeAsDouble();
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 4));
        // The clock is read after the push's 0.1 s, in which the shot has already fallen, so the
        // tolerance has to cover that lag.
        EXPECT_NEAR(Time::timeAsDouble() - t0, 1.5 + 0.5, 0.1) << "the fail call after 1.5 s, the panel 0.5 s later";
        EXPECT_FALSE(Prefs::HasKey("RED_GREEN_LVL")) << "a loss leaves the level";
        Release();
    }
}

TEST_F(RedLightTest, DiagonalPushesAndTheDeadZone) {
    StartGame();
    // Down-left under the green light: only left.
    Vector3 before = PlayerPos();
    // The direction is normalized and its downward part dropped: 2.6 × 0.71 × 0.5 s is about 0.92
    // to the left, well past the 0.5 asked for.
    Push({-100, -100}, 0.5f);
    Vector3 moved = PlayerPos() - before;
    EXPECT_LT(moved.x, -0.5f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
    EXPECT_FALSE(player->isDead);
    // Onwards to the wall: fatal under a green light too.
    ASSERT_TRUE(w->RunUntil([&] { return player->isDead; }, 3));
    // The death itself disables the hitman, so the second half is what normally holds here.
    EXPECT_TRUE(GreenAndCalm() || !hitman->isActive);
    EXPECT_LT(PlayerPos().x, -4.5f);
    Release();
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 4));
}

TEST_F(RedLightTest, BotsRunAfterEachGreenLightAndTheLateOnesAreShot) {
    StartGame(5, 4);
    std::vector<RedGreenLightBot*> shown;
    for (auto& b : game->bot)
        if (b->gameObject()->activeSelf()) shown.push_back(b.get());
    std::vector<double> startedAt(shown.size(), -1);
    double t0 = Time::timeAsDouble();
    // Longer than the latest Medium start of 2 s, yet inside the 3 s of green, so each bot shown
    // should have started by the end.
    while (Time::timeAsDouble() - t0 < 2.1) {
        w->Frame();
        for (size_t i = 0; i < shown.size(); ++i)
            if (startedAt[i] < 0 && shown[i]->isMoving) startedAt[i] = Time::timeAsDouble() - t0;
    }
    for (double s : startedAt) {
        // A bot that never started still has -1 and fails here. The slack of 0.02 covers one frame
        // of 1/60 s.
        EXPECT_GE(s, 0.5 - 0.02);
        EXPECT_LE(s, 2.0 + 0.02);
    }
    // Through a red phase: whoever still runs when the aim starts is shot, the others stand.
    ASSERT_TRUE(w->RunUntil([&] { return hitman->isAiming; }, 10));
    // One more frame, so that bots still running get an Update that sees the aim.
    w->Frame();
    for (RedGreenLightBot* b : shown) EXPECT_TRUE(b->isDead || !b->isMoving);
    // The second look comes while the aim still lasts, 2.5 s in all, and after the longest Medium
    // stop delay of 0.6 s, so late stops have played out as well.
    w->Step(1);
    for (RedGreenLightBot* b : shown) EXPECT_TRUE(b->isDead || !b->isMoving);
}

TEST_F(RedLightTest, MoreBotsThanAreHiddenAndAStoredLevelPastTheList) {
    StartGame(2, 9);  // past the list of 5: plays level 0, one extra bot
    int shown = 0;
    for (auto& b : game->bot) shown += b->gameObject()->activeSelf();
    // Counts on entry 0, because a stored 9 lies outside the list.
    EXPECT_EQ(shown, 3 + game->lvls.at(0));

    w.reset();
    w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{red_light::register_templates});
    // A level asking for more bots than the template hides reveals them all.
    Registry& r = w->ctx().registry();
    // Copies the registered template, and the new builder captures the copy by value, so it does
    // not depend on the registry's own entry.
    auto base = *r.Find("gameLevels/RedGreenLightManager");
    r.Add("gameLevels/RedGreenLightGreedy", [base](Transform* parent) {
        GameObject* root = base.build(parent);
        // Changed after the build and before the manager's Start. With a single entry, whatever
        // level is stored leads to 12.
        root->GetComponent<RedGreenLightManager>()->lvls = {12};
        return root;
    });
    w->Start("RedGreenLightGreedy");
    game = RedGreenLightManager::inst.get();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(w->world().Logged("asks for 12 more bots but 5 are hidden"));
    // All 5 hidden bots join the 3 visible ones, and the 7 that do not exist are skipped.
    for (auto& b : game->bot) EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(game->inactiveBots.empty());
}

TEST(AntiScalePlacement, DrawsOnlyOutsideTheMiddleLaneAndNeverHangs) {
    engine::testing::World w;
    // With fixed set, no x outside the lane has any length to draw from and the result must equal
    // expect. The other rows are random and go by bounds, so their expect is unused.
    struct Case {
        float lo, hi;
        bool fixed;
        float expect;
    } cases[] = {{-1.125f, 1.125f, false, 0}, {-3, 0.5f, false, 0}, {-0.5f, 0.5f, true, 0.5f}, {0.9f, -0.8f, true, 0.9f},
                 {-1, 1, true, 1}};
    for (const Case& c : cases) {
        // 200 draws for the random rows; a fixed row gives the same result each time and leaves
        // after one.
        for (int i = 0; i < 200; ++i) {
            float x = AntiScale::DrawOutsideMiddle(c.lo, c.hi);
            if (c.fixed) {
                EXPECT_FLOAT_EQ(x, c.expect);
                break;
            }
            EXPECT_TRUE(x <= -1 || x >= 1) << x;
            // The bounds are sorted here because a row may give them reversed, as 0.9 to -0.8
            // does.
            EXPECT_GE(x, std::min(c.lo, c.hi));
            EXPECT_LE(x, std::max(c.lo, c.hi));
        }
    }
}

TEST_F(RedLightTest, NoPictureIsDrawnPastTwiceItsEmojiBitmap) {
    StartGame();
    EXPECT_EQ(ShellWorld::EmojiBeyondTwiceTheirBitmap(), "");
}
