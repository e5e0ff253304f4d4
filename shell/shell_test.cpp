// The shell's flows through the probe entry: results, delays, Next, replay, home, loading and the helpers.
#include <gtest/gtest.h>

#include "platform/audio/microphone.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/store/prefs.h"
#include "services/ad_caller.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"
#include "shell/camera_change.h"
#include "shell/fail_timer.h"
#include "shell/helpers.h"
#include "shell/joystick.h"
#include "shell/levels_manager.h"
#include "shell/microphone_meter.h"
#include "shell/my_vibrator.h"
#include "shell/shell_testing.h"
#include "shell/ui_kit.h"
#include "shell/ui_manager.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {
// Gives each test a fresh world with a menu of three rows that all start the probe. Positions
// therefore differ by gameIndex while takeName stays the same, which lets the Next tests see a
// wrap.
struct ShellTest : ::testing::Test {
    ShellWorld w;
    void SetUp() override {
        w.SetMenu({ShellWorld::Row("ShellProbe", 0), ShellWorld::Row("ShellProbe", 1), ShellWorld::Row("ShellProbe", 2)});
    }
    // Dereferences the singleton without a check, so call it only after the world has started an
    // entry or opened the menu.
    UIManager& ui() { return *UIManager::instance; }
    GameManager& gm() { return GameManager::Instance(); }
};
}  // namespace

// Once a result is in, a later one must change neither the panel nor the flags. Both orders are
// tried, so neither result can win just by its kind.
TEST_F(ShellTest, FirstResultDecidesWhatThePlayerSees) {
    struct Case {
        const char* first;
        const char* second;
        const char* panel;
    };
    for (Case c : {Case{"Win", "Fail", "win"}, Case{"Fail", "Win", "fail"}}) {
        w.Start("ShellProbe");
        ASSERT_TRUE(w.TapButton(c.first));
        // The second result is called directly: its button may be under the first panel.
        if (std::string(c.second) == "Fail") ui().ShowLevelFailPanel();
        else ui().ShowLevelCompletePanel();
        // Two seconds is longer than either panel's delay, so a wrongly accepted second result
        // would have shown by now.
        w.Step(2);
        EXPECT_EQ(w.panel(), c.panel) << c.first << " then " << c.second;
        EXPECT_EQ(gm().IsLevelCompleted, std::string(c.first) == "Win");
        EXPECT_EQ(gm().IsLevelFailed, std::string(c.first) == "Fail");
    }
}

// Checks just before and just after each delay: the win panel opens between 1.4 and 1.6 s, the
// fail panel between 0.45 and 0.55 s.
TEST_F(ShellTest, PanelsOpenAfterTheirDelays) {
    w.Start("ShellProbe");
    ui().ShowLevelCompletePanel();
    w.Step(1.4f);
    EXPECT_EQ(w.panel(), "none");
    w.Step(0.2f);
    EXPECT_EQ(w.panel(), "win");

    // A fresh start is needed, because the win above would otherwise decide the result.
    w.Start("ShellProbe");
    ui().ShowLevelFailPanel();
    w.Step(0.45f);
    EXPECT_EQ(w.panel(), "none");
    w.Step(0.1f);
    EXPECT_EQ(w.panel(), "fail");
}

// The win's fireworks read as fireworks: sparks at many speeds, which fade and shrink out and fall.
TEST_F(ShellTest, WinFireworksAreSparksThatSpreadFadeAndFall) {
    w.Start("ShellProbe");
    ASSERT_TRUE(w.TapButton("Win"));
    // The fireworks start with the win itself, well before the panel opens, so they are already in
    // flight here.
    w.Step(0.3f);
    // Average upward speed of the live sparks. The divisor is at least 1, so a system with no
    // sparks gives 0 instead of dividing by zero.
    auto meanRise = [](const ParticleSystem& fx) {
        float up = 0;
        for (const auto& p : fx.particles()) up += p.velocity.y;
        return up / float(std::max<size_t>(1, fx.particles().size()));
    };
    std::vector<float> rise;
    for (auto& fx : ui().Fx_Fireworks) {
        ASSERT_TRUE(fx);
        ASSERT_GT(fx->particles().size(), 30u);
        // slow starts above any real speed and fast at zero, so the first spark replaces both.
        float slow = 1e9f, fast = 0;
        for (const auto& p : fx->particles()) {
            slow = std::min(slow, p.velocity.magnitude());
            fast = std::max(fast, p.velocity.magnitude());
        }
        EXPECT_GT(fast, 2 * slow) << "every spark flies at its own speed";
        EXPECT_TRUE(fx->colorOverLifetime.enabled && fx->colorOverLifetime.color.Evaluate(1).a < 0.05f) << "they fade";
        EXPECT_TRUE(fx->sizeOverLifetime.enabled && fx->sizeOverLifetime.end < fx->sizeOverLifetime.start);
        // One entry per system in order, so rise[i] belongs to Fx_Fireworks[i] in the comparison
        // after the next step.
        rise.push_back(meanRise(*fx));
    }
    w.Step(0.4f);
    for (size_t i = 0; i < rise.size(); ++i) EXPECT_LT(meanRise(*ui().Fx_Fireworks[i]), rise[i]) << "they fall";
}

// The stored best of 20 beats the probe's score of 12, so the panel must show the two numbers
// separately and must not lower the best.
TEST_F(ShellTest, ScoredWinShowsScoreAndStoredBest) {
    Prefs::SetInt("PROBE_BEST", 20);
    w.Start("ShellProbe");
    ASSERT_TRUE(w.TapButton("WinScore"));
    w.Step(1.6f);
    EXPECT_EQ(w.panel(), "win_score");
    EXPECT_EQ(ui().score_txt->text(), "12");
    EXPECT_EQ(ui().bestscore_txt->text(), "20");
}

TEST_F(ShellTest, FailTimerCountsDownAndFailsOnce) {
    w.Start("ShellProbe");
    int fails = 0;
    // Replaces the action the probe installed with one that counts its calls and still ends in the
    // fail result.
    FailTimer::inst->failAction = [&] {
        ++fails;
        ShowLevelFailNow();
    };
    w.Frame();
    // One frame has passed, so a little under 10 s remain, and the text drops the fraction: 9.98
    // reads as 9.
    EXPECT_EQ(w.timerText(), "00:09");
    gm().isUIPanelOn = true;  // an overlay holds the clock
    float before = FailTimer::inst->time;
    // Three seconds would be plainly visible in the remaining time if the overlay did not hold the
    // clock.
    w.Step(3);
    EXPECT_FLOAT_EQ(FailTimer::inst->time, before);
    gm().isUIPanelOn = false;
    // Covers the rest of the countdown with half a second to spare. The extra second below then
    // shows that the action does not fire again at zero.
    w.Step(10.5f);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(w.timerText(), "00:00");
    w.Step(1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(w.panel(), "fail");
}

TEST_F(ShellTest, NextFollowsTheRemoteSwitch) {
    // Off (the default): the same entry again, without the menu.
    w.Start("ShellProbe");
    // The last position is chosen on purpose: staying gives 2, while moving on wraps to 0, so the
    // two modes cannot be confused.
    gm().gameIndex = 2;
    ui().ShowLevelCompletePanel();
    w.Step(1.6f);
    ASSERT_TRUE(w.TapButton("Next"));
    w.Frame();
    EXPECT_EQ(gm().gameIndex, 2);
    EXPECT_TRUE(gm().isReplayLevel);
    EXPECT_FALSE(LevelsManager::instance->SelectionScreen->activeSelf());
    EXPECT_EQ(LevelsManager::instance->takeName, "ShellProbe");

    // On: the next position, wrapping after the last.
    FirebaseManager::NextBtnLevel = true;
    ui().ShowLevelCompletePanel();
    w.Step(1.6f);
    ASSERT_TRUE(w.TapButton("Next"));
    w.Step(0.2f);
    EXPECT_EQ(gm().gameIndex, 0);
    // Rows were set up with slot equal to position, so both numbers wrap to 0 together.
    EXPECT_EQ(gm().CurrentLevelNumber, 0);
    EXPECT_FALSE(GameManager::IsNextLvl);
    EXPECT_EQ(LevelsManager::instance->takeName, "ShellProbe");
    EXPECT_FALSE(LevelsManager::instance->SelectionScreen->activeSelf());
}

TEST_F(ShellTest, ReplayAndHome) {
    w.Start("ShellProbe");
    ui().ShowLevelFailPanel();
    w.Step(0.6f);
    // The counter is static and may not start at zero, so the test compares the change and not the
    // value.
    int retries = EventsManager::retry_count;
    ASSERT_TRUE(w.TapButton("Replay"));
    w.Frame();
    EXPECT_EQ(EventsManager::retry_count, retries + 1);
    EXPECT_FALSE(gm().IsLevelFailed);
    EXPECT_EQ(w.panel(), "none");
    EXPECT_FALSE(LevelsManager::instance->SelectionScreen->activeSelf());

    // This second failure comes from the replayed entry, so it also shows that the replay cleared
    // the first result and can fail anew.
    ui().ShowLevelFailPanel();
    w.Step(0.6f);
    ASSERT_TRUE(w.TapButton("Home"));
    w.Frame();
    EXPECT_FALSE(gm().isReplayLevel);
    EXPECT_TRUE(LevelsManager::instance->SelectionScreen->activeSelf());
}

TEST_F(ShellTest, MenuTapWithPacingRunOutShowsTheLoadingPanel) {
    w.OpenMenu();
    w.Frames(3);
    ASSERT_TRUE(AdCaller::_instance);
    // Set by hand in place of waiting for the ad pacing to run out.
    AdCaller::_instance->isShowAd = true;
    ASSERT_TRUE(w.TapButton("ShellProbe"));
    EXPECT_EQ(w.panel(), "loading");
    w.Step(0.8f);
    EXPECT_FALSE(AdCaller::_instance->isShowAd);  // the loop timer was reset at 0.75 s
    // About 2.1 s after the tap the loading panel must be gone and the chosen entry running.
    w.Step(1.3f);
    EXPECT_EQ(w.panel(), "none");
    EXPECT_EQ(LevelsManager::instance->takeName, "ShellProbe");
    EXPECT_FALSE(LevelsManager::instance->SelectionScreen->activeSelf());
}

// The two stored flags mark two separate occasions. A win while the pacing timer runs sets
// OntimeAd alone; a later win with the timer stopped sets FirstInterstitialAd and starts the timer
// again.
TEST_F(ShellTest, RateUsAskedOnFirstWinAndOnFirstWinWithPacingRunOut) {
    w.Start("ShellProbe");
    AdCaller::_instance->TimerOn = true;
    ui().ShowLevelCompletePanel();
    w.Step(1.6f);
    EXPECT_EQ(Prefs::GetInt("OntimeAd"), 1);
    EXPECT_EQ(Prefs::GetInt("FirstInterstitialAd"), 0);
    w.Start("ShellProbe");
    AdCaller::_instance->TimerOn = false;
    ui().ShowLevelCompletePanel();
    w.Step(1.6f);
    EXPECT_EQ(Prefs::GetInt("FirstInterstitialAd"), 1);
    EXPECT_TRUE(AdCaller::_instance->TimerOn);  // the pacing restarted
    EXPECT_TRUE(w.world().Logged("Rate Us Pop Up Here"));
}

TEST_F(ShellTest, WinAndFailReportLevelEvents) {
    w.Start("ShellProbe");
    w.Frame();
    ui().ShowLevelFailPanel();
    ui().ShowLevelCompletePanel();
    int finished = 0;
    // Each comparison adds 1 or 0, so the sum counts the matching events.
    for (auto& c : sdk::AnalyticsLog::All()) finished += c.name == "level_finished";
    EXPECT_EQ(finished, 2);  // both results are recorded; only the first is shown
    // The recorded status follows the last call, whereas the panel follows the first.
    EXPECT_EQ(EventsManager::_status, status::Win);
}

// The same call opens and closes the panel. Opening stops the clock and raises the overlay flag,
// and closing must undo both, or the game would stay frozen.
TEST_F(ShellTest, CameraPanelToggles) {
    w.Start("ShellProbe");
    ui().CameraPanel();
    EXPECT_TRUE(gm().isUIPanelOn);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    ui().CameraPanel();
    EXPECT_FALSE(gm().isUIPanelOn);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(ShellTest, BadSlotFallsBackToTheMenu) {
    // Slot 99 lies far beyond the three rows. Together with the replay flag it makes the scene try
    // to start a row that does not exist.
    GameManager::Instance().CurrentLevelNumber = 99;
    GameManager::Instance().isReplayLevel = true;
    // The errors are announced before the load, because they are logged while the scene comes up.
    w.world().ExpectErrors(2);
    w.ctx().LoadSceneNow(1);
    w.Frame();
    EXPECT_TRUE(LevelsManager::instance->SelectionScreen->activeSelf());
    // The flag must be cleared as well, so that the failed replay does not carry over to the next
    // load.
    EXPECT_FALSE(GameManager::Instance().isReplayLevel);
}

TEST_F(ShellTest, MissingTemplateLogsItsName) {
    // Replaces the fixture's menu with one row whose name has no registered template.
    w.SetMenu({ShellWorld::Row("NoSuchGame", 0)});
    w.world().ExpectErrors(1);
    w.Start("NoSuchGame");
    EXPECT_TRUE(w.world().Logged("gameLevels/NoSuchGame"));
}

// The text holds whole seconds only: fractions are dropped, so 7.9 gives 7; 75 is not split into
// minutes; and anything below zero shows as zero.
TEST(ShellHelpers, TimerTextTable) {
    struct C {
        float s;
        const char* text;
    };
    for (C c : {C{7.9f, "00:07"}, C{10.2f, "00:10"}, C{75, "00:75"}, C{0.3f, "00:00"}, C{-1, "00:00"}, C{9.99f, "00:09"}})
        EXPECT_EQ(TimerText(c.s), c.text) << c.s;
}

// Each case checks the returned index and the stored one. With three layouts 2 wraps to 0, and
// with a single layout the index stays 0.
TEST(ShellHelpers, StageIndexWrapsAfterTheLastLayout) {
    // These tests do not use the fixture, so each creates its own world before touching Prefs.
    engine::testing::World w;
    struct C {
        int stored, count, next;
    };
    for (C c : {C{0, 3, 1}, C{1, 3, 2}, C{2, 3, 0}, C{0, 1, 0}}) {
        Prefs::SetInt("STAGE", c.stored);
        EXPECT_EQ(AdvanceStageIndex("STAGE", c.count), c.next);
        EXPECT_EQ(Prefs::GetInt("STAGE"), c.next);
    }
}

// The score loses its fraction before it is compared: 12.9 counts as 12 and beats 5, while 3
// leaves a stored 10 alone. A tie keeps the same number.
TEST_F(ShellTest, RecordBestScoreKeepsTheHigherScore) {
    w.Start("ShellProbe");
    struct C {
        float score;
        int stored, best;
    };
    for (C c : {C{12.9f, 5, 12}, C{3, 10, 10}, C{10, 10, 10}}) {
        Prefs::SetInt("BEST_X", c.stored);
        EXPECT_EQ(RecordBestScore("BEST_X", c.score), c.best);
        EXPECT_EQ(Prefs::GetInt("BEST_X"), c.best);
    }
}

TEST(ShellHelpers, UnlockFlagsAndRewardedUnlock) {
    engine::testing::World w;
    std::vector<Ref<GameObject>> badges;
    for (int i = 0; i < 3; ++i) badges.push_back(GameObject::Create("lock"));
    // The third item is unlocked beforehand, and InitUnlockFlags unlocks the first by itself, so
    // only the middle badge stays visible.
    Prefs::SetInt("Gun2", 1);
    InitUnlockFlags("Gun", badges);
    EXPECT_EQ(Prefs::GetInt("Gun0"), 1);
    EXPECT_FALSE(badges[0]->activeSelf());
    EXPECT_TRUE(badges[1]->activeSelf());
    EXPECT_FALSE(badges[2]->activeSelf());
    int selected = -1;
    UnlockOffer two;
    two.prefix = "Gun";
    two.index = 2;
    two.select = [&] { selected = 2; };
    UnlockByRewardedAd(two);
    EXPECT_EQ(selected, 2);  // already unlocked: used at once, no ad
    UnlockOffer one = two;
    one.index = 1;
    // The copy still carries the other offer's callback. With its own callback, a wrong unlock
    // would set selected to 1 and be noticed.
    one.select = [&] { selected = 1; };
    UnlockByRewardedAd(one);
    EXPECT_EQ(selected, 2);  // locked and no ad service: nothing happens
}

TEST_F(ShellTest, EndGuardAndPointerOverWidgets) {
    w.Start("ShellProbe");
    EXPECT_FALSE(EndGuard());
    gm().isUIPanelOn = true;
    EXPECT_TRUE(EndGuard());
    gm().isUIPanelOn = false;
    Vector2 p;
    // Stops the test if the button is not found, since p would then not hold a usable position.
    ASSERT_TRUE(kit::FindButtonCentre("Win", p));
    EXPECT_TRUE(IsPointerOverUIObject(p));
}

TEST_F(ShellTest, VibrationFollowsTheSwitch) {
    w.Start("ShellProbe");
    Haptics::Clear();
    gm().set_ViberationOn(false);
    MyVibrator::instance->Vibrate(VibrationType::vibType::rigid, true);
    // Waits before counting, so that a vibration played with a delay would be caught too.
    w.Step(0.5f);
    EXPECT_EQ(Haptics::played().size(), 0u);
    gm().set_ViberationOn(true);
    MyVibrator::instance->Vibrate(VibrationType::vibType::rigid, false);
    w.Step(0.2f);
    ASSERT_EQ(Haptics::played().size(), 1u);
    // The rigid kind is played as the Warning haptic.
    EXPECT_EQ(Haptics::Count(HapticTypes::Warning), 1);
}

// With a count of 0 or 1 the picture flips even without the permission. At 2 the permission
// decides: granted flips the picture, refused leaves it and opens the precaution panel.
TEST_F(ShellTest, CameraToggleFollowsTheCounterAndThePermission) {
    w.Start("ShellProbe");
    Device::Override({.systemMemorySize = 2048});  // a small phone keeps the toggle busy for 3 s
    struct Case {
        int count;
        bool granted;
        bool flips;
    };
    for (Case c : {Case{0, false, true}, Case{1, false, true}, Case{2, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.count);
        Prefs::SetInt("CameraPermission", c.count);
        Permissions::Set(Permissions::Camera, c.granted);
        GameObject* owner = GameObject::Create("Owner");
        // A plain behaviour is enough as the host. Each round creates its own and destroys it at
        // the end, so nothing carries over to the next case.
        auto* host = owner->AddComponent<Behaviour>();
        CameraToggle t;
        t.picture = GameObject::Create("Picture");
        t.picture->SetActive(false);
        t.backdrops = {GameObject::Create("Backdrop")};
        t.Toggle(host);
        EXPECT_EQ(t.showing(), c.flips);
        EXPECT_EQ(t.backdrops[0]->activeSelf(), !c.flips);
        EXPECT_EQ(ui()._precaution->activeSelf(), !c.flips);
        // CameraPanel is itself a toggle, so calling it in a round where the panel did not open
        // would open it.
        if (!c.flips) ui().CameraPanel();  // close it again
        t.Toggle(host);                     // busy: the lock holds until the check ends
        EXPECT_EQ(t.showing(), c.flips);
        // Just past the 3 s for which the toggle stays busy on this memory size.
        w.Step(3.1f);
        EXPECT_FALSE(t.isEnable);
        Destroy(owner);
        w.Frame();
    }
    // Puts back a larger memory size, so the small phone does not carry over into later tests.
    Device::Override({.systemMemorySize = 4096});
}

TEST_F(ShellTest, TheJoystickFollowsAPressAndCentresOnRelease) {
    w.Start("ShellProbe");
    ui().ActivateJoystick();
    w.Frame();
    auto* stick = ui().Joystick->GetComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    auto* rt = static_cast<RectTransform*>(ui().Joystick->transform());
    // A null camera converts the position as for an overlay canvas, giving the screen point where
    // the press must land.
    Vector2 c = RectTransformUtility::WorldToScreenPoint(nullptr, rt->position());
    auto& in = w.world().input();
    in.FeedPointer(0, PointerAction::Down, c);
    w.Frame();
    in.FeedPointer(0, PointerAction::Move, c + Vector2{0, 600});
    w.Frame();
    EXPECT_TRUE(stick->isPressed());
    EXPECT_NEAR(stick->Direction().y, 1, 1e-4f) << "a push past the ring counts as full";
    EXPECT_NEAR(stick->Direction().x, 0, 1e-4f);
    // Direction is the offset divided by the radius and capped at length 1, so half a radius to
    // the left gives x = -0.5.
    in.FeedPointer(0, PointerAction::Move, c + Vector2{-stick->radius / 2, 0});
    w.Frame();
    EXPECT_NEAR(stick->Direction().x, -0.5f, 1e-3f);
    // Releasing must clear the direction too, or a character steered by the stick would keep
    // moving.
    in.FeedPointer(0, PointerAction::Up, c);
    w.Frame();
    EXPECT_FALSE(stick->isPressed());
    EXPECT_EQ(stick->Direction(), Vector2{});
}
