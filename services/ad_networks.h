// MAX start-up and the interstitial and rewarded wrappers that route each call to Metica or MAX.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdk/max.h"
#include "platform/sdk/metica.h"

// Subscriptions to SDK events that are undone when the owner goes; handlers run on the main thread
// through the dispatcher and are skipped once the owner is gone.
class SdkSubscriptions {
public:
    SdkSubscriptions() : alive_(std::make_shared<bool>(true)) {}
    ~SdkSubscriptions();
    SdkSubscriptions(const SdkSubscriptions&) = delete;
    SdkSubscriptions& operator=(const SdkSubscriptions&) = delete;
    template <typename... A, typename F>
    void On(sdk::Event<A...>& ev, F handler);
    const std::shared_ptr<bool>& alive() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
    std::vector<std::function<void()>> undo_;
};

// The app's bridge to the Metica ads and offers SDK.
class AdNetworkMetica {
public:
    bool IsMeticaAdsEnabled = false;
    std::string AssignmentStatus;
    std::string interstitialPlacementName, rewardedPlacementName;

    // Logs, sets Metica's user to the device id and starts Metica; Apply takes the result on the main thread.
    sdk::Task<sdk::MeticaInitResult> InitializeAsync();
    void Apply(const sdk::MeticaInitResult& result);

    void LoadInterstitial();
    void ShowInterstitial(const std::string& placementName);
    void LoadRewarded();
    void ShowRewarded(const std::string& placementName);
    bool IsInterstitialReady();
    bool IsRewardedReady();
    void ListenInterstitialEvents();
    void ListenRewardedEvents();
    void NotifyAdLoadAttempt(const std::string& adUnit);
    void NotifyAdLoadFailed(const std::string& adUnit, const std::string& errorMessage);
    void NotifyAdLoadSuccess(const sdk::MaxAdInfo& adInfo);
    void NotifyAdShowSuccess(const sdk::MaxAdInfo& adInfo);

    void OnInterstitialPaidEvent(const sdk::MeticaAd& ad);
    void OnRewardedPaidEvent(const sdk::MeticaAd& ad);

    int interstitialRetryAttempt = 0;  // failed Metica loads in a row (reloads back off like MAX's)
    int rewardedRetryAttempt = 0;

private:
    void RetryLater(bool rewarded);
    SdkSubscriptions subs_;
};

namespace Monetization::Runtime::Ads {

class AdNetworkAppLovin {
public:
    std::function<void()> callback;
    static std::shared_ptr<AdNetworkMetica> MeticaSDK;

    // Starts the start-up routine on host (Metica first, then MAX) and returns at once. appID is not passed
    // on: the SDK key is a build setting of MAX.
    void Initialize(const std::string& appID, std::function<void()> onInitialized, engine::Behaviour* host);
    void MaxSdkCallbacks_OnSdkInitializedEvent();

private:
    engine::Routine InitializeAsync(std::string appID, std::function<void()> onInitialized);
    SdkSubscriptions subs_;
};

class ApplovinInterstitial {
public:
    std::string adUnitId;
    int retryAttempt = 0;
    std::string placementName;

    void Initialize(const std::string& unit);
    void LoadInterstitial();
    void ShowInterstitial(const std::string& placement);
    bool HasInterstitial(bool doRequest);
    bool IsAdUnitEmpty() const { return adUnitId.empty(); }

    void OnLoaded(const sdk::MaxAdInfo& info);
    void OnLoadFailed(const sdk::MaxErrorInfo& error);
    void OnHidden();
    void Interstitial_OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::MaxAdInfo& info);

private:
    SdkSubscriptions subs_;
};

class ApplovinRewarded {
public:
    std::string adUnitId;
    int retryAttempt = 0;
    std::string placementName;

    void Initialize(const std::string& unit);
    void LoadRewarded();
    void ShowRewarded(const std::string& placement);
    bool HasRewarded(bool doRequest);
    bool IsAdUnitEmpty() const { return adUnitId.empty(); }

    void OnLoaded(const sdk::MaxAdInfo& info);
    void OnLoadFailed(const sdk::MaxErrorInfo& error);
    void OnHidden();
    void OnReceivedReward();
    void Rewarded_OnAdRevenuePaidEvent(const std::string& adUnit, const sdk::MaxAdInfo& info);

private:
    SdkSubscriptions subs_;
};

}  // namespace Monetization::Runtime::Ads

// Schedules fn after the doubling delay of the given attempt, in real time; logs when no delay service exists.
void ScheduleAdRetry(int retryAttempt, std::function<void()> fn);

#include "services/ad_networks_inl.h"
