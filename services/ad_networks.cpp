// MAX and Metica: start-up in order, per-call routing, reload back-off and the reward hand-off.
#include "services/ad_networks.h"

#include <exception>

#include "platform/device/device.h"
#include "services/ad_caller.h"
#include "services/ad_revenue.h"
#include "services/ads_manager.h"
#include "services/am_analytics.h"
#include "services/request_ad_by_delay.h"
#include "services/retry_backoff.h"

using engine::Debug;
using sdk::Max;
using sdk::Metica;

// Starts Metica and then MAX, and routes interstitial and rewarded ads to one of the two by the
// flag that Metica's start-up result sets. The start-up routine publishes the bridge, applies the
// result and starts MAX, whose ready event runs the caller's callback; the ad wrappers need the
// bridge in place before they are initialised. Each wrapper subscribes to one SDK's events, loads
// an ad, and loads again after a close or, with a growing delay, after a failure. Paid events go
// on to the revenue reports, and reward events to AdsManager. Handlers and delayed reloads share
// an alive flag with their owner, so they do nothing once it is destroyed.
SdkSubscriptions::~SdkSubscriptions() {
    *alive_ = false;
    // Removing the handlers stops new events, but work already queued on the dispatcher still
    // runs; it is held back by the flag cleared above, of which it keeps a shared copy. The undo
    // functions refer to the events by reference, so the events must outlive this object.
    for (auto& u : undo_) u();
}

// The callers in this file raise their counter before calling, so the first failure in a row
// passes 1. Without a delay service fn is dropped and nothing here tries again; the next load then
// has to come from elsewhere, such as HasInterstitial(true).
void ScheduleAdRetry(int retryAttempt, std::function<void()> fn) {
    auto d = RequestAdByDelay::_inst.get();
    if (!d) {
        Debug::Log("Ads: no RequestAdByDelay, reload not scheduled");
        return;
    }
    d->Add(std::move(fn), RetryDelaySeconds(retryAttempt), true);
}

namespace {
// Turns an exception into a log line so that the code after the guarded block still runs. In
// OnLoadFailed, for example, the reload is scheduled even when the notification to Metica throws.
template <typename F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Log(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Debug::Log(std::string(what) + " failed");
    }
}
AdNetworkMetica* Bridge() { return Monetization::Runtime::Ads::AdNetworkAppLovin::MeticaSDK.get(); }
// Throws instead of returning false when there is no bridge, because callers use Bridge() without
// a null check right after this test, on the MAX route too. Until Apply has run the flag is false,
// which selects the MAX route.
bool MeticaOn() {
    auto m = Bridge();
    if (!m) throw std::runtime_error("no Metica bridge yet");
    return m->IsMeticaAdsEnabled;
}
}  // namespace

// ---- Metica ----

sdk::Task<sdk::MeticaInitResult> AdNetworkMetica::InitializeAsync() {
    Debug::Log("Initializing...Metica");
    Metica::SetCurrentUserId(engine::Device::deviceUniqueIdentifier());
    return Metica::InitializeAsync(sdk::MeticaInitConfig{});
}

// Fixes the route for the session, so it has to run before the ad wrappers are initialised: they
// choose whose events to subscribe to once, but test the flag again on each load and show.
void AdNetworkMetica::Apply(const sdk::MeticaInitResult& result) {
    IsMeticaAdsEnabled = result.isMeticaAdsEnabled;
    AssignmentStatus = sdk::ToString(result.status);
    // The user id is the device identifier: it stays out of the log.
    Debug::Log(std::string("IsMeticaAdsEnabled: ") + (IsMeticaAdsEnabled ? "True" : "False") +
               ", Status: " + AssignmentStatus + ", UserID: (not logged) ");
}

void AdNetworkMetica::LoadInterstitial() { Metica::LoadInterstitial(); }
void AdNetworkMetica::ShowInterstitial(const std::string& placementName) {
    // Metica's show call is given no placement, so the name is just kept in this field.
    interstitialPlacementName = placementName;
    Metica::ShowInterstitial();
}
void AdNetworkMetica::LoadRewarded() { Metica::LoadRewarded(); }
void AdNetworkMetica::ShowRewarded(const std::string& placementName) {
    rewardedPlacementName = placementName;
    Metica::ShowRewarded();
}
bool AdNetworkMetica::IsInterstitialReady() {
    bool r = Metica::IsInterstitialReady();
    Debug::Log(std::string("Metica Interstitial ready status : ") + (r ? "True" : "False"));
    return r;
}
bool AdNetworkMetica::IsRewardedReady() {
    bool r = Metica::IsRewardedReady();
    Debug::Log(std::string("Metica Rewarded ready status : ") + (r ? "True" : "False"));
    return r;
}
// The wrappers call the Notify methods on the MAX route, so that Metica hears about loads and
// impressions it did not serve itself.
void AdNetworkMetica::NotifyAdLoadAttempt(const std::string& adUnit) { Metica::NotifyAdLoadAttempt(adUnit); }
void AdNetworkMetica::NotifyAdLoadFailed(const std::string& adUnit, const std::string& errorMessage) {
    Metica::NotifyAdLoadFailed(adUnit, errorMessage);
}
void AdNetworkMetica::NotifyAdLoadSuccess(const sdk::MaxAdInfo& adInfo) {
    Metica::NotifyAdLoadSuccess(Metica::ToMeticaAd(adInfo));
}
// Driven by MAX's revenue-paid event, not by a display event, so a shown ad is reported once its
// revenue is known.
void AdNetworkMetica::NotifyAdShowSuccess(const sdk::MaxAdInfo& adInfo) {
    Metica::NotifyAdShowSuccess(Metica::ToMeticaAd(adInfo));
}

void AdNetworkMetica::RetryLater(bool rewarded) {
    // A failing offers SDK is not asked again in a tight loop: the same back-off as MAX's reloads.
    int& attempt = rewarded ? rewardedRetryAttempt : interstitialRetryAttempt;
    // attempt is a reference to the field of the chosen ad type, so the count lasts across
    // failures: 1, 2, 3 and so on, until a successful load sets it back to 0. The two ad types
    // back off independently.
    ++attempt;
    // The bridge may be destroyed during the delay, so the flag is captured by value and tested
    // before this is touched.
    ScheduleAdRetry(attempt, [this, rewarded, alive = subs_.alive()] {
        if (!*alive) return;
        Guarded("Metica reload", [&] { rewarded ? LoadRewarded() : LoadInterstitial(); });
    });
}

// Each call adds a further set of handlers that stays until the bridge is destroyed, so call it
// once per bridge; a second call would double the reloads and revenue reports.
void AdNetworkMetica::ListenInterstitialEvents() {
    subs_.On(Metica::Interstitial::OnAdLoadSuccess, [this](const sdk::MeticaAd&) {
        interstitialRetryAttempt = 0;
        Debug::Log("OnInterstitialLoadedEvent");
    });
    subs_.On(Metica::Interstitial::OnAdLoadFailed, [this](const std::string& error) {
        Debug::LogWarning("OnInterstitialFailedEvent with Error : " + error);
        RetryLater(false);
    });
    subs_.On(Metica::Interstitial::OnAdHidden, [this](const sdk::MeticaAd&) {
        Debug::Log("OnInterstitialDismissedEvent");
        // The next ad is requested as soon as this one closes. The guard lets the analytics event
        // below go out even if the load call throws.
        Guarded("Metica interstitial reload", [&] { LoadInterstitial(); });
        if (auto am = AMAnalytics::inst.get()) am->ReportEvent("Ads", "Int", "Metica");
    });
    subs_.On(Metica::Interstitial::OnAdRevenuePaid, [this](const sdk::MeticaAd& ad) { OnInterstitialPaidEvent(ad); });
}

void AdNetworkMetica::ListenRewardedEvents() {
    subs_.On(Metica::Rewarded::OnAdLoadSuccess, [this](const sdk::MeticaAd& ad) {
        rewardedRetryAttempt = 0;
        Debug::Log("Rewarded Ad Loaded " + ad.adUnitId);
    });
    subs_.On(Metica::Rewarded::OnAdLoadFailed, [this](const std::string& error) {
        Debug::LogWarning("Rewarded Ad Failed to Load with Error : " + error);
        RetryLater(true);
    });
    subs_.On(Metica::Rewarded::OnAdHidden, [this](const sdk::MeticaAd& ad) {
        Debug::Log("Rewarded Ad Dismissed " + ad.adUnitId);
        Guarded("Metica rewarded reload", [&] { LoadRewarded(); });
    });
    // Only hands over the reward; the next load comes from OnAdHidden, whereas MAX's
    // OnReceivedReward also reloads by itself.
    subs_.On(Metica::Rewarded::OnAdRewarded, [](const sdk::MeticaAd&) {
        // No pacing restart on this path.
        if (auto ads = AdsManager::instance.get()) ads->_rewarded();
    });
    subs_.On(Metica::Rewarded::OnAdRevenuePaid, [this](const sdk::MeticaAd& ad) { OnRewardedPaidEvent(ad); });
}

void AdNetworkMetica::OnInterstitialPaidEvent(const sdk::MeticaAd& ad) {
    Guarded("Metica paid impression", [&] {
        AdRevenue::ReportMetica(ad);
        Debug::Log("Interstitial revenue paid - AdUnit: " + ad.adUnitId + ", Revenue: " +
                   AdRevenue::InvariantText(ad.revenue) + ", Network: " + ad.networkName +
                   ", Country: USD, Placement: " + ad.placementTag);
    });
}

void AdNetworkMetica::OnRewardedPaidEvent(const sdk::MeticaAd& ad) {
    Guarded("Metica paid impression", [&] {
        Debug::Log("OnRewardedPaidEvent");
        AdRevenue::ReportMetica(ad);
    });
}

namespace Monetization::Runtime::Ads {

// Empty until the start-up routine creates the bridge; the wrappers reach it through Bridge().
std::shared_ptr<AdNetworkMetica> AdNetworkAppLovin::MeticaSDK;

// ---- start-up ----

void AdNetworkAppLovin::Initialize(const std::string& appID, std::function<void()> onInitialized,
                                   engine::Behaviour* host) {
    // The routine needs a Behaviour to run on. Without one neither SDK starts and onInitialized is
    // not called.
    if (!host) {
        Debug::Log("AdNetworkAppLovin: no host object, MAX not started");
        return;
    }
    host->StartCoroutine(InitializeAsync(appID, std::move(onInitialized)));
}

// The parameters are taken by value because the routine outlives the call that started it. This
// object must also stay alive until the routine ends, since callback and subs_ are used after the
// wait.
engine::Routine AdNetworkAppLovin::InitializeAsync(std::string appID, std::function<void()> onInitialized) {
    // Published before the wait, so that MeticaOn() answers false during start-up, and after a
    // failed one, instead of throwing.
    MeticaSDK = std::make_shared<AdNetworkMetica>();
    // A second owner keeps the bridge alive across the frames of the wait, even if the static
    // pointer is replaced.
    auto bridge = MeticaSDK;
    sdk::Task<sdk::MeticaInitResult> task;
    try {
        task = bridge->InitializeAsync();
    } catch (const std::exception& e) {
        // Ends the routine before MAX is started, so onInitialized is not called, just as when the
        // task itself faults.
        Debug::LogWarning(std::string("Metica start-up failed: ") + e.what());
        co_return;
    }
    while (!task.IsCompleted()) co_await engine::NextFrame();
    if (task.IsFaulted()) {
        // MAX is not started this run; interstitials fall back to AdMob.
        Debug::LogWarning("Metica start-up failed: " + task.error());
        co_return;
    }
    bridge->Apply(task.result());
    // The callback and the subscription are in place before MAX starts, so the ready event cannot
    // arrive ahead of them.
    callback = std::move(onInitialized);
    Debug::Log("Initializing...");
    subs_.On(Max::OnSdkInitializedEvent,
             [this](const sdk::MaxSdkConfiguration&) { MaxSdkCallbacks_OnSdkInitializedEvent(); });
    Guarded("MAX start-up", [&] {
        (void)appID;  // the key reaches MAX as a build setting (see AdsManager::InitializeMax)
        // Lets MAX raise its events off the main thread; SdkSubscriptions brings each handler back
        // to it through the dispatcher. Set before InitializeSdk so that it also covers the ready
        // event.
        Max::SetInvokeEventsOnMainThread(false);
        Max::InitializeSdk();
    });
}

void AdNetworkAppLovin::MaxSdkCallbacks_OnSdkInitializedEvent() {
    // Already on the main thread (the subscription hands over through the dispatcher).
    if (callback) callback();
    Debug::Log("Successfully Initialized");
}

// ---- interstitial ----

void ApplovinInterstitial::Initialize(const std::string& unit) {
    adUnitId = unit;
    // With an empty unit nothing is subscribed or loaded, and HasInterstitial answers false.
    if (IsAdUnitEmpty()) return;
    // Throws if start-up has not created the bridge yet, so initialise the wrapper from the
    // start-up callback or later.
    if (MeticaOn()) {
        Bridge()->ListenInterstitialEvents();
    } else {
        // MAX raises these events for all ad units alike, so each handler drops those whose unit
        // is not this wrapper's own.
        auto mine = [this](const std::string& u) { return u == adUnitId; };
        subs_.On(Max::Interstitial::OnAdLoadedEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
            if (mine(u)) OnLoaded(i);
        });
        subs_.On(Max::Interstitial::OnAdLoadFailedEvent,
                 [this, mine](const std::string& u, const sdk::MaxErrorInfo& e) {
                     if (mine(u)) OnLoadFailed(e);
                 });
        subs_.On(Max::Interstitial::OnAdHiddenEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo&) {
            if (mine(u)) OnHidden();
        });
        subs_.On(Max::Interstitial::OnAdRevenuePaidEvent,
                 [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
                     if (mine(u)) Interstitial_OnAdRevenuePaidEvent(u, i);
                 });
    }
    // Comes after the subscriptions, so the result of this first load reaches the handlers.
    LoadInterstitial();
}

void ApplovinInterstitial::LoadInterstitial() {
    if (IsAdUnitEmpty()) return;
    if (MeticaOn()) {
        Bridge()->LoadInterstitial();
        return;
    }
    // MeticaOn() has already thrown if there is no bridge, so the pointer is not null here.
    Bridge()->NotifyAdLoadAttempt(adUnitId);
    Max::LoadInterstitial(adUnitId);
}

void ApplovinInterstitial::ShowInterstitial(const std::string& placement) {
    placementName = placement;
    // Tries Metica, then MAX, then AdMob. After a failed Metica start the bridge exists with its
    // flag false, so the choice rests on isMaxInitialized, and AdMob is called while that is
    // false. With no AdsManager and Metica off, nothing is shown.
    if (MeticaOn()) {
        Bridge()->ShowInterstitial(placement);
    } else if (AdsManager::instance && AdsManager::instance->isMaxInitialized) {
        Max::ShowInterstitial(adUnitId, placement);
    } else if (auto ads = AdsManager::instance.get()) {
        ads->CallAdmob();
    }
}

bool ApplovinInterstitial::HasInterstitial(bool doRequest) {
    if (IsAdUnitEmpty()) return false;
    bool ready = MeticaOn() ? Bridge()->IsInterstitialReady() : Max::IsInterstitialReady(adUnitId);
    // The load finishes later, so this call still returns false; the ad can be seen as ready by a
    // later one.
    if (!ready && doRequest) LoadInterstitial();
    return ready;
}

void ApplovinInterstitial::OnLoaded(const sdk::MaxAdInfo& info) {
    retryAttempt = 0;
    Guarded("Metica notification", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdLoadSuccess(info);
    });
}

void ApplovinInterstitial::OnLoadFailed(const sdk::MaxErrorInfo& error) {
    Guarded("Metica notification", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdLoadFailed(adUnitId, error.message);
    });
    // Counted outside the guard, so a failed notification neither stops the back-off from growing
    // nor cancels the reload.
    ++retryAttempt;
    ScheduleAdRetry(retryAttempt, [this, alive = subs_.alive()] {
        if (*alive) Guarded("MAX interstitial reload", [&] { LoadInterstitial(); });
    });
}

void ApplovinInterstitial::OnHidden() {
    Guarded("MAX interstitial reload", [&] { LoadInterstitial(); });
}

void ApplovinInterstitial::Interstitial_OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::MaxAdInfo& info) {
    Guarded("MAX paid impression", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdShowSuccess(info);
        AdRevenue::ReportMax(adUnitId, info);
        Debug::Log("Interstitial revenue paid-Metica - AdUnit: " + adUnit + ", Revenue: " +
                   AdRevenue::InvariantText(info.revenue) + ", Network: " + info.networkName +
                   ", Country: USD, Placement: " + info.placement);
        Debug::Log("PaidEvent======Metica[ad_platform: AppLovin, ad_source: " + info.networkName +
                   ", ad_unit_name: " + info.adUnitIdentifier + ", ad_format: " + info.adFormat +
                   ", value: " + AdRevenue::InvariantText(info.revenue) + ", currency: USD]");
    });
    // Outside the guard, so the AppMetrica event is sent even when a step above threw.
    EventsManager::OnAdRevenueMaxEvent(adUnit, info);
}

// ---- rewarded ----

void ApplovinRewarded::Initialize(const std::string& unit) {
    adUnitId = unit;
    if (IsAdUnitEmpty()) return;
    if (MeticaOn()) {
        Bridge()->ListenRewardedEvents();
    } else {
        auto mine = [this](const std::string& u) { return u == adUnitId; };
        subs_.On(Max::Rewarded::OnAdLoadedEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
            if (mine(u)) OnLoaded(i);
        });
        subs_.On(Max::Rewarded::OnAdHiddenEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo&) {
            if (mine(u)) OnHidden();
        });
        subs_.On(Max::Rewarded::OnAdLoadFailedEvent, [this, mine](const std::string& u, const sdk::MaxErrorInfo& e) {
            if (mine(u)) OnLoadFailed(e);
        });
        subs_.On(Max::Rewarded::OnAdRevenuePaidEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
            if (mine(u)) Rewarded_OnAdRevenuePaidEvent(u, i);
        });
        // The reward's label and amount are ignored: the event itself is the signal to pay out.
        subs_.On(Max::Rewarded::OnAdReceivedRewardEvent,
                 [this, mine](const std::string& u, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
                     if (mine(u)) OnReceivedReward();
                 });
    }
    LoadRewarded();
}

void ApplovinRewarded::LoadRewarded() {
    if (IsAdUnitEmpty()) return;
    if (MeticaOn()) {
        Bridge()->LoadRewarded();
        return;
    }
    Bridge()->NotifyAdLoadAttempt(adUnitId);
    Max::LoadRewardedAd(adUnitId);
}

void ApplovinRewarded::ShowRewarded(const std::string& placement) {
    placementName = placement;
    // Unlike the interstitial, this has no AdMob branch: with Metica off the call goes to MAX.
    if (MeticaOn()) Bridge()->ShowRewarded(placement);
    else Max::ShowRewardedAd(adUnitId, placement);
}

bool ApplovinRewarded::HasRewarded(bool doRequest) {
    if (IsAdUnitEmpty()) return false;
    bool ready = MeticaOn() ? Bridge()->IsRewardedReady() : Max::IsRewardedAdReady(adUnitId);
    if (!ready && doRequest) LoadRewarded();
    return ready;
}

void ApplovinRewarded::OnLoaded(const sdk::MaxAdInfo& info) {
    retryAttempt = 0;
    Guarded("Metica notification", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdLoadSuccess(info);
    });
}

void ApplovinRewarded::OnLoadFailed(const sdk::MaxErrorInfo& error) {
    Guarded("Metica notification", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdLoadFailed(adUnitId, error.message);
    });
    ++retryAttempt;
    ScheduleAdRetry(retryAttempt, [this, alive = subs_.alive()] {
        if (*alive) Guarded("MAX rewarded reload", [&] { LoadRewarded(); });
    });
}

void ApplovinRewarded::OnHidden() {
    // Covers ads closed early as well, for which no reward event requests the next load.
    Guarded("MAX rewarded reload", [&] { LoadRewarded(); });
}

void ApplovinRewarded::OnReceivedReward() {
    retryAttempt = 0;
    // The reload is guarded and comes first, so an exception in it cannot keep the player from the
    // reward at the end.
    Guarded("MAX rewarded reload", [&] { LoadRewarded(); });
    // Restarts the ad pacing after a rewarded ad. Without an AdCaller this is only logged, and the
    // reward is still given.
    if (auto pacing = AdCaller::_instance.get()) pacing->resetTime();
    else Debug::Log("ApplovinRewarded: no AdCaller, pacing not restarted");
    if (auto ads = AdsManager::instance.get()) ads->_rewarded();
}

void ApplovinRewarded::Rewarded_OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::MaxAdInfo& info) {
    Guarded("MAX paid impression", [&] {
        if (!MeticaOn()) Bridge()->NotifyAdShowSuccess(info);
        AdRevenue::ReportMax(adUnitId, info);
    });
    // As with interstitials, sent outside the guard so that an exception above does not stop it.
    EventsManager::OnAdRevenueMaxEvent(adUnit, info);
}

}  // namespace Monetization::Runtime::Ads
