// Rewarded buttons: the stored key and memory switches decide the listener, the network and what the reward does.
#include <map>
#include <string>

#include "platform/store/prefs.h"
#include "services/admob.h"
#include "services/services_fixture.h"

namespace {

using engine::Prefs;

class RewardedTest : public ServicesTest {
protected:
    void SetUp() override {
        // Must run first: the base fixture clears both hooks set below and builds the world in
        // which the services are created.
        ServicesTest::SetUp();
        // Stands in for the widget layer's buttons: a tap calls what was bound.
        RewardedVideoAdCaller::addClickListener = [this](engine::GameObject* go, std::function<void()> fn) {
            // One listener per object; binding again replaces the earlier one.
            listeners[go] = std::move(fn);
            return true;
        };
        RewardedVideoAdCaller::SkipLevelFunc = [this] { ++skips; };
        ads = MakeService<AdsManager>("AdsManager");
        admob = ads->gameObject()->AddComponent<Admob>();
    }
    // False means that nothing was bound to the object, which is how the cases tell a dead button
    // from a live one.
    bool Tap(engine::GameObject* go) {
        auto it = listeners.find(go);
        if (it == listeners.end()) return false;
        it->second();
        return true;
    }
    // Plays the part of a finished ad by calling whatever the last request left in the ads
    // service.
    void Reward() { AdsManager::instance->_rewarded(); }

    AdsManager* ads = nullptr;
    Admob* admob = nullptr;
    std::map<engine::GameObject*, std::function<void()>> listeners;
    int skips = 0;
};

TEST_F(RewardedTest, UnlockAndSkipButtonsFollowStoredKeyAndSwitches) {
    enum Network { None, Max, AdMob };
    struct Case {
        const char* name;
        int stored, adsStop, maxAdStop;
        bool isUnlock, skipLevel;
        bool bound, hiddenAtStart;
        Network network;
    };
    // A stored 1 or "AdsStop" keeps both kinds of button unbound, but only the unlock kind is
    // hidden as well: Skip_c stays visible and does nothing. For "MaxAdStop" any value but 0
    // chooses AdMob, hence the 2 in Skip_b. The names differ because a reward stores 1 under the
    // name, which would spoil a later row that shared it.
    const Case cases[] = {
        {"Lock_a", 0, 0, 0, true, false, true, false, Max},
        {"Lock_b", 0, 0, 1, true, false, true, false, AdMob},
        {"Lock_c", 1, 0, 0, true, false, false, true, None},
        {"Lock_d", 0, 1, 0, true, false, false, true, None},
        {"Skip_a", 0, 0, 0, false, true, true, false, Max},
        {"Skip_b", 0, 0, 2, false, true, true, false, AdMob},
        {"Skip_c", 0, 1, 0, false, true, false, false, None},
        {"Skip_d", 1, 0, 0, false, true, false, false, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the object exists, because Start reads the switches once, in the frame run
        // below.
        Prefs::SetInt(c.name, c.stored);
        Prefs::SetInt("AdsStop", c.adsStop);
        Prefs::SetInt("MaxAdStop", c.maxAdStop);
        EventsManager::Placement = "Default";
        skips = 0;
        world->ClearLog();

        auto* go = engine::GameObject::Create(c.name);
        auto* b = go->AddComponent<RewardedVideoAdCaller>();
        b->isUnlock = c.isUnlock;
        b->skipLevel = c.skipLevel;
        Frame();
        EXPECT_EQ(listeners.count(go) > 0, c.bound);
        EXPECT_EQ(!go->activeSelf(), c.hiddenAtStart);

        bool tapped = Tap(go);
        EXPECT_EQ(tapped, c.bound);
        EXPECT_EQ(CountLogged("AdsManager.ShowRewardedAd"), c.network == Max ? 1 : 0);
        EXPECT_EQ(CountLogged("Admob.ShowRewardAd"), c.network == AdMob ? 1 : 0);
        // Nothing was requested in this row, so Reward would run a callback left by an earlier
        // one.
        if (!tapped) continue;
        EXPECT_EQ(EventsManager::Placement, "UnlockItems");

        Reward();
        // An unlock stores 1 and hides the object; a skip stores nothing and calls the shell's
        // hook once.
        EXPECT_EQ(Prefs::GetInt(c.name, 0), c.isUnlock ? 1 : 0);
        EXPECT_EQ(!go->activeSelf(), c.isUnlock);
        EXPECT_EQ(skips, c.skipLevel ? 1 : 0);
    }
}

TEST_F(RewardedTest, SkipWithoutShellHandlerOnlyLogs) {
    RewardedVideoAdCaller::SkipLevelFunc = nullptr;
    auto* go = engine::GameObject::Create("Skip");
    go->AddComponent<RewardedVideoAdCaller>()->skipLevel = true;
    Frame();
    ASSERT_TRUE(Tap(go));
    // The ad is still requested and rewarded; without the hook the reward ends in a log line
    // instead of a call to an empty function.
    Reward();
    EXPECT_TRUE(world->Logged("no LevelsManager"));
}

TEST_F(RewardedTest, RewardForADestroyedButtonIsDropped) {
    auto* go = engine::GameObject::Create("Lock_gone");
    go->AddComponent<RewardedVideoAdCaller>()->isUnlock = true;
    Frame();
    ASSERT_TRUE(Tap(go));
    // The map is keyed by raw pointers, so it is emptied before the scene change destroys the
    // button.
    listeners.clear();

    // The player leaves before the reward lands: the button dies with its scene, the ads service is kept.
    world->ctx().LoadScene(1);
    Frame();
    ASSERT_EQ(AdsManager::instance.get(), ads);
    // The service still holds the callback, which was registered with the button as its owner.
    // With the owner gone the call is dropped and logged, and no unlock is stored.
    Reward();
    EXPECT_EQ(Prefs::GetInt("Lock_gone", 0), 0);
    EXPECT_TRUE(world->Logged("Reward dropped"));
}

TEST_F(RewardedTest, EventButtonInvokesItsEventByFlags) {
    struct Case {
        bool vorrel, sugarfold, action;
        int calls;
    };
    // The first two flags share one check and isAction has its own, so sugarfold with action fires
    // the event twice.
    for (Case c : {Case{false, false, false, 0}, Case{true, false, false, 1}, Case{false, true, false, 1},
                   Case{false, false, true, 1}, Case{false, true, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.vorrel << c.sugarfold << c.action);
        world->ClearLog();
        auto* b = engine::GameObject::Create("Booster")->AddComponent<RewardedVideoAdCaller1>();
        b->isVorrel = c.vorrel;
        b->isSugarfold = c.sugarfold;
        b->isAction = c.action;
        int calls = 0;
        b->rewardEvent.push_back([&] { ++calls; });
        EventsManager::Placement = "Default";
        b->WatchRewardedVideo();
        EXPECT_EQ(EventsManager::Placement, "UnlockItems");
        EXPECT_EQ(CountLogged("AdsManager.ShowRewardedAd"), 1);
        EXPECT_EQ(calls, 0) << "nothing before the reward";
        Reward();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(RewardedTest, EventButtonDoesNothingWithNoAdsOrWithoutAdsManager) {
    auto* b = engine::GameObject::Create("Booster")->AddComponent<RewardedVideoAdCaller1>();
    b->isSugarfold = true;
    int calls = 0;
    b->rewardEvent.push_back([&] { ++calls; });

    Prefs::SetInt("NoAds", 1);
    b->WatchRewardedVideo();
    // With "NoAds" set the method returns before doing anything: the placement stays as it was and
    // no reward callback is left behind.
    EXPECT_EQ(EventsManager::Placement, "Default");
    EXPECT_EQ(CountLogged("ShowRewardedAd"), 0);
    EXPECT_FALSE(ads->_rewarded);

    // With "MaxAdStop" the event button has no second network: the request goes to the ads service alone.
    Prefs::SetInt("NoAds", 0);
    Prefs::SetInt("MaxAdStop", 1);
    b->WatchRewardedVideo();
    EXPECT_EQ(CountLogged("AdsManager.ShowRewardedAd"), 1);
    EXPECT_EQ(CountLogged("Admob.ShowRewardAd"), 0);

    // Destroyed at once, so the next request already finds no ads service and takes the logging
    // path.
    engine::DestroyImmediate(ads->gameObject());
    b->WatchRewardedVideo();
    EXPECT_TRUE(world->Logged("no AdsManager"));
    EXPECT_EQ(calls, 0);
}

}  // namespace
