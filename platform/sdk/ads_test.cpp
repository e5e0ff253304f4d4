// Ad stand-ins: MAX, Metica and AdMob loads, shows, rewards, views, app-open expiry and their threads.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/test_support.h"

namespace {

using namespace sdk;
using sdk_test::Probe;

class AdsTest : public sdk_test::SdkTest {
protected:
    // Records the MAX rewarded events of one unit in order.
    struct MaxRewardedLog {
        std::mutex mu;
        std::vector<std::string> events;
        std::vector<MaxAdInfo> infos;
        Probe probe;
        // Both vectors grow under one lock, so infos[n] belongs to events[n]. The rewarded test
        // depends on this when it picks the revenue record by index.
        void Add(const std::string& e, const MaxAdInfo& i) {
            probe.Hit();
            std::lock_guard<std::mutex> g(mu);
            events.push_back(e);
            infos.push_back(i);
        }
        // Returns a copy, so a test can compare the list while the worker may still be appending.
        std::vector<std::string> Events() {
            std::lock_guard<std::mutex> g(mu);
            return events;
        }
        int Count(const std::string& e) {
            std::lock_guard<std::mutex> g(mu);
            return (int)std::count(events.begin(), events.end(), e);
        }
    };
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper, not the
    // calling test.
    void StartMax() {
        Probe init;
        Max::OnSdkInitializedEvent.Add([&](const MaxSdkConfiguration&) { init.Hit(); });
        Max::InitializeSdk();
        ASSERT_TRUE(Eventually([&] { return init.calls == 1; }));
        EXPECT_TRUE(init.offMain);
        EXPECT_TRUE(Max::IsInitialized());
        // The handler refers to the local init probe, so it must be gone before this function
        // returns. Clear also drops other handlers on this event, so a test adds its own after
        // StartMax.
        Max::OnSdkInitializedEvent.Clear();
    }
    // The handlers keep a reference to log, which must therefore outlive them or be followed by a
    // reset.
    void Subscribe(MaxRewardedLog& log) {
        Max::Rewarded::OnAdLoadedEvent.Add([&](auto&, auto& i) { log.Add("loaded", i); });
        // The code becomes part of the label, so -1009 is logged as "failed:-1009". The empty info
        // keeps infos in step with events.
        Max::Rewarded::OnAdLoadFailedEvent.Add([&](auto&, auto& e) { log.Add("failed:" + std::to_string(e.code), {}); });
        Max::Rewarded::OnAdDisplayedEvent.Add([&](auto&, auto& i) { log.Add("displayed", i); });
        Max::Rewarded::OnAdDisplayFailedEvent.Add([&](auto&, auto&, auto& i) { log.Add("displayFailed", i); });
        Max::Rewarded::OnAdRevenuePaidEvent.Add([&](auto&, auto& i) { log.Add("revenue", i); });
        Max::Rewarded::OnAdReceivedRewardEvent.Add([&](auto&, auto&, auto& i) { log.Add("reward", i); });
        Max::Rewarded::OnAdHiddenEvent.Add([&](auto&, auto& i) { log.Add("hidden", i); });
    }
};

// A rewarded ad grants once when its countdown ran out, and never when closed early.
TEST_F(AdsTest, MaxRewardedGrantsOnlyWhenTheCountdownRanOut) {
    struct Case {
        const char* name;
        bool complete;
        int rewards;
    };
    StartMax();
    // Both passes run the same load and show, and differ just in how the ad ends and whether a
    // reward is due.
    for (Case c : {Case{"countdown ran out", true, 1}, Case{"closed early", false, 0}}) {
        SCOPED_TRACE(c.name);
        MaxRewardedLog log;
        Subscribe(log);
        Max::LoadRewardedAd("rew-unit");
        ASSERT_TRUE(Eventually([&] { return log.Count("loaded") == 1; }));
        ASSERT_TRUE(Max::IsRewardedAdReady("rew-unit"));

        Max::ShowRewardedAd("rew-unit", "UnlockItems");
        // Checked without a wait, so the ready ad has to be consumed inside the show call itself,
        // not later on the worker.
        EXPECT_FALSE(Max::IsRewardedAdReady("rew-unit")) << "a shown ad is used up";
        // Revenue is the last event expected before the ad ends, so once it is in, the ad is up
        // and a missing reward means something.
        ASSERT_TRUE(Eventually([&] { return log.Count("revenue") == 1; }));
        EXPECT_TRUE(Presenter::Headless().showing());
        EXPECT_EQ(Presenter::Headless().lastKind(), AdKind::Rewarded);
        EXPECT_FLOAT_EQ(Presenter::Headless().lastSeconds(), Presenter::Countdown(AdKind::Rewarded));
        EXPECT_EQ(log.Count("reward"), 0) << "no reward while the ad is up";

        // Both calls return whether there was an ad to end, which is why the repeat after closing
        // is expected to return false.
        ASSERT_TRUE(c.complete ? Presenter::CompleteNow() : Presenter::CloseEarly());
        ASSERT_TRUE(Eventually([&] { return log.Count("hidden") == 1; }));
        // Draining the worker before counting gives a stray or doubled reward time to arrive.
        // Counting right after "hidden" could miss it.
        ASSERT_TRUE(Max::worker().WaitIdle());
        EXPECT_EQ(log.Count("reward"), c.rewards);
        EXPECT_FALSE(Presenter::CompleteNow()) << "a closed ad cannot complete again";
        ASSERT_TRUE(Max::worker().WaitIdle());
        EXPECT_EQ(log.Count("reward"), c.rewards);
        EXPECT_TRUE(log.probe.offMain);

        // The first three entries are the same in both cases, so index 2 is the revenue event
        // whether or not a reward follows.
        std::vector<std::string> want = {"loaded", "displayed", "revenue"};
        if (c.rewards) want.push_back("reward");
        want.push_back("hidden");
        EXPECT_EQ(log.Events(), want);
        // The record carries the unit, format, network, revenue and the show's placement.
        std::lock_guard<std::mutex> g(log.mu);
        const MaxAdInfo& paid = log.infos[2];
        EXPECT_EQ(paid.adUnitIdentifier, "rew-unit");
        EXPECT_EQ(paid.adFormat, "REWARDED");
        EXPECT_EQ(paid.networkName, "Test Network");
        EXPECT_EQ(paid.placement, "UnlockItems");
        EXPECT_DOUBLE_EQ(paid.revenue, UnitSettings{}.revenue);
        // log belongs to this pass and the handlers point at it, so the reset has to happen inside
        // the loop body.
        Max::Reset();  // drop this case's subscriptions; start again for the next
        // Latency and fast defaults are set again after the reset and before StartMax, so the next
        // pass does not depend on what Reset leaves behind.
        Max::SetInitLatency(0);
        Max::Units().SetDefault(Fast());
        StartMax();
    }
}

TEST_F(AdsTest, HeadlessPresenterCompletesByItselfAfterItsDelay) {
    StartMax();
    MaxRewardedLog log;
    Subscribe(log);
    // With manual mode off, nothing here calls CompleteNow. The one reward at the end shows that
    // the presenter finished the ad by itself as completed, not as closed early.
    Presenter::Headless().SetManual(false);
    Presenter::Headless().SetDelay(0.05);
    Max::LoadRewardedAd("u");
    ASSERT_TRUE(Eventually([&] { return log.Count("loaded") == 1; }));
    Max::ShowRewardedAd("u", "p");
    ASSERT_TRUE(Eventually([&] { return log.Count("hidden") == 1; }));
    EXPECT_EQ(log.Count("reward"), 1);
}

TEST_F(AdsTest, ShowingWithoutALoadedAdReportsADisplayFailure) {
    StartMax();
    MaxRewardedLog log;
    Subscribe(log);
    // No load came before this. The failure has to arrive as an event, and the zero show count
    // below proves that the presenter was not asked to draw anything.
    Max::ShowRewardedAd("u", "p");
    ASSERT_TRUE(Eventually([&] { return log.Count("displayFailed") == 1; }));
    EXPECT_EQ(Presenter::Headless().shows(), 0);
}

// Fill and forced failures per unit reach the load-failed event with their code.
TEST_F(AdsTest, FailedMaxLoadsReportTheFailureEvent) {
    StartMax();
    UnitSettings noFill = Fast();
    // TakeLoad answers such a unit with the no-fill code its caller passes in, here expected to be
    // Max::kNoFill, rather than with failureCode.
    noFill.fill = false;
    Max::Units().Set("empty", noFill);
    UnitSettings flaky = Fast();
    // TakeLoad counts this down in the table: the first two loads fail with failureCode, and the
    // third finds 0 and fills. That gives the two -1009 entries and the final 0 in want.
    flaky.failNext = 2;
    flaky.failureCode = -1009;
    Max::Units().Set("flaky", flaky);

    std::mutex mu;
    std::vector<std::pair<std::string, int>> seen;  // unit, code (0 = loaded)
    Probe probe;
    Max::Interstitial::OnAdLoadFailedEvent.Add([&](const std::string& u, const MaxErrorInfo& e) {
        probe.Hit();
        std::lock_guard<std::mutex> g(mu);
        seen.emplace_back(u, e.code);
    });
    Max::Interstitial::OnAdLoadedEvent.Add([&](const std::string& u, const MaxAdInfo&) {
        probe.Hit();
        std::lock_guard<std::mutex> g(mu);
        seen.emplace_back(u, 0);
    });
    // Waits for each result before the next load starts, so seen lists results in load order.
    // Success and failure hit the same probe, so one more hit means an answer of either kind.
    auto loadAndWait = [&](const char* unit) {
        int before = probe.calls;
        Max::LoadInterstitial(unit);
        ASSERT_TRUE(Eventually([&] { return probe.calls == before + 1; }));
    };
    loadAndWait("empty");
    loadAndWait("flaky");
    loadAndWait("flaky");
    loadAndWait("flaky");
    EXPECT_FALSE(Max::IsInterstitialReady("empty"));
    EXPECT_TRUE(Max::IsInterstitialReady("flaky"));
    std::lock_guard<std::mutex> g(mu);
    std::vector<std::pair<std::string, int>> want = {{"empty", Max::kNoFill}, {"flaky", -1009}, {"flaky", -1009}, {"flaky", 0}};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(probe.offMain);
}

TEST_F(AdsTest, LoadsBeforeMaxStartedFail) {
    Probe failed;
    // StartMax is not called, so the load meets an SDK that has not started. The refusal still
    // travels through the load-failed event and carries its own code.
    Max::Interstitial::OnAdLoadFailedEvent.Add([&](auto&, const MaxErrorInfo& e) {
        EXPECT_EQ(e.code, Max::kNotInitialized);
        failed.Hit();
    });
    Max::LoadInterstitial("u");
    ASSERT_TRUE(Eventually([&] { return failed.calls == 1; }));
}

TEST_F(AdsTest, LatencyDelaysTheLoadResult) {
    StartMax();
    UnitSettings slow = Fast();
    slow.latencySeconds = 0.3;
    Max::Units().Set("slow", slow);
    Probe loaded;
    Max::Interstitial::OnAdLoadedEvent.Add([&](auto&, auto&) { loaded.Hit(); });
    // Taken before the first load, so the measured span covers the whole latency. The check below
    // allows 10 ms less than the 0.3 s set, for timer slack.
    auto start = std::chrono::steady_clock::now();
    Max::LoadInterstitial("slow");
    Max::LoadInterstitial("slow");  // a second load while one is in flight is ignored
    ASSERT_TRUE(Eventually([&] { return loaded.calls == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    // Waiting for the first result alone would not catch a second one. Once the worker is idle, a
    // count that is still 1 shows the repeated load raised no event of its own.
    ASSERT_TRUE(Max::worker().WaitIdle());
    EXPECT_EQ(loaded.calls, 1);
}

// On the game clock a load answers in the frame its latency is reached, however long the frames take, and
// whatever its answer posts without a delay runs in that same frame.
TEST_F(AdsTest, OnTheGameClockDelaysCountFramesNotSeconds) {
    Worker::UseGameClock(true);
    // The clock mode is shared beyond this test, so a destructor restores it. That also covers an
    // ASSERT that returns early.
    struct Off {
        ~Off() { Worker::UseGameClock(false); }
    } off;
    Worker::AdvanceGameClock(0);
    // Started directly rather than through StartMax, which waits in real time and would not move
    // the game clock.
    Max::InitializeSdk();
    Worker::AdvanceGameClock(0);  // the start answers without a delay of its own
    ASSERT_TRUE(Max::IsInitialized());
    UnitSettings slow = Fast();
    slow.latencySeconds = 0.5;
    Max::Units().Set("slow", slow);
    std::atomic<int> loaded{0}, chained{0};
    Max::Interstitial::OnAdLoadedEvent.Add([&](auto&, auto&) {
        ++loaded;
        // Posted from inside a handler, while the clock is already running due work. The same
        // advance must pick it up for chained to be 1 below.
        Max::worker().Post([&] { ++chained; });
    });
    Max::LoadInterstitial("slow");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // real time alone moves nothing
    EXPECT_EQ(loaded, 0);
    // The load was made at clock 0 with a latency of 0.5, so 0.49 leaves it pending and the next
    // step releases it. The counts are read straight after each advance, with no wait, so the due
    // work has to run inside that call.
    Worker::AdvanceGameClock(0.49);
    EXPECT_EQ(loaded, 0);
    Worker::AdvanceGameClock(0.5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(chained, 1);
}

// A view loads when created, pays once per load when first visible, and a destroyed view is silent.
TEST_F(AdsTest, MaxBannerAndMRecViews) {
    StartMax();
    Probe loaded, paid, failed;
    Max::Banner::OnAdLoadedEvent.Add([&](auto&, auto&) { loaded.Hit(); });
    Max::Banner::OnAdRevenuePaidEvent.Add([&](auto&, const MaxAdInfo& i) {
        EXPECT_EQ(i.adFormat, "BANNER");
        paid.Hit();
    });
    Max::CreateBanner("banner", MaxAdViewPosition::BottomCenter);
    Max::SetBannerBackgroundColor("banner", engine::Color(0, 0, 0, 0));
    ASSERT_TRUE(Eventually([&] { return loaded.calls == 1; }));
    EXPECT_FALSE(Max::BannerVisible("banner")) << "created views stay hidden";
    EXPECT_EQ(Max::BannerBackground("banner").a, 0);
    Max::ShowBanner("banner");
    EXPECT_TRUE(Max::BannerVisible("banner"));
    ASSERT_TRUE(Eventually([&] { return paid.calls == 1; }));
    // Hiding and showing again exercises the path that could pay twice. The worker is drained
    // before the count, so a second payment for the same load would be seen.
    Max::HideBanner("banner");
    EXPECT_FALSE(Max::BannerVisible("banner"));
    Max::ShowBanner("banner");
    ASSERT_TRUE(Max::worker().WaitIdle());
    EXPECT_EQ(paid.calls, 1) << "one impression per load";

    UnitSettings bad = Fast();
    bad.fill = false;
    // Set before CreateMRec, because creating the view already starts its load.
    Max::Units().Set("mrec", bad);
    Max::MRec::OnAdLoadFailedEvent.Add([&](auto&, auto&) { failed.Hit(); });
    Max::CreateMRec("mrec", MaxAdViewPosition::TopCenter);
    ASSERT_TRUE(Eventually([&] { return failed.calls == 1; }));
    // Showing a view whose load failed leaves it not visible, as there is no ad to draw.
    Max::ShowMRec("mrec");
    EXPECT_FALSE(Max::MRecVisible("mrec"));

    UnitSettings slow = Fast();
    // The latency leaves time for DestroyMRec to run before the load is due. The 150 ms sleep then
    // passes that moment by 50 ms, so an event that still fired would be counted.
    slow.latencySeconds = 0.1;
    Max::Units().Set("gone", slow);
    Probe goneLoaded;
    Max::MRec::OnAdLoadedEvent.Add([&](auto&, auto&) { goneLoaded.Hit(); });
    Max::CreateMRec("gone", MaxAdViewPosition::TopCenter);
    Max::DestroyMRec("gone");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(Max::worker().WaitIdle());
    EXPECT_EQ(goneLoaded.calls, 0);
}

TEST_F(AdsTest, GameAnalyticsSeesEveryMaxImpression) {
    StartMax();
    GameAnalytics::SubscribeMaxImpressions();
    // If the second call added another handler, the single impression below would be recorded
    // twice and the size check would fail.
    GameAnalytics::SubscribeMaxImpressions();  // once is enough
    Probe loaded;
    Max::Interstitial::OnAdLoadedEvent.Add([&](auto&, auto&) { loaded.Hit(); });
    Max::LoadInterstitial("inter");
    ASSERT_TRUE(Eventually([&] { return loaded.calls == 1; }));
    Max::ShowInterstitial("inter", "GameFlow");
    Presenter::CompleteNow();
    // The impression is recorded from an event, so the worker must be drained before the records
    // are read.
    ASSERT_TRUE(Max::worker().WaitIdle());
    auto rec = GameAnalytics::Recorded();
    // ASSERT rather than EXPECT, because rec[0] is read next and an empty list would make that
    // undefined.
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].call, "impression");
    EXPECT_EQ(ToText(*rec[0].Find("adFormat")), "INTER");
    EXPECT_EQ(ToText(*rec[0].Find("placement")), "GameFlow");
}

TEST_F(AdsTest, MeticaStartUpReportsItsAssignment) {
    struct Case {
        bool enabled;
        MeticaAssignmentStatus status;
        bool fails;
    };
    // Three outcomes: ads enabled, a holdout with ads off, and a start that faults. In the last,
    // status and flag are not checked.
    for (Case c : {Case{true, MeticaAssignmentStatus::Normal, false}, Case{false, MeticaAssignmentStatus::Holdout, false},
                   Case{false, MeticaAssignmentStatus::Normal, true}}) {
        // Starts from the current settings and changes three fields, so the ad unit ids and the
        // rest stay as they were. Configure must come before InitializeAsync for the start to see
        // them.
        auto s = Metica::settings();
        s.adsEnabled = c.enabled;
        s.status = c.status;
        s.initFails = c.fails;
        Metica::Configure(s);
        auto task = Metica::InitializeAsync();
        ASSERT_TRUE(Eventually([&] { return task.IsCompleted(); }));
        EXPECT_EQ(task.IsFaulted(), c.fails);
        // A faulted task has no assignment to compare, so the result is read just for the cases
        // that succeed.
        if (!c.fails) {
            EXPECT_EQ(task.result().isMeticaAdsEnabled, c.enabled);
            EXPECT_EQ(task.result().status, c.status);
        }
    }
    EXPECT_STREQ(ToString(MeticaAssignmentStatus::Holdout), "Holdout");
}

TEST_F(AdsTest, MeticaRewardedAndNotifications) {
    auto init = Metica::InitializeAsync();
    ASSERT_TRUE(Eventually([&] { return init.IsCompleted(); }));
    Probe loaded, rewarded, hidden, paid;
    Metica::Rewarded::OnAdLoadSuccess.Add([&](const MeticaAd& ad) {
        EXPECT_EQ(ad.adUnitId, Metica::settings().rewardedAdUnitId);
        loaded.Hit();
    });
    Metica::Rewarded::OnAdRevenuePaid.Add([&](auto&) { paid.Hit(); });
    Metica::Rewarded::OnAdRewarded.Add([&](auto&) { rewarded.Hit(); });
    Metica::Rewarded::OnAdHidden.Add([&](auto&) { hidden.Hit(); });
    Metica::LoadRewarded();
    ASSERT_TRUE(Eventually([&] { return loaded.calls == 1; }));
    EXPECT_TRUE(Metica::IsRewardedReady());
    Metica::ShowRewarded();
    ASSERT_TRUE(Eventually([&] { return paid.calls == 1; }));
    // The revenue event has been waited for, so the ad is up by now and there is something to
    // complete.
    Presenter::CompleteNow();
    ASSERT_TRUE(Eventually([&] { return hidden.calls == 1; }));
    // Read without a wait of its own: the reward is expected before the hidden event, which has
    // already arrived.
    EXPECT_EQ(rewarded.calls, 1);
    EXPECT_TRUE(rewarded.offMain && hidden.offMain);

    UnitSettings fail = Fast();
    fail.fill = false;
    // Keyed by the interstitial unit's id, so just that unit stops filling.
    Metica::Units().Set(Metica::settings().interstitialAdUnitId, fail);
    Probe failed;
    Metica::Interstitial::OnAdLoadFailed.Add([&](const std::string& e) {
        EXPECT_FALSE(e.empty());
        failed.Hit();
    });
    Metica::LoadInterstitial();
    ASSERT_TRUE(Eventually([&] { return failed.calls == 1; }));

    // The values are positional and follow the field order of MaxAdInfo. "GameFlow" is the
    // placement and must come out as placementTag, and 0.5 is the revenue.
    MaxAdInfo info{"max-unit", "INTER", "Net", "np", "GameFlow", 0.5};
    MeticaAd converted = Metica::ToMeticaAd(info);
    EXPECT_EQ(converted.adUnitId, "max-unit");
    EXPECT_EQ(converted.placementTag, "GameFlow");
    EXPECT_DOUBLE_EQ(converted.revenue, 0.5);
    Metica::NotifyAdLoadAttempt("max-unit");
    Metica::NotifyAdLoadFailed("max-unit", "no fill");
    Metica::NotifyAdShowSuccess(converted);
    // Read straight after the three calls with no wait, so the notes have to be stored by the
    // calls themselves, in call order. Index 1 is the failure, with its reason in detail.
    auto notes = Metica::Notifications();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].kind, "loadFailed");
    EXPECT_EQ(notes[1].detail, "no fill");
    EXPECT_EQ(notes[2].kind, "showSuccess");
}

// AdMob: completion on a worker, reward only after the countdown, paid values in micros.
TEST_F(AdsTest, AdMobRewardedAdFlow) {
    Probe init;
    MobileAds::Initialize([&](const InitializationStatus&) { init.Hit(); });
    ASSERT_TRUE(Eventually([&] { return init.calls == 1; }));
    EXPECT_TRUE(init.offMain);

    UnitSettings eur = Fast();
    // Paid values are expected in millionths of the currency: 0.0025 * 1,000,000 = 2500, the
    // figure checked in the paid handler.
    eur.revenue = 0.0025;
    eur.currency = "EUR";
    MobileAds::Units().Set("admob-rew", eur);

    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "closed early");
        std::shared_ptr<RewardedAd> ad;
        std::mutex mu;
        Probe loadDone;
        RewardedAd::Load("admob-rew", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, const std::optional<LoadAdError>& e) {
            EXPECT_FALSE(e.has_value());
            std::lock_guard<std::mutex> g(mu);
            // Stored before the probe is hit, so once the test sees the count and takes mu, ad is
            // set.
            ad = a;
            loadDone.Hit();
        });
        ASSERT_TRUE(Eventually([&] { return loadDone.calls == 1; }));
        EXPECT_TRUE(loadDone.offMain);
        // Held for the rest of the pass. The load callback has already run, so it no longer needs
        // this lock.
        std::lock_guard<std::mutex> g(mu);
        ASSERT_TRUE(ad && ad->CanShowAd());

        std::vector<std::string> order;
        // The order list has its own mutex because this thread holds mu while it waits for the
        // worker. A handler that needed mu would block, and the wait would not end.
        std::mutex om;
        auto note = [&](std::string s) {
            std::lock_guard<std::mutex> g2(om);
            order.push_back(std::move(s));
        };
        ad->OnAdFullScreenContentOpened.Add([&] { note("opened"); });
        ad->OnAdPaid.Add([&](const AdValue& v) {
            EXPECT_EQ(v.Value, 2500);
            EXPECT_EQ(v.CurrencyCode, "EUR");
            note("paid");
        });
        ad->OnAdFullScreenContentClosed.Add([&] { note("closed"); });
        ad->Show([&](const Reward&) { note("reward"); });
        EXPECT_FALSE(ad->CanShowAd());
        // Lets "opened" and "paid" land before the ad is ended, which fixes their place ahead of
        // the reward and "closed".
        ASSERT_TRUE(MobileAds::worker().WaitIdle());
        ASSERT_TRUE(complete ? Presenter::CompleteNow() : Presenter::CloseEarly());
        ASSERT_TRUE(MobileAds::worker().WaitIdle());
        std::vector<std::string> want = {"opened", "paid"};
        if (complete) want.push_back("reward");
        want.push_back("closed");
        std::lock_guard<std::mutex> g2(om);
        EXPECT_EQ(order, want);
    }
}

TEST_F(AdsTest, AdMobFailedLoadsReachTheCompletion) {
    UnitSettings bad = Fast();
    // One forced failure: the first load takes code 2 and lowers the count to 0, so the second
    // fills and is noted as -1.
    bad.failNext = 1;
    bad.failureCode = 2;
    bad.failureMessage = "Network error";
    MobileAds::Units().Set("inter", bad);
    std::mutex mu;
    std::vector<int> codes;  // -1: loaded
    auto load = [&] {
        InterstitialAd::Load("inter", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, const std::optional<LoadAdError>& e) {
            std::lock_guard<std::mutex> g(mu);
            // Exactly one of the two arguments may be set: an ad without an error, or an error
            // without an ad.
            EXPECT_EQ(!ad, e.has_value());
            codes.push_back(e ? e->code : -1);
        });
    };
    load();
    // Issued without waiting for the first. Unlike a repeated MAX load in flight, both loads here
    // get their own completion.
    load();
    ASSERT_TRUE(MobileAds::worker().WaitIdle());
    std::lock_guard<std::mutex> g(mu);
    EXPECT_EQ(codes, (std::vector<int>{2, -1}));
}

TEST_F(AdsTest, AppOpenAdExpiresFourHoursAfterItsLoad) {
    // A made-up time, read through the reference in the wall clock lambda, so adding to now moves
    // the clock without any real waiting.
    auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    ctx_.SetWallClock([&] { return now; });
    std::shared_ptr<AppOpenAd> ad;
    std::mutex mu;
    AppOpenAd::Load("open", AdRequest{}, [&](std::shared_ptr<AppOpenAd> a, const std::optional<LoadAdError>&) {
        std::lock_guard<std::mutex> g(mu);
        ad = a;
    });
    ASSERT_TRUE(MobileAds::worker().WaitIdle());
    std::lock_guard<std::mutex> g(mu);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->loadTime(), now);
    // Tests both sides of the limit: 3:59:59 after the load the ad can still be shown, and one
    // second later, at exactly four hours, it cannot.
    now += std::chrono::hours(4) - std::chrono::seconds(1);
    EXPECT_TRUE(ad->CanShowAd());
    now += std::chrono::seconds(1);
    EXPECT_FALSE(ad->CanShowAd());
    Probe failed;
    ad->OnAdFullScreenContentFailed.Add([&](const AdError&) { failed.Hit(); });
    // An expired ad answers Show with the failed event, and the presenter's show count stays at 0.
    ad->Show();
    ASSERT_TRUE(Eventually([&] { return failed.calls == 1; }));
    EXPECT_EQ(Presenter::Headless().shows(), 0);
}

TEST_F(AdsTest, AppStateFollowsTheEnginePause) {
    MobileAds::Initialize(nullptr);
    std::mutex mu;
    std::vector<AppState> states;
    Probe probe;
    AppStateEventNotifier::AppStateChanged.Add([&](AppState s) {
        probe.Hit();
        std::lock_guard<std::mutex> g(mu);
        states.push_back(s);
    });
    // Two changes of the pause state give two events, Background then Foreground, which is why the
    // wait is for a count of 2.
    ctx_.SetPaused(true);
    ctx_.SetPaused(false);
    ASSERT_TRUE(Eventually([&] { return probe.calls == 2; }));
    EXPECT_TRUE(probe.offMain);
    std::lock_guard<std::mutex> g(mu);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

TEST_F(AdsTest, AdMobBannerViewLoadsPaysAndGoesQuietWhenDestroyed) {
    auto view = BannerView::Create("banner", AdSize::MediumRectangle(), AdPosition::Top);
    Probe loaded, paid, opened;
    view->OnBannerAdLoaded.Add([&] { loaded.Hit(); });
    view->OnAdPaid.Add([&](const AdValue& v) {
        // The unit has no entry of its own, so the default revenue applies: 0.0015 * 1,000,000 =
        // 1500.
        EXPECT_EQ(v.Value, 1500);
        EXPECT_EQ(v.CurrencyCode, "USD");
        paid.Hit();
    });
    view->OnAdFullScreenContentOpened.Add([&] { opened.Hit(); });
    view->Hide();  // hidden when the load lands: no impression yet
    view->LoadAd(AdRequest{});
    ASSERT_TRUE(Eventually([&] { return loaded.calls == 1; }));
    // Gives a wrong payment the chance to arrive before the count is checked to be 0.
    ASSERT_TRUE(MobileAds::worker().WaitIdle());
    EXPECT_EQ(paid.calls, 0);
    EXPECT_FALSE(view->visible());
    // The impression held back while the view was hidden is due now, without another load.
    view->Show();
    EXPECT_TRUE(view->visible());
    ASSERT_TRUE(Eventually([&] { return paid.calls == 1; }));
    view->SimulateOverlayOpened();
    ASSERT_TRUE(Eventually([&] { return opened.calls == 1; }));

    UnitSettings slow = Fast();
    slow.latencySeconds = 0.1;
    MobileAds::Units().Set("slow", slow);
    auto gone = BannerView::Create("slow", AdSize::Banner(), AdPosition::Bottom);
    Probe goneLoaded;
    gone->OnBannerAdLoaded.Add([&] { goneLoaded.Hit(); });
    gone->LoadAd(AdRequest{});
    // Runs well within the 0.1 s latency, so the load is still pending when the view is destroyed.
    // The sleep lasts past its due time to show that no event follows.
    gone->Destroy();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(MobileAds::worker().WaitIdle());
    EXPECT_EQ(goneLoaded.calls, 0);
}

TEST_F(AdsTest, PresenterShowsOneAdAtATime) {
    auto& p = Presenter::Headless();
    Probe first, second;
    // Starts as true so that the false passed to the refused show's callback is visible. A
    // callback that did not run would leave it true.
    bool secondCompleted = true;
    p.Show(AdKind::Interstitial, 5, [&](bool) { first.Hit(); });
    p.Show(AdKind::Rewarded, 15, [&](bool c) {
        secondCompleted = c;
        second.Hit();
    });
    // Read with no wait: the second show is refused at once, through its own callback, and the
    // first ad stays up with its callback still to come.
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(secondCompleted);
    EXPECT_EQ(first.calls, 0);
    EXPECT_TRUE(Presenter::CompleteNow());
    EXPECT_EQ(first.calls, 1);
    // The refused request is not counted as a show.
    EXPECT_EQ(p.shows(), 1);
}

}  // namespace
