// Revenue reporting, remote configuration, consent, age panel, rate-us stars and the internet watch.
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/am_analytics.h"
#include "services/consent.h"
#include "services/services_fixture.h"

using namespace engine;

namespace {
// Copies the matches in recorded order, so size() counts one event name among all that was sent
// and [0] is the earliest.
std::vector<sdk::RecordedCall> Named(const std::vector<sdk::RecordedCall>& calls, const std::string& name) {
    std::vector<sdk::RecordedCall> r;
    for (auto& c : calls)
        if (c.name == name) r.push_back(c);
    return r;
}
}  // namespace

class RevenueTest : public ServicesTest {};

// The sums live in stored settings, so a threshold reached in the next run still fires.
TEST_F(RevenueTest, ThresholdAndWindowCarryAcrossRuns) {
    // Declared outside run so that both worlds open the same data folder. That folder is what
    // carries the stored sums from the first run to the second.
    engine::testing::TempDir dir;
    auto run = [&](auto body) {
        sdk::ResetAll();
        // The old world has to go before the new one is built: make_unique runs before the
        // assignment, so without this line two worlds would be alive at once on one folder. The
        // SDKs are reset first for the same reason as in TearDown.
        world.reset();
        world = std::make_unique<engine::testing::World>(engine::testing::World::Options{.dataDir = dir.path()});
        PrepareRun();
        auto* m = MakeService<MaxRevenueEvent>("Revenue");
        body(m);
    };
    run([](MaxRevenueEvent* m) {
        // Stops just short of both limits: a sum of 0.1 against a threshold of about 0.15, and 19
        // impressions against a window of 20.
        m->CheckTheRevenue(0.1);
        for (int i = 0; i < 19; ++i) m->CheckTheImpressionForRevenue(0.01);
    });
    run([](MaxRevenueEvent* m) {
        EXPECT_EQ(Prefs::GetString("revenue_add"), "0.1");
        EXPECT_EQ(Prefs::GetInt("ImpressionCount"), 19);
        // 0.1 from the last run plus 0.04 gives 0.14, still under the threshold, so the sum is
        // stored and nothing is sent.
        m->CheckTheRevenue(0.04);
        EXPECT_EQ(Prefs::GetString("revenue_add"), "0.14");
        EXPECT_TRUE(Named(sdk::FirebaseAnalytics::Recorded(), "custom_ad_impression").empty());
        m->CheckTheRevenue(0.02);  // 0.16 >= 0.15000000596
        auto fired = Named(sdk::FirebaseAnalytics::Recorded(), "custom_ad_impression");
        ASSERT_EQ(fired.size(), 1u);
        // The event carries the whole sum, 0.1 + 0.04 + 0.02 = 0.16, not the threshold. The stored
        // sum then restarts at zero, so the 0.01 above the threshold is not carried over.
        EXPECT_NEAR(std::get<double>(*fired[0].Find("value")), 0.16, 1e-12);
        EXPECT_EQ(Prefs::GetString("revenue_add"), "0");
        m->CheckTheImpressionForRevenue(0.01);  // the twentieth
        auto window = Named(sdk::FirebaseAnalytics::Recorded(), "count_ad_impression");
        ASSERT_EQ(window.size(), 1u);
        // The window keeps its own sum: 19 impressions of 0.01 from the first run and one from
        // this run make 0.2. The tolerance absorbs the rounding of twenty additions. Sending
        // clears the count and the sum together.
        EXPECT_NEAR(std::get<double>(*window[0].Find("value")), 0.2, 1e-9);
        EXPECT_EQ(Prefs::GetString("revenue_add_OnImpression"), "0");
        EXPECT_EQ(Prefs::GetInt("ImpressionCount"), 0);
    });
}

TEST_F(RevenueTest, DamagedStoredSumCountsAsZero) {
    auto* m = MakeService<MaxRevenueEvent>("Revenue");
    // A decimal comma makes the text unreadable as a whole. Reading just the leading 1 would leave
    // 1.01 after the next impression instead of 0.01.
    Prefs::SetString("revenue_add", "1,5");
    m->CheckTheRevenue(0.01);
    EXPECT_EQ(Prefs::GetString("revenue_add"), "0.01");
}

TEST_F(RevenueTest, MaxRewardedImpressionInAGameCarriesEveryField) {
    world->ctx().registry().AddScene(1, "Game", [] {});
    // The loaded scene decides the AppMetrica body: here it carries the game fields and
    // "scene":"Game", while the AdMob test below stays in the splash scene and gets those fields
    // blank.
    world->ctx().LoadSceneNow(1);
    MakeService<MaxRevenueEvent>("Revenue");
    // The rewarded handler also reports the impression to this object; the "showSuccess"
    // notification checked at the end comes through it.
    Monetization::Runtime::Ads::AdNetworkAppLovin::MeticaSDK = std::make_shared<AdNetworkMetica>();
    Monetization::Runtime::Ads::ApplovinRewarded rewarded;
    rewarded.adUnitId = "max-rew";
    EventsManager::isGameStarted = true;
    EventsManager::gameName = GameName::Squid_Candy_Game;
    EventsManager::gameType = GameType::Casual;
    EventsManager::gameCategory = GameCategory::Level;
    EventsManager::Placement = "UnlockItems";
    sdk::MaxAdInfo info{.adUnitIdentifier = "max-rew", .adFormat = "REWARDED", .networkName = "Net",
                        .networkPlacement = "", .placement = "UnlockItems", .revenue = 0.0015};
    rewarded.Rewarded_OnAdRevenuePaidEvent("max-rew", info);

    auto fb = Named(sdk::FirebaseAnalytics::Recorded(), "ad_impression");
    ASSERT_EQ(fb.size(), 1u);
    // The vectors are compared whole, so a changed order, an extra parameter or a number sent as
    // text fails the test.
    std::vector<sdk::Parameter> expect = {{"ad_platform", "AppLovin"}, {"ad_source", "Net"},
                                          {"ad_unit_name", "max-rew"}, {"ad_format", "REWARDED"},
                                          {"value", 0.0015},            {"currency", "USD"}};
    EXPECT_EQ(fb[0].params, expect);
    auto adj = sdk::Adjust::Recorded();
    ASSERT_EQ(adj.size(), 1u);
    EXPECT_EQ(adj[0].name, "applovin_max_sdk");
    EXPECT_EQ(adj[0].partner, (std::vector<sdk::Parameter>{{"ad_format", "REWARDED"}, {"ad_unit_id", "max-rew"}}));
    auto am = Named(sdk::AppMetrica::Recorded(), "ad_impression");
    ASSERT_EQ(am.size(), 1u);
    // The same impression is written differently here than for Firebase: the format is "Rewarded"
    // instead of "REWARDED", and the revenue is the text "0.0015" instead of a number.
    EXPECT_EQ(sdk::ToText(*am[0].Find("body")),
              R"({"level":"1","game":"Squid_Candy_Game","game_type":"Casual","game_category":"Level",)"
              R"("ad_platform":"AppLovin","ad_source":"Net","ad_unit_name":"max-rew","ad_format":"Rewarded",)"
              R"("ad_placement":"UnlockItems","ad_revenue":"0.0015","currency":"USD","scene":"Game"})");
    // Reporting uses up the placement: "UnlockItems" is already in the body above, and the shared
    // field then falls back to a value chosen by scene, "InGame" here and "MainMenu" in the splash
    // scene.
    EXPECT_EQ(EventsManager::Placement, "InGame");
    EXPECT_EQ(sdk::Metica::Notifications().back().kind, "showSuccess");
}

TEST_F(RevenueTest, AdmobImpressionInSinglePrecisionAndItsOwnCurrency) {
    MakeService<MaxRevenueEvent>("Revenue");
    auto* admob = MakeService<Admob>("Admob");
    admob->bannerID = "am-banner";
    admob->paidEvent(sdk::AdValue{.Value = 1500, .CurrencyCode = "EUR"}, AdmobImpressionData{"am-banner", "Banner"});
    // The division is done in float and then widened, as in the code under test. 1500 / 1000000 in
    // float is not the same double as the literal 0.0015, and the parameters below are compared
    // exactly.
    const double rev = (double)(1500.0f / 1000000.0f);
    // One paid impression goes to Firebase under two names with identical parameters, and the
    // currency stays EUR as the ad reported it.
    for (const char* name : {"ad_impression", "paid_ad_impression"}) {
        auto fb = Named(sdk::FirebaseAnalytics::Recorded(), name);
        ASSERT_EQ(fb.size(), 1u) << name;
        EXPECT_EQ(fb[0].params, (std::vector<sdk::Parameter>{{"ad_platform", "AdMob"}, {"value", rev}, {"currency", "EUR"}}));
    }
    auto adj = sdk::Adjust::Recorded();
    ASSERT_EQ(adj.size(), 1u);
    EXPECT_EQ(adj[0].name, "admob_sdk");
    auto am = Named(sdk::AppMetrica::Recorded(), "ad_impression");
    ASSERT_EQ(am.size(), 1u);  // splash scene: no game fields; banner: no platform or placement
    EXPECT_EQ(sdk::ToText(*am[0].Find("body")),
              R"({"level":"1","game":"","game_type":"","game_category":"","ad_source":"Simple Admob",)"
              R"("ad_unit_name":"am-banner","ad_format":"Banner","ad_revenue":")" + AdRevenue::InvariantText(rev) +
                  R"(","currency":"EUR","scene":"Idle","from":""})");
    EXPECT_EQ(EventsManager::Placement, "MainMenu");
}

TEST_F(RevenueTest, MeticaImpressionSkipsAppMetrica) {
    MakeService<MaxRevenueEvent>("Revenue");
    AdNetworkMetica m;
    m.OnInterstitialPaidEvent(sdk::MeticaAd{.adUnitId = "metica-interstitial", .revenue = 0.002,
                                            .networkName = "Metica", .placementTag = "", .adFormat = "INTER"});
    EXPECT_EQ(Named(sdk::FirebaseAnalytics::Recorded(), "ad_impression").size(), 1u);
    EXPECT_EQ(sdk::Adjust::Recorded().size(), 1u);
    EXPECT_TRUE(Named(sdk::AppMetrica::Recorded(), "ad_impression").empty());
    // Skipping AppMetrica does not skip the running sum: the 0.002 still counts towards the
    // revenue threshold.
    EXPECT_EQ(Prefs::GetString("revenue_add"), "0.002");
}

class RemoteConfigTest : public ServicesTest {
protected:
    void Fetch(const std::string& json) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the fetch is started below.
        std::ofstream(world->dataDir() + "/remote_config.json") << json;
        auto* fb = MakeService<FirebaseManager>("Firebase");
        // SDK results arrive on their own threads; the dispatcher must exist before the fetch
        // starts so that they can be handed over to the frames ticked below.
        ThreadDispatcher::Initialize();
        fb->OnFireBase();
        // 240 ticks, four seconds at 60 frames a second. The count is fixed because some cases
        // expect no change at all, which leaves no condition to wait for.
        for (int i = 0; i < 60 * 4; ++i) Tick();
    }
};

TEST_F(RemoteConfigTest, GetRemoteDataStopsAtTheFirstUnreadableValue) {
    struct Case {
        const char* json;
        int64_t adTimer, adTimer2;
        bool next;
        double rmax;
        int window;
    };
    const double d = FirebaseManager::kDefaultRevenueMax;
    // The columns follow the order in which the values are read. What was read before a bad value
    // stays, and what comes after it is ignored even when it is well formed: with "RmaxValue" as
    // "0,3" the timers become 45 and 70, but the window stays 20 although "15" is present. The
    // last row shows that an exponent is readable: "2.5e-1" gives 0.25.
    const Case cases[] = {
        {R"({"adtimer":45,"adtimer2":70,"nextbtn":"true","RmaxValue":"0.3","Revenue_OnImpression":"15"})", 45, 70, true, 0.3, 15},
        {R"({"adtimer":45,"adtimer2":70})", 45, 70, false, d, 20},       // missing nextbtn reads false, then stop
        {R"({"adtimer2":70,"nextbtn":"1"})", 30, 50, false, d, 20},      // no adtimer: nothing changes
        {R"({"adtimer":"abc","adtimer2":70})", 30, 50, false, d, 20},
        {R"({"adtimer":45,"adtimer2":70,"nextbtn":"maybe"})", 45, 70, false, d, 20},
        {R"({"adtimer":45,"adtimer2":70,"nextbtn":"YES","RmaxValue":"0,3","Revenue_OnImpression":"15"})", 45, 70, true, d, 20},
        {R"({"adtimer":45,"adtimer2":70,"nextbtn":"off","RmaxValue":"2.5e-1","Revenue_OnImpression":"x"})", 45, 70, false, 0.25, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each row needs its own world and reset statics; otherwise the 45 and 70 of one row would
        // still be there when the next expects 30 and 50.
        TearDown();
        SetUp();
        Fetch(c.json);
        EXPECT_EQ(FirebaseManager::AdTimer, c.adTimer);
        EXPECT_EQ(FirebaseManager::AdTimer2, c.adTimer2);
        EXPECT_EQ(FirebaseManager::NextBtnLevel, c.next);
        EXPECT_DOUBLE_EQ(FirebaseManager::revenue_maxValue, c.rmax);
        EXPECT_EQ(FirebaseManager::impressionValue_ForRevenue, c.window);
    }
}

TEST_F(RemoteConfigTest, ChainFailuresKeepTheDefaults) {
    sdk::FirebaseApp::SetDependencyStatus(sdk::DependencyStatus::UnavailableMissing);
    // The settings themselves are good here, so the defaults can survive only because the failed
    // dependency check ended the chain before the values were applied.
    Fetch(R"({"adtimer":45,"adtimer2":70,"nextbtn":"true"})");
    EXPECT_EQ(FirebaseManager::AdTimer, 30);
    EXPECT_FALSE(FirebaseManager::NextBtnLevel);
    TearDown();
    SetUp();
    Fetch("not json");  // the fetch fails
    EXPECT_EQ(FirebaseManager::AdTimer, 30);
    EXPECT_FALSE(FirebaseManager::NextBtnLevel);
}

TEST_F(RemoteConfigTest, NonPositiveThresholdsReadAsDefaults) {
    Fetch(R"({"adtimer":0,"adtimer2":-5,"nextbtn":"1","RmaxValue":"0","Revenue_OnImpression":"-1"})");
    // The switch comes after both timers in the read order, so true here proves that zero and
    // negative numbers count as readable and do not stop the read. The accessors below are what
    // turn them into the defaults; a threshold of zero would be met by a sum of zero.
    EXPECT_TRUE(FirebaseManager::NextBtnLevel);
    EXPECT_EQ(AdCaller::LevelInterval(), 30);
    EXPECT_EQ(AdCaller::LoopInterval(), 50);
    EXPECT_DOUBLE_EQ(MaxRevenueEvent::RevenueThreshold(), FirebaseManager::kDefaultRevenueMax);
    EXPECT_EQ(MaxRevenueEvent::ImpressionWindow(), 20);
}

TEST_F(ServicesTest, ConsentPurposeRule) {
    struct Case { const char* purposes; char before, after; };
    // The second value is the decision already held, the third the one expected. Some strings
    // settle nothing and hand the held value back: "1111110111" leaves '\0', and "111" leaves even
    // the made-up 'x'. A settled answer replaces an earlier one, as "1100001011" turns '1' into
    // '0'.
    for (Case c : {Case{"11111111111", '\0', '1'}, Case{"1111111111", '\0', '1'}, Case{"1111110111", '\0', '\0'},
                   Case{"1100001011", '\0', '0'}, Case{"1100001011", '1', '0'}, Case{"0111111111", '1', '1'},
                   Case{"111", 'x', 'x'}}) {
        EXPECT_EQ(UmpManager::Decide(c.purposes, c.before), c.after) << c.purposes;
    }
}

TEST_F(ServicesTest, ConsentFlowSendsTheDecisionAndRestartKeepsProgress) {
    // Changes one field of a copy of the current settings, so the zero latency set up by the
    // fixture is kept.
    auto u = sdk::Ump::settings();
    u.consentPurposes = "11111111111";
    sdk::Ump::Configure(u);
    sdk::Ump::Headless().SetManual(false);
    MakeService<FirebaseManager>("Firebase");
    ThreadDispatcher::Initialize();
    auto* ump = MakeService<UmpManager>("Ump");
    // The decision comes through SDK threads and several frames, so the test polls for up to 180
    // ticks instead of expecting it at once.
    ASSERT_TRUE(TickUntil([&] { return ump->ispersonlizd == '1'; }, 3));
    auto consent = sdk::FirebaseAnalytics::consent();
    ASSERT_EQ(consent.size(), 4u);
    for (auto& [type, st] : consent) EXPECT_EQ(st, sdk::FirebaseAnalytics::ConsentStatus::Granted);

    // Stands for the player's progress. Restart has to drop the stored consent answer without
    // touching the game's own settings, which live in a separate store.
    Prefs::SetInt("BestScore", 42);
    ump->Restart();
    Tick();
    EXPECT_EQ(Prefs::GetInt("BestScore"), 42);
    EXPECT_EQ(sdk::Ump::Storage().GetString(sdk::Ump::kPurposeConsents, ""), "");
}

TEST_F(ServicesTest, AgePanelShowsUntilAcceptedOnce) {
    auto* canvas = CreateCanvas({});
    auto* shown = GameObject::Create("Menu");
    // Starts down, so its coming up later can only be the work of the panel's accept.
    shown->SetActive(false);
    auto* panel = AgeCheckPanel::BuildPanel(canvas->transform(), {shown});
    Ref<GameObject> first = panel->gameObject();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(shown->activeSelf());
    panel->accept();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
    // The next run: the stored answer keeps it down and the gated objects come up at once.
    shown->SetActive(false);
    auto* again = AgeCheckPanel::BuildPanel(canvas->transform(), {shown});
    EXPECT_FALSE(again->gameObject()->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
}

class RateUsTest : public ServicesTest {};

TEST_F(RateUsTest, StarsCloseThePanelAndFourOrMoreOpenTheStore) {
    struct Case { int stars; bool store; };
    for (Case c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(c.stars);
        // The answer is stored at the first tap, so without a new world the pop-up would stay down
        // from the second case on.
        TearDown();
        SetUp();
        ServicesSettings::current().storePageUrl = "https://store.example/app";
        std::vector<std::string> opened;
        Application::SetOpenUrlHandler([&](const std::string& u) { opened.push_back(u); });
        auto* canvas = CreateCanvas({});
        auto* rate = MakeService<RateUsPanel>("RateUs");
        rate->BuildPanel(canvas->transform());
        EXPECT_EQ(RateUsPanel::inst.get(), rate);
        rate->CheckRateusPanel();
        world->Step(0.3f);
        ASSERT_TRUE(rate->rateusPanel->activeSelf());
        // While the pop-up is up the game clock is stopped, the pop-up flag is set and the sound
        // is at zero; closing has to undo the clock and the sound, as checked further down.
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(GameManager::Instance().isUIPanelOn);
        EXPECT_EQ(AudioListener::volume.load(), 0);
        // Buttons count from zero and stars from one: three stars press index 2 and light pictures
        // 0 to 2.
        rate->starButtons[c.stars - 1]->GetComponent<Button>()->Press();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rate->starImages[i]->activeSelf(), i < c.stars);
        // The answer is stored at the tap itself, while the panel is still up, so it does not
        // depend on the delayed close.
        EXPECT_EQ(Prefs::GetInt("RateUs"), 1);
        world->Step(0.1f);
        EXPECT_TRUE(rate->rateusPanel->activeSelf());
        EXPECT_EQ(opened.size(), 0u);
        // Brings the time since the tap to 0.25 s, past the 0.2 s close. The store page opens by
        // then too, and not at the tap.
        world->Step(0.15f);
        EXPECT_FALSE(rate->rateusPanel->activeSelf());
        EXPECT_EQ(opened.size(), c.store ? 1u : 0u);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(AudioListener::volume.load(), 1);
        // The handler refers to this iteration's list, so it must be removed before the list goes
        // out of scope.
        Application::SetOpenUrlHandler(nullptr);
        // Answered: never again.
        rate->CheckRateusPanel();
        world->Step(0.5f);
        EXPECT_FALSE(rate->rateusPanel->activeSelf());
    }
}

TEST_F(RateUsTest, WaitsForAStoppedClockAndRestoresTheScaleItFound) {
    auto* canvas = CreateCanvas({});
    auto* rate = MakeService<RateUsPanel>("RateUs");
    rate->BuildPanel(canvas->transform());
    Time::set_timeScale(0);
    rate->CheckRateusPanel();
    // A whole second of frames passes, but none of it counts while the clock stands still, so the
    // pop-up does not cover whatever stopped the game.
    world->Step(1);
    EXPECT_FALSE(rate->rateusPanel->activeSelf());
    Time::set_timeScale(0.7f);
    // Half a second of frames at 0.7 is 0.35 s of game time, enough for the delayed opening.
    world->Step(0.5f);
    ASSERT_TRUE(rate->rateusPanel->activeSelf());
    // Unlike a star, this button closes the panel at once, and it stores the answer as well, so
    // refusing also ends the asking.
    rate->nothanksButton->GetComponent<Button>()->Press();
    EXPECT_FALSE(rate->rateusPanel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.7f);
    EXPECT_EQ(Prefs::GetInt("RateUs"), 1);
}

// The close after a star counts game time, as the game's own waits: on a clock the game slowed to half
// speed the panel stays up for 0.4 s of frames.
TEST_F(RateUsTest, TheCloseAfterAStarCountsGameTime) {
    auto* canvas = CreateCanvas({});
    auto* rate = MakeService<RateUsPanel>("RateUs");
    rate->BuildPanel(canvas->transform());
    Time::set_timeScale(0.5f);
    rate->CheckRateusPanel();
    // 0.6 s of frames at half speed is 0.3 s of game time, the same wait as in the star test
    // above.
    world->Step(0.6f);
    ASSERT_TRUE(rate->rateusPanel->activeSelf());
    rate->starButtons[1]->GetComponent<Button>()->Press();
    // 0.15 s of game time, short of the 0.2 s close; the next step brings it to 0.225 s.
    world->Step(0.3f);
    EXPECT_TRUE(rate->rateusPanel->activeSelf());
    world->Step(0.15f);
    EXPECT_FALSE(rate->rateusPanel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

// Holds stack: play stays held until the last first-run panel goes, a game that sets its own clock
// behind one is held again, and the clock and pop-up flag it wanted come back at the end.
TEST_F(ServicesTest, PlayHoldsStackAndGiveBackWhatTheyFound) {
    MakeService<UserInActivity>("Watch");  // its frame update keeps the holds
    auto& gm = GameManager::Instance();
    Time::set_timeScale(1);
    PlayHold::Set("age", true);
    PlayHold::Set("internet", true);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gm.isUIPanelOn);
    Time::set_timeScale(0.9f);  // a game starting behind the panels
    gm.isUIPanelOn = false;     // a scene load
    // One step lets the watch notice both changes and stop play again. It also takes over 0.9 and
    // the cleared flag as the values to give back, in place of the 1 found by the first hold.
    world->Step(0.05f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gm.isUIPanelOn);
    PlayHold::Set("age", false);
    EXPECT_EQ(Time::timeScale(), 0) << "the no-internet panel still holds";
    PlayHold::Set("internet", false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.9f);
    EXPECT_FALSE(gm.isUIPanelOn);
    EXPECT_FALSE(PlayHold::held());
}

TEST_F(ServicesTest, NoInternetPanelAfterTwoOfflineChecks) {
    auto* canvas = CreateCanvas({});
    auto* watch = MakeService<UserInActivity>("Watch");
    watch->BuildPanel(canvas->transform());
    auto step = [&](float s) { world->Step(s); };
    step(0.5f);  // first check online
    Device::SetOnline(false);
    // Online again before a check falls due, so this spell is never seen and does not count
    // towards the two.
    step(1.0f);  // a short spell: back before the next check
    Device::SetOnline(true);
    step(4.0f);
    EXPECT_FALSE(watch->wifipanel->activeSelf());
    Device::SetOnline(false);
    step(2.0f);  // first offline check: 1 s of grace left
    EXPECT_FALSE(watch->wifipanel->activeSelf());
    step(2.0f);  // second: the panel
    ASSERT_TRUE(watch->wifipanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    // Retry while still offline writes the log line and leaves the panel up.
    watch->wifipanel->transform()->Find("Card/Retry")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(watch->wifipanel->activeSelf());
    EXPECT_TRUE(world->Logged("Still no internet..."));
    Device::SetOnline(true);
    // A little over one check interval. The panel goes without a tap, and the check has to run
    // although the game clock is at 0.
    step(2.1f);
    EXPECT_FALSE(watch->wifipanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(RateUsTest, AskedTwiceInOneWinStillRestoresTheRunningClock) {
    auto* canvas = CreateCanvas({});
    auto* rate = MakeService<RateUsPanel>("RateUs");
    rate->BuildPanel(canvas->transform());
    rate->CheckRateusPanel();
    // The second request must not take the stopped clock of the pop-up for the game's own. With 0
    // remembered as the found scale, closing would leave the game frozen.
    rate->CheckRateusPanel();  // the first win that also finds the pacing run out asks again
    world->Step(0.3f);
    ASSERT_TRUE(rate->rateusPanel->activeSelf());
    rate->nothanksButton->GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}
