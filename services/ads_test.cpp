// Ads service tests: boot timeline, memory switches, dispatcher, MAX back-off and routing, AdMob rewards, app-open.
#include <latch>
#include <thread>

#include "platform/store/prefs.h"
#include "services/ads_ids.h"
#include "services/am_analytics.h"
#include "services/request_ad_by_delay.h"
#include "services/services_fixture.h"

using namespace engine;
using Monetization::Runtime::Ads::AdNetworkAppLovin;

namespace {
// Boots the ad services, runs them frame by frame and checks what the SDK side recorded.
// MakeServices puts the components on one object and hands back the pointers a test needs; Tick,
// Ticks and TickUntil then carry the boot schedule forward, and sdk::Presenter completes an ad
// once it is showing. Settings that the boot reads, such as device memory, unit fill or the Metica
// switch, have to be in place before MakeServices. Much of the state is static, so a test that
// boots twice resets it in between.
struct Kept {
    AdsManager* ads = nullptr;
    Admob* admob = nullptr;
    AppOpen_Code* appOpen = nullptr;
};
int Count(const std::vector<sdk::RecordedCall>& calls, const std::string& name) {
    int n = 0;
    for (auto& c : calls) n += c.name == name;
    return n;
}
}  // namespace

class AdsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto& s = ServicesSettings::current();
        s.maxInterstitialUnit = "max-inter";
        s.maxRewardedUnit = "max-rew";
        s.maxBannerUnit = "max-banner";
        s.maxMrecUnit = "max-mrec";
        s.admobBannerUnit = "am-banner";
        s.admobInterstitialUnit = "am-inter";
        s.admobRewardedUnit = "am-rew";
        s.admobAppOpenUnit = "am-open";
        s.admobMrecUnit = "am-mrec";
    }
    // The kept services object as the boot scene builds it.
    Kept MakeServices() {
        auto* go = GameObject::Create("Services");
        // AdsIds goes on first because it stores the memory switches in Prefs while it is being
        // added, before the ad components exist.
        go->AddComponent<AdsIds>();
        go->AddComponent<AMAnalytics>();
        auto* fb = go->AddComponent<FirebaseManager>();
        auto* big = go->AddComponent<BigBanner>();
        Kept k;
        k.appOpen = go->AddComponent<AppOpen_Code>();
        k.admob = go->AddComponent<Admob>();
        go->AddComponent<RequestAdByDelay>();
        go->AddComponent<MaxRevenueEvent>();
        k.admob->_bigBan = big;
        k.ads = go->AddComponent<AdsManager>();
        k.ads->refer = {k.admob, fb, big};
        return k;
    }
    // Game time, which stands still at time scale 0; the back-off test therefore reads
    // realtimeSinceStartup instead.
    float Now() const { return Time::time(); }
};

TEST_F(AdsTest, BootStartsEachServiceOnItsSchedule) {
    MakeServices();
    // -1 marks a service not seen yet, so each variable keeps the time of the first frame that
    // finds its service up.
    float admob = -1, firebaseOn = -1, max = -1, ga = -1, ilrd = -1;
    for (int i = 0; i < 60 * 10; ++i) {
        Tick();
        float t = Now();
        if (admob < 0 && sdk::MobileAds::IsInitialized()) admob = t;
        if (firebaseOn < 0 && sdk::FirebaseApp::defaultInstanceCreated()) firebaseOn = t;
        if (max < 0 && AdsManager::instance->isMaxInitialized) max = t;
        if (ga < 0 && sdk::GameAnalytics::IsInitialized()) ga = t;
        if (ilrd < 0 && sdk::GameAnalytics::maxImpressionsSubscribed()) ilrd = t;
    }
    const float f = 1.f / 60;  // counted from the end of the first frame
    EXPECT_NEAR(admob, f + 2, 0.1);
    EXPECT_NEAR(firebaseOn, f + 1 + 2.25f, 0.1);  // dependencies at 1 s, then the 2.25 s wait
    EXPECT_NEAR(max, f + 4.5f, 0.1);
    EXPECT_NEAR(ga, f + 6, 0.1);
    EXPECT_NEAR(ilrd, f + 8, 0.1);
    EXPECT_TRUE(world->Logged("INITIALIZED"));
    EXPECT_TRUE(world->Logged("ILRD subscribed"));
    // The banner's load answers on the SDK's thread; on a busy machine that can come after the last frame.
    ASSERT_TRUE(sdk::WaitAllIdle());
    Tick();
    Tick();
    EXPECT_TRUE(sdk::Max::BannerVisible("max-banner"));  // shown a frame after it loaded
    for (auto& l : world->log()) EXPECT_EQ(l.text.find("test-device-id"), std::string::npos) << l.text;
}

TEST_F(AdsTest, SecondAdsManagerDestroysItselfAndBootsNothing) {
    auto k = MakeServices();
    // Held through a Ref, which reads as false once its object is destroyed; a raw pointer would
    // be left dangling.
    Ref<AdsManager> again = MakeService<AdsManager>("Second");
    Tick();
    EXPECT_EQ(AdsManager::instance.get(), k.ads);
    EXPECT_FALSE(again);
    EXPECT_EQ(world->ctx().Find("Second"), nullptr);
}

TEST_F(AdsTest, MemorySwitchesByDeviceMemory) {
    struct Case { int mb; int adsStop, maxStop; };
    // Both limits are inclusive: 1024 MB still sets AdsStop and 1025 does not, 2060 MB still sets
    // MaxAdStop and 2061 does not.
    for (Case c : {Case{512, 1, 1}, Case{1024, 1, 1}, Case{1025, 0, 1}, Case{2048, 0, 1}, Case{2060, 0, 1},
                   Case{2061, 0, 0}, Case{4096, 0, 0}}) {
        Prefs::DeleteAll();
        Device::Override({.systemMemorySize = c.mb});
        auto* go = GameObject::Create("Ids");
        go->AddComponent<AdsIds>();
        // Read with no frame in between, so the switches must be written during AddComponent; an
        // unset key passes as 0.
        EXPECT_EQ(Prefs::GetInt("AdsStop", 0), c.adsStop) << c.mb;
        EXPECT_EQ(Prefs::GetInt("MaxAdStop", 0), c.maxStop) << c.mb;
        Destroy(go);
        Tick();
    }
    EXPECT_EQ(Screen::sleepTimeout, Screen::NeverSleep);
}

TEST_F(AdsTest, DispatcherRunsThreadWorkOnMainInOrderAndSurvivesAThrow) {
    ThreadDispatcher::Initialize();
    ASSERT_NE(world->ctx().Find("Thread Dispatcher"), nullptr);
    const auto mainId = std::this_thread::get_id();
    std::vector<int> ran;
    bool offMain = false;
    constexpr int kThreads = 4, kEach = 50;
    // Holds the four threads until the last one has arrived, so their enqueues overlap instead of
    // running one thread after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i)
                ThreadDispatcher::Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != mainId) offMain = true;
                    // The vector needs no lock as long as the actions run on the main thread. The
                    // value holds both thread and position: item 49 of thread 3 is 3049, split
                    // again by / 1000 and % 1000.
                    ran.push_back(t * 1000 + i);
                });
        });
    // Joining first means that all 200 actions are queued before the one frame that has to run
    // them.
    for (auto& th : threads) th.join();
    EXPECT_EQ(ran.size(), 0u);  // nothing runs before the frame
    Frame();
    ASSERT_EQ(ran.size(), (size_t)kThreads * kEach);
    EXPECT_FALSE(offMain);
    for (int t = 0; t < kThreads; ++t) {  // each thread's actions in the order it enqueued them
        int last = -1;
        for (int v : ran)
            if (v / 1000 == t) {
                // Strictly greater, so a repeated action fails as well as a swapped one; last
                // starts at -1 to let item 0 pass.
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
    }

    // A nested enqueue runs in the same drain; a throwing action is logged and the rest still run.
    std::vector<std::string> order;
    ThreadDispatcher::Enqueue([&] {
        order.push_back("a");
        ThreadDispatcher::Enqueue([&] { order.push_back("nested"); });
    });
    ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    ThreadDispatcher::Enqueue([&] { order.push_back("b"); });
    ThreadDispatcher::Enqueue({});  // ignored
    world->ExpectErrors(1);
    Frame();
    // The nested action joins the back of the queue while a runs, behind the throwing action and
    // b.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "nested"}));
    EXPECT_TRUE(world->Logged("boom"));
    EXPECT_TRUE(ThreadDispatcher::adEventsQueueEmpty);
}

TEST_F(AdsTest, FailedMaxLoadsBackOffInRealTimeAndASuccessStartsOver) {
    sdk::UnitSettings dry;
    dry.latencySeconds = 0;
    dry.fill = false;
    sdk::Max::Units().Set("max-inter", dry);
    auto k = MakeServices();
    auto attempts = [] {
        int n = 0;
        for (auto& m : sdk::Metica::Notifications()) n += m.kind == "loadAttempt" && m.adUnitId == "max-inter";
        return n;
    };
    ASSERT_TRUE(TickUntil([&] { return attempts() == 1; }, 10));
    Time::set_timeScale(0);  // real time: the retries go on while the game clock stands
    std::vector<float> at{Time::realtimeSinceStartup()};
    // Eight times give seven gaps, 190 s in total, so the 400 s limit matters when the retries
    // stop coming.
    while (at.size() < 8 && Time::realtimeSinceStartup() < 400) {
        int before = attempts();
        Tick();
        if (attempts() > before) at.push_back(Time::realtimeSinceStartup());
    }
    ASSERT_EQ(at.size(), 8u);
    // The delay doubles from 2 s and is held at 64 s from the sixth retry on.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(at[i + 1] - at[i], expected[i], 0.05) << "retry " << i + 1;
    EXPECT_EQ(k.ads->applovinInter->retryAttempt, 7);
    sdk::UnitSettings ok;
    ok.latencySeconds = 0;
    sdk::Max::Units().Set("max-inter", ok);
    ASSERT_TRUE(TickUntil([&] { return k.ads->applovinInter->retryAttempt == 0; }, 70));
    Time::set_timeScale(1);
}

// A reward through MAX restarts the pacing; one through Metica does not. Both reach the callback once.
TEST_F(AdsTest, RewardRoutesByMeticaSwitch) {
    for (bool metica : {false, true}) {
        SCOPED_TRACE(metica ? "Metica" : "MAX");
        // The fixture is rebuilt by hand so that each pass starts from a fresh boot; SetUp also
        // puts the unit ids back.
        TearDown();
        SetUp();
        auto m = sdk::Metica::settings();
        m.adsEnabled = metica;
        sdk::Metica::Configure(m);
        auto k = MakeServices();
        auto* pacing = MakeService<AdCaller>("Pacing");
        ASSERT_TRUE(TickUntil([&] { return k.ads->applovinRewarded->HasRewarded(false); }, 10));
        EXPECT_EQ(sdk::Max::Rewarded::OnAdLoadedEvent.count(), metica ? 0u : 1u);
        // A marker value: with the timer off it stays at 1000 unless a pacing restart overwrites
        // it.
        AdCaller::timeLeft = 1000;
        pacing->TimerOn = false;
        pacing->isShowAd = true;  // cleared only by a pacing restart
        int rewards = 0;
        k.ads->_rewarded = AdsManager::Rewarded([&] { ++rewards; });
        EventsManager::Placement = "UnlockItems";
        k.ads->ShowRewardedAd();
        // Set by the show call itself, before the ad is up; the app-open ad is skipped on a return
        // to the app while this flag is set.
        EXPECT_TRUE(k.admob->isPausedDuetoAd);
        ASSERT_TRUE(TickUntil([] { return sdk::Presenter::Headless().showing(); }, 2));
        sdk::Presenter::CompleteNow();
        ASSERT_TRUE(TickUntil([&] { return rewards > 0; }, 2));
        Ticks(30);
        EXPECT_EQ(rewards, 1);
        // With Metica both markers stay as they were set; with MAX the restart has cleared
        // isShowAd and replaced timeLeft.
        EXPECT_EQ(pacing->isShowAd, metica);
        EXPECT_EQ(AdCaller::timeLeft == 1000, metica);
    }
}

TEST_F(AdsTest, MeticaInterstitialCloseReportsToAppMetrica) {
    auto m = sdk::Metica::settings();
    m.adsEnabled = true;
    sdk::Metica::Configure(m);
    auto k = MakeServices();
    ASSERT_TRUE(TickUntil([&] { return k.ads->applovinInter->HasInterstitial(false); }, 10));
    EXPECT_EQ(sdk::Max::Interstitial::OnAdLoadedEvent.count(), 0u);
    k.ads->ShowInterstitial();
    ASSERT_TRUE(TickUntil([] { return sdk::Presenter::Headless().showing(); }, 2));
    sdk::Presenter::CompleteNow();
    ASSERT_TRUE(TickUntil([] { return Count(sdk::AppMetrica::Recorded(), "Ads") == 1; }, 2));
    for (auto& c : sdk::AppMetrica::Recorded()) {
        if (c.name != "Ads") continue;
        // The body has the nested shape that AMAnalytics::NestedBody gives for the messages Int
        // and Metica.
        EXPECT_EQ(sdk::ToText(*c.Find("body")), R"({"Int":{"Metica":true}})");
    }
}

// A 2000 MB phone: no MAX; AdMob's rewarded ad pays out 0.2 s of game time after the reward.
TEST_F(AdsTest, SmallPhoneUsesAdmobAndRewardsAfterADelay) {
    // 2000 MB lies between the two limits: above 1024, so AdsStop stays 0, but not above 2060, so
    // MaxAdStop is 1.
    Device::Override({.systemMemorySize = 2000});
    auto k = MakeServices();
    ASSERT_TRUE(TickUntil([] { return (bool)Admob::rewardedAd; }, 10));
    Ticks(120);
    EXPECT_FALSE(sdk::Max::IsInitialized());
    EXPECT_FALSE(k.ads->isMaxInitialized);
    int rewards = 0;
    k.ads->_rewarded = AdsManager::Rewarded([&] { ++rewards; });
    k.ads->ShowRewardedAd();  // MAX never started: nothing
    Ticks(5);
    EXPECT_EQ(sdk::Presenter::Headless().shows(), 0);
    k.admob->ShowRewardAd();
    ASSERT_TRUE(TickUntil([] { return sdk::Presenter::Headless().showing(); }, 2));
    sdk::Presenter::CompleteNow();
    // RewardedCount rises when the reward is earned, ahead of the callback, so it marks the start
    // of the delay.
    ASSERT_TRUE(TickUntil([] { return EventsManager::RewardedCount == 1; }, 2));
    float earned = Now();
    ASSERT_TRUE(TickUntil([&] { return rewards == 1; }, 2));
    // Both moments are seen in frame steps of about 0.017 s, hence a tolerance of a little over
    // two frames.
    EXPECT_NEAR(Now() - earned, 0.2f, 0.04f);
    EXPECT_EQ(EventsManager::RewardedCount_perLvl, 1);
    ASSERT_TRUE(TickUntil([] { return Admob::rewardedAd && Admob::rewardedAd->CanShowAd(); }, 2));  // next one
    Ticks(30);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, AppOpenOnSecondLaunchOnlyAndExpiresAfterFourHours) {
    // The world's clock reads this variable by reference, so adding hours to it ages a loaded ad
    // without running frames.
    auto wall = std::chrono::system_clock::now();
    std::string dir = world->dataDir();
    auto relaunch = [&] {
        sdk::ResetAll();
        world.reset();
        world = std::make_unique<engine::testing::World>(engine::testing::World::Options{.dataDir = dir});
        world->ctx().registry().AddScene(0, "Splash", [] {});
        world->ctx().LoadSceneNow(0);
        world->ctx().SetWallClock([&] { return wall; });
        PrepareRun();
        // These statics would be new in a real process start, but here they outlive the world that
        // was replaced.
        ThreadDispatcher::ResetForTests();
        AdsManager::ResetForTests();
        Admob::ResetForTests();
        FirebaseManager::ResetForTests();
    };
    engine::testing::TempDir keep;  // the data dir outlives the first world
    dir = keep.path();
    relaunch();
    MakeServices();
    // Eight seconds outlast the 6.5 s or so at which the second launch shows its ad, so a missing
    // ad is not just a late one.
    Ticks(60 * 8);
    EXPECT_EQ(Prefs::GetInt("firstTimeAppOpen", 0), 1);
    EXPECT_EQ(sdk::Presenter::Headless().shows(), 0);

    relaunch();
    auto k = MakeServices();
    ASSERT_TRUE(TickUntil([] { return sdk::Presenter::Headless().showing(); }, 8));
    EXPECT_NEAR(Now(), 1.f / 60 + 2 + 1.0f + 3.5f, 0.1);  // AdMob at 2 s, its loader's third step, then 3.5 s
    EXPECT_EQ(sdk::Presenter::Headless().lastKind(), sdk::AdKind::AppOpen);
    sdk::Presenter::CompleteNow();
    ASSERT_TRUE(TickUntil([&] { return k.appOpen->_ad != nullptr && !k.appOpen->isShowingAd; }, 2));

    auto foreground = [&] {
        world->ctx().SetPaused(true);
        Tick();
        world->ctx().SetPaused(false);
        Ticks(3);
    };
    int shows = sdk::Presenter::Headless().shows();
    k.admob->isPausedDuetoAd = true;  // back from the app's own ad: that return shows nothing
    foreground();
    // The flag covers one return: coming to the foreground clears it, so the next return can show
    // an ad.
    EXPECT_FALSE(k.admob->isPausedDuetoAd);
    EXPECT_EQ(sdk::Presenter::Headless().shows(), shows);
    wall += std::chrono::hours(3);
    foreground();
    EXPECT_EQ(sdk::Presenter::Headless().shows(), shows + 1);
    sdk::Presenter::CompleteNow();
    ASSERT_TRUE(TickUntil([&] { return k.appOpen->_ad != nullptr && !k.appOpen->isShowingAd; }, 2));
    wall += std::chrono::hours(4) + std::chrono::seconds(1);  // the reloaded ad is now past its 4 h
    foreground();
    // The reload came after the three-hour jump, so the ad's age is 4 h and 1 s, and the count
    // stays where the previous return left it.
    EXPECT_EQ(sdk::Presenter::Headless().shows(), shows + 1);
}
