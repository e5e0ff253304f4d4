// The kept ads service: the boot routine, the MAX banner and MREC, and the interstitial and rewarded entry points.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/max.h"
#include "services/ad_networks.h"

class Admob;
class FirebaseManager;
class BigBanner;

// The service components the boot routine starts (set on the scene object).
struct Reference {
    engine::Ref<Admob> admob;
    engine::Ref<FirebaseManager> firebaseManager;
    engine::Ref<BigBanner> bigBanner;
};

class AdsManager : public engine::Behaviour {
public:
    // The reward callback: no arguments, no result. One made with an owner is dropped once the owner is gone,
    // so a reward that lands after a scene load never reaches a destroyed button.
    class Rewarded {
    public:
        Rewarded() = default;
        Rewarded(std::function<void()> fn) : fn_(std::move(fn)) {}
        Rewarded(const engine::Object* owner, std::function<void()> fn)
            : fn_(std::move(fn)), owner_(owner ? owner->aliveFlag() : nullptr), hasOwner_(true) {}
        // Set and its owner (if any) still alive.
        explicit operator bool() const { return fn_ && (!hasOwner_ || (owner_ && *owner_)); }
        // Calls it when it can; a callback whose owner is gone is logged and dropped.
        void operator()() const;

    private:
        std::function<void()> fn_;
        std::shared_ptr<bool> owner_;
        bool hasOwner_ = false;
    };

    static engine::Ref<AdsManager> instance;
    static std::string InterstitialAdUnitId, RewardedAdUnitId;  // in use, copied when MAX starts

    AdsManager();
    ~AdsManager() override;

    Reference refer;
    // Unit ids and the key come from the services settings; never logged.
    std::string maxSdkKey;
    std::string InterstitialAdUnitId_Android, RewardedAdUnitId_Android;
    std::string BannerAdUnitId, MRecAdUnitId;
    sdk::MaxAdViewPosition bannerPosition = sdk::MaxAdViewPosition::BottomCenter;

    bool isMaxInitialized = false;
    bool isBannerShowing = false;
    bool isMrecShowing = false;
    Rewarded _rewarded;
    std::unique_ptr<Monetization::Runtime::Ads::ApplovinInterstitial> applovinInter;
    std::unique_ptr<Monetization::Runtime::Ads::ApplovinRewarded> applovinRewarded;

    void Awake() override;

    void ShowInterstitial();
    void ShowRewardedAd();
    void CallAdmob();
    void callRewardAdmob();
    void ShowBanner();
    void HideBanner();
    void ShowMRECBanner();
    void HideMRECBanner();

    void InitializeMax();
    void InitializeAds();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void OnBannerAdLoadedEvent();
    void OnBannerAdLoadFailedEvent();
    void OnMRecAdLoadedEvent();
    void OnMRecAdFailedEvent();
    void AdRevenuePaidEvent(const std::string& adUnitId, const sdk::MaxAdInfo& adInfo);

    // Statics and the MAX bridge back at their start (a fresh run in tests).
    static void ResetForTests();

private:
    engine::Routine Boot();
    engine::Routine LoadMaxAdsSequentially();
    engine::Routine WaitForMaxThenSubscribeILRD();
    engine::Routine ShowBannerDelayed();
    std::unique_ptr<Monetization::Runtime::Ads::AdNetworkAppLovin> appLovin_;
    SdkSubscriptions bannerSubs_, mrecSubs_;
};
