// The second ad network: AdMob banner, interstitial and rewarded ads, the app-open ad and the foreground watch.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/mobile_ads.h"
#include "services/ad_networks.h"

// Declares two cooperating components: one for the AdMob banner, interstitial and rewarded ads,
// one for the app-open ad. The first finds the second on its own object when it wakes, starts its
// loading and passes it foreground events. In return the second reads isPausedDuetoAd and uses the
// banner methods around its ad. The banner, interstitial and rewarded ads are static, so they
// belong to the class and not to one component.
class AppOpen_Code;
class BigBanner;
struct AdmobImpressionData;

class Admob : public engine::Behaviour {
public:
    static engine::Ref<Admob> _instance;  // the first to wake
    static std::shared_ptr<sdk::BannerView> bannerView;
    static std::shared_ptr<sdk::InterstitialAd> interstitial;
    static std::shared_ptr<sdk::RewardedAd> rewardedAd;

    Admob();
    bool isTestIdOn = false;
    std::string test_bannerID, test_interstitialID, test_rewardID;
    std::string bannerID, interstitialID, rewardID;
    sdk::AdPosition adPosition = sdk::AdPosition::Bottom;
    // Raised around another full-screen ad, also by AdsManager for MAX ads; cleared by the next
    // app-open attempt.
    bool isPausedDuetoAd = false;
    engine::Ref<AppOpen_Code> _appOpen;
    // Optional: when unset, the loader logs it and skips the medium rectangle.
    engine::Ref<BigBanner> _bigBan;
    int bannerRetryAttempt = 0;  // failed banner loads in a row

    void Awake() override;

    void InitializeAdmob();
    void RequestBanner();
    void bannerShow();
    void bannerHide();
    void DestroyBanner();
    void RequestInterstitial();
    bool HasAdmobInterstialAvaible();
    void ShowInterstialAd();
    void RequesRewardAd();
    bool HasRewardedAvaiable();
    void ShowRewardAd();
    void OnAppStateChanged(sdk::AppState state);
    void paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data);

    static void ResetForTests();

private:
    engine::Routine LoadAdsSequentially();
    std::string Unit(const std::string& test, const std::string& production) const {
        return isTestIdOn ? test : production;
    }
    // Source of the alive flags that late callbacks test before using this object.
    SdkSubscriptions subs_;
};

enum class PermissionType { _camer, _mic };

class AppOpen_Code : public engine::Behaviour {
public:
    static engine::Ref<AppOpen_Code> instance;  // the latest to wake
    static bool isForPermission;
    static PermissionType _permission;

    static constexpr std::chrono::hours TIMEOUT{4};
    std::shared_ptr<sdk::AppOpenAd> _ad;
    bool isShowingAd = false;
    std::string AppOpenId;
    // Starts at the clock's epoch, so it reads as expired until a load sets it.
    std::chrono::system_clock::time_point _expireTime{};

    AppOpen_Code();
    void Awake() override;
    void OnApplicationFocus(bool focus) override;

    void CallingAppOpen();
    void LoadOpenApp();
    void ShowAppOpenAdIfAvailable();
    void paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data);

private:
    // Needs CallingAppOpen to start it as a coroutine.
    engine::Routine LoadAndCallFirstAd();
    SdkSubscriptions subs_;
};
