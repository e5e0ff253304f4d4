// SDK panel tests: the test ad's countdown, reward and time scale, the consent form's hand-over and answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sdk/panels/screen_panels.h"
#include "platform/sdk/sdk.h"
#include "platform/testing/world.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace sdk;
using sdk::panels::InstallScreenPanels;
using sdk::panels::ScreenPanels;

namespace {

// Skips buttons that are inactive or not interactable, so a null result means that no button of
// this name can be tapped, not just that the object is absent.
Button* FindButton(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>())
        if (b->gameObject()->name() == name && b->isActiveAndEnabled() && b->IsInteractable()) return b;
    return nullptr;
}
Text* FindText(const std::string& name) {
    GameObject* go = Context::get().Find(name);
    return go ? go->GetComponent<Text>() : nullptr;
}
Vector2 Centre(Component* c) {
    Vector3 k[4];
    static_cast<RectTransform*>(c->transform())->GetWorldCorners(k);
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre whatever the pivot
    // is. The null camera fits a canvas drawn straight onto the screen.
    return RectTransformUtility::WorldToScreenPoint(nullptr, (k[0] + k[2]) * 0.5f);
}

// What onClosed / onAnswer reported, and on which thread.
template <typename T>
struct Reply {
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    T value{};
    // Taken when the Reply is constructed, so a Reply has to be created on the test's main thread,
    // even if another thread makes the request.
    std::thread::id main = std::this_thread::get_id();
    auto Fn() {
        // The callback keeps a pointer to this Reply, which must therefore outlive the request.
        // The counter goes up last, so a reader that sees the new count also sees the value and
        // the thread check written before it.
        return [this](T v) {
            value = v;
            onMain = std::this_thread::get_id() == main;
            ++calls;
        };
    }
};

class PanelsTest : public ::testing::Test {
protected:
    PanelsTest() {
        // The world is a member, so it already exists when this body runs and the installer finds
        // an engine context. The reset comes first to clear SDK state from an earlier test before
        // the panels go into the slots.
        sdk::ResetAll();
        panels = InstallScreenPanels();
    }
    // Runs before the members are destroyed, so the SDK state is reset while the world and the
    // panels are still there.
    ~PanelsTest() override { sdk::ResetAll(); }

    // Taps the named button through the pointer router, as a player would.
    void TapButton(const std::string& name) {
        Button* b = FindButton(name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the tap still run.
        ASSERT_TRUE(b) << "no button " << name;
        w.Tap(Centre(b));
        w.FinishGestures();
    }

    // Frames until pred holds; the SDK threads answer in real time, so each frame also waits a little.
    bool Until(const std::function<bool()>& pred) {
        // The limit is five seconds of real time, not of engine time. The condition is tested
        // before the first frame, so one that already holds costs no frame. Each frame does
        // advance the engine, so a countdown on screen keeps running during the wait.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    engine::testing::World w;
    ScreenPanels panels;
};

TEST_F(PanelsTest, InstallPutsThePanelsInTheSlotsOnce) {
    EXPECT_EQ(&Presenter::Current(), panels.ads.get());
    EXPECT_EQ(&Ump::Presenter(), panels.consent.get());
    // A second install finds its own presenters still in both slots and returns them, so a panel
    // on screen or a queued request is not lost to a repeated call.
    ScreenPanels again = InstallScreenPanels();
    EXPECT_EQ(again.ads, panels.ads);
    EXPECT_EQ(again.consent, panels.consent);
}

TEST_F(PanelsTest, AdCompletesOnlyWhenClosedAfterItsCountdown) {
    struct Case {
        AdKind kind;
        float closeAt;  // seconds after the show
        bool completed;
    };
    // The cases stand on both sides of the five-second countdown. Closing at 4.8 s leaves 0.2 s,
    // so it must still count as early. Closing at exactly 5 s must count as completed even if the
    // summed frame times fall a hair short, which is what the panel's slack is for.
    const Case cases[] = {
        {AdKind::Rewarded, 2.f, false}, {AdKind::Rewarded, 4.8f, false}, {AdKind::Rewarded, 5.f, true},
        {AdKind::Interstitial, 1.f, false}, {AdKind::Interstitial, 5.f, true}, {AdKind::AppOpen, 6.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + " closed at " + std::to_string(c.closeAt));
        Reply<bool> closed;
        Presenter::Current().Show(c.kind, 5, closed.Fn());
        EXPECT_TRUE(panels.ads->showing());
        w.Frame();
        ASSERT_TRUE(FindText("Title"));
        EXPECT_EQ(FindText("Title")->text(), "Test ad");
        // The panel's label for an app-open ad is written differently from the enum's ToString;
        // the other two kinds use the same word in both.
        EXPECT_EQ(FindText("Kind")->text(), c.kind == AdKind::AppOpen ? "App open" : ToString(c.kind));
        EXPECT_EQ(FindText("Countdown")->text(), "5");

        // The frame run above already used a sixtieth of a second, so it is taken off to bring the
        // total to closeAt.
        w.Step(c.closeAt - 1.f / 60);
        EXPECT_EQ(closed.calls, 0) << "nothing reported while the ad is up";
        TapButton("AdClose");
        ASSERT_EQ(closed.calls, 1);
        EXPECT_EQ(closed.value, c.completed);
        EXPECT_TRUE(closed.onMain);
        EXPECT_FALSE(panels.ads->showing());
        // Destroying the panel object takes effect by the next frame, so the button is looked for
        // only after one has run.
        w.Frame();
        EXPECT_FALSE(FindButton("AdClose")) << "the panel is gone";
        EXPECT_FALSE(panels.ads->Close()) << "a closed ad cannot close again";
        EXPECT_EQ(closed.calls, 1);
    }
}

TEST_F(PanelsTest, CountdownRunsInRealTimeWhileTheGameClockStands) {
    // A value other than the default 1, so that the last check can tell restoring the found scale
    // from resetting it.
    Time::set_timeScale(0.5f);
    Reply<bool> closed;
    Presenter::Current().Show(AdKind::Rewarded, 15, closed.Fn());
    EXPECT_EQ(Time::timeScale(), 0.f);
    double gameTime = Context::get().time().time;

    w.Step(2.5f);
    // 15 less 2.5 leaves 12.5 s, which is rounded up to 13 on screen, while remaining() reports
    // the unrounded value.
    EXPECT_EQ(FindText("Countdown")->text(), "13");
    EXPECT_NEAR(panels.ads->remaining(), 12.5f, 0.05f);
    w.Step(12.5f);
    EXPECT_EQ(FindText("Countdown")->text(), "0");
    EXPECT_EQ(panels.ads->remaining(), 0.f);
    EXPECT_EQ(Context::get().time().time, gameTime) << "no game time passes behind the ad";
    // Running out does not close the ad; the result is reported only when the button is tapped.
    EXPECT_EQ(closed.calls, 0) << "the player still has to close it";

    TapButton("AdClose");
    EXPECT_TRUE(closed.value);
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the time scale it found comes back";
}

TEST_F(PanelsTest, OneAdAtATime) {
    Reply<bool> first, second;
    Presenter::Current().Show(AdKind::Interstitial, 5, first.Fn());
    Presenter::Current().Show(AdKind::Rewarded, 5, second.Fn());
    // The refusal comes back inside the Show call itself, so no frame is needed before checking
    // it.
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.value);
    w.Step(5);
    EXPECT_EQ(FindText("Kind")->text(), "Interstitial");
    TapButton("AdClose");
    EXPECT_TRUE(first.value);
    // The refused request never built a panel, so it could not save the ad's zero as the scale to
    // restore; the first ad brings back 1.
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(PanelsTest, AdPanelOutlivesASceneLoadAndCoversTheGame) {
    w.ctx().registry().AddScene(0, "Splash", [] {});
    w.ctx().registry().AddScene(1, "Game", [] {});
    w.ctx().LoadSceneNow(0);
    // A full-screen game button under the ad.
    Canvas* game = CreateCanvas({.name = "GameCanvas", .sortingOrder = 100});
    // Stretched over the whole canvas, so a tap that got through the ad anywhere would be counted.
    Image* face = CreateWidget("GameButton", game->transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                                                 .sizeDelta = {0, 0}})->AddComponent<Image>();
    int gameTaps = 0;
    face->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++gameTaps; });

    Reply<bool> closed;
    Presenter::Current().Show(AdKind::Rewarded, 5, closed.Fn());
    // A point away from the close button in the top right corner: it meets only the backdrop, so
    // the ad stays up for the rest of the test.
    w.Tap({540, 400});
    w.FinishGestures();
    EXPECT_EQ(gameTaps, 0) << "the ad takes every tap";

    // The countdown spans the scene change. The panel's root is kept across loads, so the full
    // five seconds still count and the ad completes in the new scene.
    SceneManager::LoadScene(1);
    w.Step(5);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    TapButton("AdClose");
    EXPECT_EQ(closed.calls, 1);
    EXPECT_TRUE(closed.value);
}

TEST_F(PanelsTest, AdAskedForOffTheMainThreadShowsOnTheNextFrame) {
    Reply<bool> closed;
    // Joining the thread makes sure the request is queued before the checks below. The presenter
    // reports itself busy from then on, but the panel and the time scale wait for the poll in the
    // next frame.
    std::thread([&] { Presenter::Current().Show(AdKind::Interstitial, 1, closed.Fn()); }).join();
    EXPECT_TRUE(panels.ads->showing());
    EXPECT_FALSE(FindButton("AdClose"));
    EXPECT_EQ(Time::timeScale(), 1.f) << "engine state is touched on the main thread only";
    w.Frame();
    EXPECT_TRUE(FindButton("AdClose"));
    EXPECT_EQ(Time::timeScale(), 0.f);
    w.Step(1);
    TapButton("AdClose");
    EXPECT_TRUE(closed.value);
    EXPECT_TRUE(closed.onMain);
}

TEST_F(PanelsTest, MaxRewardArrivesOnlyAfterTheCountdown) {
    Max::SetInitLatency(0);
    UnitSettings fast;
    fast.latencySeconds = 0;
    Max::Units().SetDefault(fast);
    Presenter::SetCountdown(AdKind::Rewarded, 3);
    // Atomic because these handlers run on the SDK's worker thread while the test reads the counts
    // on the main one.
    std::atomic<int> inited{0}, loaded{0}, rewards{0}, hidden{0};
    Max::OnSdkInitializedEvent.Add([&](const MaxSdkConfiguration&) { ++inited; });
    Max::Rewarded::OnAdLoadedEvent.Add([&](auto&, auto&) { ++loaded; });
    Max::Rewarded::OnAdReceivedRewardEvent.Add([&](auto&, auto&, auto&) { ++rewards; });
    Max::Rewarded::OnAdHiddenEvent.Add([&](auto&, auto&) { ++hidden; });
    Max::InitializeSdk();
    ASSERT_TRUE(Until([&] { return inited == 1; }));
    for (bool waitOut : {false, true}) {
        SCOPED_TRACE(waitOut ? "waited out" : "closed early");
        // The counters carry on over both rounds, so each round compares with its own starting
        // values: the early close must add no reward and the full wait exactly one.
        int rewardsBefore = rewards, hiddenBefore = hidden;
        Max::LoadRewardedAd("rew");
        ASSERT_TRUE(Until([&] { return Max::IsRewardedAdReady("rew"); }));
        Max::ShowRewardedAd("rew", "Hint");
        ASSERT_TRUE(FindButton("AdClose"));
        w.Step(waitOut ? 3.f : 1.f);
        TapButton("AdClose");
        ASSERT_TRUE(Until([&] { return hidden == hiddenBefore + 1; }));
        // Lets the worker finish what it still has queued, so that a late reward event would be
        // counted before the comparison.
        ASSERT_TRUE(Max::worker().WaitIdle());
        EXPECT_EQ(rewards, rewardsBefore + (waitOut ? 1 : 0));
    }
}

TEST_F(PanelsTest, AdTakenDownWithItsWorldReportsNotCompleted) {
    Reply<bool> closed;
    {
        // A second world with its own panels, which is destroyed at the end of the block. The
        // Reply is declared outside it because the callback arrives during that destruction.
        engine::testing::World other;
        InstallScreenPanels();
        Presenter::Current().Show(AdKind::Rewarded, 5, closed.Fn());
        // The countdown is allowed to run out in full, which shows that elapsed time alone earns
        // nothing: a teardown reports false even then.
        other.Step(5);
        EXPECT_EQ(closed.calls, 0);
    }
    EXPECT_EQ(closed.calls, 1) << "the ad closes with its world";
    EXPECT_FALSE(closed.value) << "not closed by the player: no reward";
}

TEST_F(PanelsTest, ConsentRequestFromAnotherThreadShowsOnTheNextFrame) {
    struct Case {
        const char* button;
        ConsentAnswer answer;
    };
    for (Case c : {Case{"Consent", ConsentAnswer::Consent}, Case{"DoNotConsent", ConsentAnswer::DoNotConsent}}) {
        SCOPED_TRACE(c.button);
        Reply<ConsentAnswer> reply;
        // Show only queues the callback, on any thread, so after the join nothing is on screen
        // until the next frame's poll takes it.
        std::thread([&] { Ump::Presenter().Show(reply.Fn()); }).join();
        EXPECT_FALSE(panels.consent->showing());
        EXPECT_FALSE(FindButton("Consent"));
        w.Frame();
        EXPECT_TRUE(panels.consent->showing());
        ASSERT_TRUE(FindButton("Consent"));
        ASSERT_TRUE(FindButton("DoNotConsent"));
        EXPECT_EQ(FindButton("DoNotConsent")->GetComponentInChildren<Text>()->text(), "Do not consent");
        EXPECT_EQ(reply.calls, 0);

        TapButton(c.button);
        ASSERT_EQ(reply.calls, 1);
        EXPECT_EQ(reply.value, c.answer);
        EXPECT_TRUE(reply.onMain);
        w.Frame();
        EXPECT_FALSE(FindButton("Consent")) << "the form is gone";
        // With no form up there is nothing to answer: the call returns false and the earlier reply
        // is not repeated.
        EXPECT_FALSE(panels.consent->Answer(ConsentAnswer::Consent));
        EXPECT_EQ(reply.calls, 1);
    }
}

TEST_F(PanelsTest, ConsentRequestsTakeTurns) {
    Reply<ConsentAnswer> first, second;
    Ump::Presenter().Show(first.Fn());
    Ump::Presenter().Show(second.Fn());
    w.Frame();
    // The poll took the first request off the queue to show it, so only the second is still
    // counted as waiting.
    EXPECT_EQ(panels.consent->waiting(), 1);
    TapButton("DoNotConsent");
    EXPECT_EQ(first.value, ConsentAnswer::DoNotConsent);
    EXPECT_EQ(second.calls, 0);
    // The second form can come up only in a poll that finds no panel, so a frame is run after the
    // first answer.
    w.Frame();
    TapButton("Consent");
    EXPECT_EQ(second.value, ConsentAnswer::Consent);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(panels.consent->waiting(), 0);
}

TEST_F(PanelsTest, ConsentFormAnswerFromTheButtonIsStored) {
    auto s = Ump::settings();
    // Without latency the waits below are spent on thread hand-over rather than on simulated
    // network time.
    s.latencySeconds = 0;
    s.inEea = true;
    Ump::Configure(s);
    std::atomic<int> updated{0}, dismissed{0};
    ConsentInformation::Update({}, [&](const std::optional<FormError>&) { ++updated; });
    // The consent information has to be updated before the form is loaded, so the test waits for
    // each answer before it takes the next step.
    ASSERT_TRUE(Until([&] { return updated == 1; }));
    std::shared_ptr<ConsentForm> form;
    std::atomic<bool> loaded{false};
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>&) {
        form = f;
        // Set after the form is stored. The flag is atomic, so once the main thread sees it true
        // it can read the plain shared pointer.
        loaded = true;
    });
    ASSERT_TRUE(Until([&] { return loaded.load(); }));
    ASSERT_TRUE(form);
    form->Show([&](const std::optional<FormError>&) { ++dismissed; });
    // The form goes through the presenter's queue and appears in a later frame, so the button is
    // waited for before it is tapped.
    ASSERT_TRUE(Until([&] { return FindButton("DoNotConsent") != nullptr; }));
    TapButton("DoNotConsent");
    ASSERT_TRUE(Until([&] { return dismissed == 1; }));
    // Read only after the dismissal was reported, by which time the answer must be stored.
    EXPECT_EQ(Ump::Storage().GetString(Ump::kPurposeConsents), s.rejectPurposes);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

}  // namespace

namespace {
// A banner or medium rectangle is drawn only while the stand-in holds it loaded and shown, in its place.
TEST_F(PanelsTest, AdViewsAreDrawnWhileShownAndLoaded) {
    sdk::UnitSettings fast;
    fast.latencySeconds = 0;
    Max::Units().SetDefault(fast);
    MobileAds::Units().SetDefault(fast);
    Max::SetInitLatency(0);
    Max::InitializeSdk();
    ASSERT_TRUE(Until([] { return Max::IsInitialized(); }));
    Max::CreateBanner("b", MaxAdViewPosition::BottomCenter);
    // The views are looked at every fourth frame, so eight frames include two looks, and a banner
    // wrongly drawn would have appeared.
    for (int i = 0; i < 8; ++i) w.Frame();
    EXPECT_FALSE(panels.views->drawn(ShownView::Format::Banner)) << "created hidden: nothing drawn";
    Max::ShowBanner("b");
    ASSERT_TRUE(Until([&] { return panels.views->drawn(ShownView::Format::Banner); }));
    auto mrec = BannerView::Create("m", AdSize::MediumRectangle(), AdPosition::Top);
    // No Show call is needed here: this view is visible from creation and appears once loaded,
    // unlike the banner above, which starts hidden.
    mrec->LoadAd(AdRequest{});
    ASSERT_TRUE(Until([&] { return panels.views->drawn(ShownView::Format::Mrec); }));
    auto* box = static_cast<RectTransform*>(Context::get().Find("TestMrec")->transform());
    // The horizontal anchor is the middle and the vertical one the top edge, which is how the Top
    // position is placed.
    EXPECT_EQ(box->anchorMin(), (Vector2{0.5f, 1})) << "at the top";
    Max::HideBanner("b");
    mrec->Hide();
    // Both must be gone at the same time. Hiding reaches the screen only at the next look, hence
    // the wait instead of an immediate check.
    ASSERT_TRUE(Until([&] {
        return !panels.views->drawn(ShownView::Format::Banner) && !panels.views->drawn(ShownView::Format::Mrec);
    }));
}

// Offline nothing loads, so nothing is drawn or paid.
TEST_F(PanelsTest, OfflineViewsNeverLoad) {
    sdk::SetNetworkOnline(false);
    std::atomic<int> paid{0}, failed{0};
    auto view = BannerView::Create("b", AdSize::Banner(), AdPosition::Bottom);
    view->OnAdPaid.Add([&](const AdValue&) { ++paid; });
    view->OnBannerAdLoadFailed.Add([&](const LoadAdError&) { ++failed; });
    view->LoadAd(AdRequest{});
    // Waiting for the failure first makes the checks below meaningful: the load has ended, and is
    // not merely still under way. Any count above zero will do, so a repeated failure does not
    // upset the test.
    ASSERT_TRUE(Until([&] { return failed > 0; }));
    for (int i = 0; i < 8; ++i) w.Frame();
    EXPECT_FALSE(view->visible());
    EXPECT_FALSE(panels.views->drawn(ShownView::Format::Banner));
    EXPECT_EQ(paid, 0);
}
}  // namespace
