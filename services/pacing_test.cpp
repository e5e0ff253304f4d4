// Interstitial pacing: both countdowns frame by frame, the gate and its log, the countdown panel and the banner switches.
#include <string>
#include <vector>

#include "services/services_fixture.h"

namespace {

// Steps AdCaller's two interstitial countdowns through simulated frames of 1/60 second and checks
// the remaining times, the gate flag, the panel and the log. Ads and banner calls are counted by
// their log lines, so each count is a running total within a test. The times and the remote
// intervals are statics, which the tests write directly to reach a state without playing it out.
// Tests that look at the countdown panel call MakeScript first, which creates the panel and
// records each text written to it.
class PacingTest : public ServicesTest {
protected:
    AdCaller* MakePacing() { return MakeService<AdCaller>("Pacing"); }
    // The kept ad interface with a hidden panel whose text writes are recorded.
    AdCallerScript* MakeScript() {
        auto* s = MakeService<AdCallerScript>("AdCallerScript");
        panel = engine::GameObject::Create("AdPanel");
        panel->SetActive(false);
        s->adPanel = panel;
        s->uiText = [this](const std::string& t) { texts.push_back(t); };
        return s;
    }
    // Counts the calls that reached AdsManager; a refused request leaves the number unchanged.
    int Interstitials() const { return CountLogged("AdsManager.ShowInterstitial"); }
    // Reads false when MakeScript has not made a panel.
    bool PanelUp() const { return panel && panel->activeSelf(); }
    bool UIPanelOn() const { return GameManager::Instance().isUIPanelOn; }

    engine::GameObject* panel = nullptr;
    std::vector<std::string> texts;
};

// Covers a whole level countdown: idle, counting with the gate closed, then run out with the gate
// open and the time held at zero.
TEST_F(PacingTest, LevelCountdownRunsOutAfterThirtySecondsAndWaitsAtZero) {
    auto* ac = MakePacing();
    ASSERT_EQ(AdCaller::_instance.get(), ac);

    // Idle until the splash switches it on: an ad may show, nothing counts.
    Frames(10);
    EXPECT_TRUE(ac->isShowAd);
    EXPECT_FALSE(ac->TimerOn);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 30);

    ac->TimerOn = true;
    Frame();
    EXPECT_FALSE(ac->isShowAd) << "the first counting frame closes the gate";
    EXPECT_NEAR(AdCaller::timeLeft, 30 - 1.f / 60, 1e-4);

    int frames = 1;
    // The frame limit ends the loop if the countdown never stops; 30 seconds at 60 frames each
    // need about 1800.
    while (ac->TimerOn && frames < 4000) {
        EXPECT_FALSE(ac->isShowAd);
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 1800);
    // Repeated float subtraction may need a frame or two beyond the exact 1800.
    EXPECT_LE(frames, 1802);
    EXPECT_TRUE(ac->isShowAd);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 0);

    // Run out with no caller: it stays there.
    Frames(300);
    EXPECT_TRUE(ac->isShowAd);
    EXPECT_FALSE(ac->TimerOn);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 0);
}

TEST_F(PacingTest, TimeScaleZeroFreezesBothCountdowns) {
    auto* ac = MakePacing();
    ac->TimerOn = true;
    Frames(60);
    float level = AdCaller::timeLeft;
    engine::Time::set_timeScale(0);
    // Ten seconds' worth of frames that must not move the time, since the countdowns follow the
    // scaled clock.
    Frames(600);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, level);
    EXPECT_TRUE(ac->TimerOn);
    EXPECT_FALSE(ac->isShowAd);

    ac->isTimeForNoEnd = true;
    engine::Time::set_timeScale(1);
    Frames(60);
    float loop = AdCaller::timeLeft2;
    // The loop countdown starts at 50, and 60 running frames take one second off it.
    EXPECT_NEAR(loop, 49, 0.01);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, level) << "the level countdown stands still in loop mode";
    engine::Time::set_timeScale(0);
    Frames(600);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft2, loop);
    engine::Time::set_timeScale(1);
}

// Checks both sides of the gate: a closed one logs the wait and changes nothing, an open one shows
// the ad, hides the panel and restarts the level countdown.
TEST_F(PacingTest, ShowInterstitialRefusesWhileCountingAndRestartsWhenRunOut) {
    auto* ac = MakePacing();
    MakeService<AdsManager>("AdsManager");
    auto* script = MakeScript();
    Frame();

    ac->isShowAd = false;
    AdCaller::timeLeft = 12.5f;
    ac->ShowInterstitial();
    // The log carries the remaining seconds without padding: 12.5 gives "12.5" and 45 gives "45".
    EXPECT_TRUE(world->Logged("wait12.5sec for ad"));
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 12.5f);

    // Run out, with the countdown panel up: the ad goes through and restarts the level countdown.
    ac->isShowAd = true;
    ac->TimerOn = false;
    AdCaller::timeLeft = 0;
    // A value other than the default 30 proves that the restart reads the current remote interval.
    FirebaseManager::AdTimer = 45;
    panel->SetActive(true);
    ac->ShowInterstitial();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 45);
    EXPECT_TRUE(ac->TimerOn);
    EXPECT_FALSE(ac->isShowAd);
    EXPECT_FALSE(PanelUp());
    EXPECT_FLOAT_EQ(AdCaller::timeLeft2, 50) << "level mode leaves the loop countdown alone";

    // No frame passes between the two calls, so the second meets the gate the first one closed,
    // with the full 45 seconds left.
    ac->ShowInterstitial();
    EXPECT_TRUE(world->Logged("wait45sec for ad"));
    EXPECT_EQ(Interstitials(), 1);
    (void)script;
}

TEST_F(PacingTest, ShowInterstitialWithoutAdsManagerStillRestarts) {
    auto* ac = MakePacing();
    // A new AdCaller starts with its gate open, so the request gets as far as the missing manager
    // without any set-up.
    ac->ShowInterstitial();
    EXPECT_TRUE(world->Logged("no AdsManager"));
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 30);
    EXPECT_TRUE(ac->TimerOn);
    EXPECT_FALSE(ac->isShowAd);
}

TEST_F(PacingTest, ResetCallsAndTheRunOutMarkComingBack) {
    auto* ac = MakePacing();
    // Two different intervals, so that a reset reading the wrong one would show.
    FirebaseManager::AdTimer = 20;
    FirebaseManager::AdTimer2 = 40;
    AdCaller::timeLeft = 0;

    ac->resetTime();
    EXPECT_FALSE(ac->isShowAd);
    EXPECT_TRUE(ac->TimerOn);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 20);

    // ResetLoopTimer restarts only the loop countdown: a run-out level countdown is marked run out next frame.
    AdCaller::timeLeft = 0;
    ac->ResetLoopTimer();
    EXPECT_FALSE(ac->isShowAd);
    EXPECT_TRUE(ac->TimerOn);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft2, 40);
    // The gate opens in the frame update, not in the reset call: with the level time already at 0,
    // one frame sets isShowAd and clears TimerOn.
    Frame();
    EXPECT_TRUE(ac->isShowAd);
    EXPECT_FALSE(ac->TimerOn);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 0);
}

TEST_F(PacingTest, RemoteIntervalsOfZeroOrLessReadAsDefaults) {
    struct Case {
        int64_t remote;
        float level, loop;
    };
    // 0 and -5 fall back to 30 and 50, 12 is taken as it is, and 1 is the smallest interval that
    // counts.
    for (Case c : {Case{0, 30, 50}, Case{-5, 30, 50}, Case{12, 12, 12}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.remote);
        FirebaseManager::AdTimer = c.remote;
        FirebaseManager::AdTimer2 = c.remote;
        EXPECT_FLOAT_EQ(AdCaller::LevelInterval(), c.level);
        EXPECT_FLOAT_EQ(AdCaller::LoopInterval(), c.loop);
    }

    // A zero loop period must not show an ad every frame.
    auto* ac = MakePacing();
    MakeService<AdsManager>("AdsManager");
    FirebaseManager::AdTimer2 = 0;
    ac->isTimeForNoEnd = true;
    // Less than one frame of time, so the first frame runs the countdown out and shows the one
    // expected ad.
    AdCaller::timeLeft2 = 0.01f;
    Frames(120);
    EXPECT_EQ(Interstitials(), 1);
    // Two seconds of frames after a restart at 50 leave about 48; an interval really read as 0
    // would fail here.
    EXPECT_GT(AdCaller::timeLeft2, 45);
}

TEST_F(PacingTest, LoopCountdownShowsThreeTwoOneZeroThenOneInterstitial) {
    auto* ac = MakePacing();
    MakeService<AdsManager>("AdsManager");
    MakeScript();
    ac->isTimeForNoEnd = true;

    int frame = 0, firstPanelFrame = -1, adFrame = -1;
    while (adFrame < 0 && frame < 4000) {
        // Read before the frame is stepped, so frame 1 reports the state from before loop mode
        // first ran.
        bool before = ac->TimerOn;
        Frame();
        ++frame;
        if (frame == 1) {
            EXPECT_FALSE(before) << "loop mode switches TimerOn on itself";
        }
        EXPECT_FALSE(ac->isShowAd);
        EXPECT_TRUE(ac->TimerOn);
        // Checked ahead of the panel branch, because in the ad frame the time is already back at
        // 50 and no longer tells that the panel was just up.
        if (Interstitials() == 1) {
            adFrame = frame;
            EXPECT_FALSE(PanelUp()) << "the panel goes in the frame the countdown reaches zero";
            EXPECT_FALSE(UIPanelOn());
            break;
        }
        if (AdCaller::timeLeft2 < 3) {
            if (firstPanelFrame < 0) firstPanelFrame = frame;
            EXPECT_TRUE(PanelUp());
            EXPECT_TRUE(UIPanelOn()) << "the game holds still under the panel";
        } else {
            EXPECT_FALSE(PanelUp());
            EXPECT_FALSE(UIPanelOn());
        }
    }
    ASSERT_GT(adFrame, 0);
    // The panel is due when the time drops below 3, 47 seconds in at frame 2820, and the ad at
    // frame 3000.
    EXPECT_NEAR(firstPanelFrame, 47 * 60, 2);
    EXPECT_NEAR(adFrame, 50 * 60, 2);

    std::vector<std::string> distinct;
    // The text is written again and again while the panel is up; runs of equal texts collapse, so
    // "3", "3", "2" becomes "3", "2".
    for (auto& t : texts)
        if (distinct.empty() || distinct.back() != t) distinct.push_back(t);
    EXPECT_EQ(distinct, (std::vector<std::string>{"3", "2", "1", "0"}));

    EXPECT_FLOAT_EQ(AdCaller::timeLeft2, 50);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 30) << "the level countdown does not move in loop mode";

    // The next period runs the same way.
    Frames(50 * 60 + 2);
    EXPECT_EQ(Interstitials(), 2);

    // Leaving loop mode: the level countdown goes on from where it stood.
    ac->isTimeForNoEnd = false;
    Frames(60);
    EXPECT_NEAR(AdCaller::timeLeft, 29, 0.01);
}

TEST_F(PacingTest, TimeScaleZeroHoldsTheCountdownPanel) {
    auto* ac = MakePacing();
    MakeService<AdsManager>("AdsManager");
    MakeScript();
    ac->isTimeForNoEnd = true;
    AdCaller::timeLeft2 = 2.2f;
    // 12 frames take 0.2 seconds off 2.2, leaving about 2.0, which the panel shows as "2".
    Frames(12);
    ASSERT_TRUE(PanelUp());
    engine::Time::set_timeScale(0);
    float held = AdCaller::timeLeft2;
    Frames(300);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft2, held);
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(texts.back(), "2");
    EXPECT_EQ(Interstitials(), 0);
    engine::Time::set_timeScale(1);
    // 2.5 seconds of frames outlast the 2 that were held but fall far short of another period, so
    // exactly one ad is due.
    Frames(150);
    EXPECT_EQ(Interstitials(), 1);
}

TEST_F(PacingTest, PanelTextRoundsHalvesToEven) {
    struct Case {
        float timer;
        const char* text;
    };
    // Halves go to the even neighbour, so 2.5 and 1.5 both give "2" and 0.5 gives "0"; -0.01 must
    // read "0", without a minus sign.
    for (Case c : {Case{2.5f, "2"}, Case{1.5f, "2"}, Case{0.5f, "0"}, Case{2.7f, "3"}, Case{2.9999f, "3"},
                   Case{1.49f, "1"}, Case{-0.01f, "0"}, Case{0.f, "0"}}) {
        EXPECT_EQ(AdCallerScript::PanelText(c.timer), c.text) << c.timer;
    }
}

TEST_F(PacingTest, OnlineOnlyPathShowsNothingOffline) {
    auto* ac = MakePacing();
    MakeService<AdsManager>("AdsManager");
    MakeScript();
    Frame();
    ac->isRequireInthisLevel = true;

    engine::Device::SetOnline(false);
    ac->ShowInterstitial();
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_FLOAT_EQ(AdCaller::timeLeft, 30);
    EXPECT_TRUE(ac->TimerOn) << "offline: the countdown restarts as if the ad had shown";
    EXPECT_FALSE(ac->isShowAd);

    engine::Device::SetOnline(true);
    // The offline request closed the gate, so it is opened by hand for the online one.
    ac->isShowAd = true;
    panel->SetActive(true);
    ac->ShowInterstitial();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_FALSE(PanelUp());
    EXPECT_FALSE(UIPanelOn());
    // The count must still be 1 after further frames: one request, one ad.
    Frames(2);
    EXPECT_EQ(Interstitials(), 1);
}

TEST_F(PacingTest, BannerSwitchesHoldTheClockAndHideTheBannerTwice) {
    MakeService<BigBanner>("BigBanner");
    auto* script = MakeScript();
    Frame();
    auto hides = [&] { return CountLogged("bannerBigBannerHide"); };

    // Set by hand so that the switch back to false can be seen.
    BigBanner::isBigBanner = true;
    script->hidebanner();
    EXPECT_EQ(hides(), 1);
    EXPECT_FALSE(BigBanner::isBigBanner);
    EXPECT_TRUE(UIPanelOn());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    // A second of frames at time scale 0 brings no further hide.
    Frames(60);
    EXPECT_EQ(hides(), 1) << "the routine waits in game time";

    // No result panel up: the routine resumes with the clock and hides at 0.1 s and 0.2 s.
    BigBanner::isBigBanner = true;
    script->showbanner();
    EXPECT_FALSE(UIPanelOn());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // 8 frames are 0.13 seconds, past the first hide but short of the second; 8 more reach 0.27
    // and pass it.
    Frames(8);
    EXPECT_EQ(hides(), 2);
    Frames(8);
    EXPECT_EQ(hides(), 3);
    EXPECT_FALSE(BigBanner::isBigBanner);

    // With a result panel up the routine is stopped and the banner comes back.
    script->hidebanner();
    script->isWinLosePanel = true;
    script->showbanner();
    EXPECT_EQ(CountLogged("bannerBigBannerShow"), 1);
    // Half a second would cover both delayed hides; the total stays at 4, the fourth being the
    // direct hide of the last hidebanner call.
    Frames(30);
    EXPECT_EQ(hides(), 4);
}

TEST_F(PacingTest, SingletonsFollowTheirRegistrationRules) {
    auto* first = MakePacing();
    auto* second = MakePacing();
    EXPECT_EQ(AdCaller::_instance.get(), first);
    Frame();
    EXPECT_FALSE(second->gameObject()->isDestroying()) << "a later AdCaller is neither registered nor destroyed";

    auto* script = MakeScript();
    Frame();
    EXPECT_EQ(AdCallerScript::instance.get(), script);

    world->ctx().LoadScene(1);
    Frame();
    EXPECT_EQ(AdCaller::_instance.get(), nullptr) << "the scene's pacing object is gone";
    EXPECT_EQ(AdCallerScript::instance.get(), script) << "the ad interface is kept";

    auto* copy = MakeService<AdCallerScript>("AdCallerScript");
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> copyObject = copy->gameObject();
    Frames(2);
    EXPECT_FALSE(copyObject) << "a later copy destroys its own object";
    EXPECT_EQ(AdCallerScript::instance.get(), script);

    // With the scene's pacing object gone the slot is empty again, so a new AdCaller registers.
    auto* fresh = MakePacing();
    EXPECT_EQ(AdCaller::_instance.get(), fresh);
}

}  // namespace
