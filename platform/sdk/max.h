// Stand-in for the AppLovin MAX mediation SDK: initialisation, full-screen units, banner and MREC views.
#pragma once
#include <string>

#include "platform/core/maths.h"
#include "platform/sdk/ad_units.h"
#include "platform/sdk/threading.h"

namespace sdk {

// The impression record MAX hands to every ad event.
struct MaxAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER", "MREC"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;  // the placement of the show call
    double revenue = 0;     // USD
    std::string revenuePrecision = "exact";
};
struct MaxErrorInfo {
    int code = 0;
    std::string message;
};
struct MaxReward {
    std::string label = "Test reward";
    int amount = 1;
};
struct MaxSdkConfiguration {
    bool isSuccessfullyInitialized = true;
    std::string countryCode = "US";
};
enum class MaxAdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

// Static like the real SDK. Every event is raised on the MAX worker thread (main-thread delivery is
// not offered). Calls are made on the main thread.
class Max {
public:
    static constexpr int kNoFill = 204;
    static constexpr int kDisplayFailed = -4205;
    static constexpr int kNotInitialized = -5603;

    using AdEvent = Event<const std::string&, const MaxAdInfo&>;
    using LoadFailedEvent = Event<const std::string&, const MaxErrorInfo&>;
    using DisplayFailedEvent = Event<const std::string&, const MaxErrorInfo&, const MaxAdInfo&>;
    using RewardEvent = Event<const std::string&, const MaxReward&, const MaxAdInfo&>;

    static inline Event<const MaxSdkConfiguration&> OnSdkInitializedEvent;
    struct Interstitial {
        static inline AdEvent OnAdLoadedEvent;
        static inline LoadFailedEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdDisplayedEvent;
        static inline DisplayFailedEvent OnAdDisplayFailedEvent;
        static inline AdEvent OnAdHiddenEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
    };
    struct Rewarded {
        static inline AdEvent OnAdLoadedEvent;
        static inline LoadFailedEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdDisplayedEvent;
        static inline DisplayFailedEvent OnAdDisplayFailedEvent;
        static inline AdEvent OnAdHiddenEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
        static inline RewardEvent OnAdReceivedRewardEvent;
    };
    struct Banner {
        static inline AdEvent OnAdLoadedEvent;
        static inline LoadFailedEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
    };
    struct MRec {
        static inline AdEvent OnAdLoadedEvent;
        static inline LoadFailedEvent OnAdLoadFailedEvent;
        static inline AdEvent OnAdRevenuePaidEvent;
    };

    static void SetSdkKey(const std::string& key);  // a build setting; never logged
    static void SetInvokeEventsOnMainThread(bool on);
    static bool invokeEventsOnMainThread();
    static void InitializeSdk();  // OnSdkInitializedEvent after the init latency
    static bool IsInitialized();

    static void LoadInterstitial(const std::string& unit);
    static bool IsInterstitialReady(const std::string& unit);
    static void ShowInterstitial(const std::string& unit, const std::string& placement = "", const std::string& customData = "");
    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit, const std::string& placement = "", const std::string& customData = "");

    // A created view loads at once and stays hidden until shown; it pays once per load while visible.
    static void CreateBanner(const std::string& unit, MaxAdViewPosition position);
    static void SetBannerBackgroundColor(const std::string& unit, engine::Color c);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void DestroyBanner(const std::string& unit);
    static void CreateMRec(const std::string& unit, MaxAdViewPosition position);
    static void ShowMRec(const std::string& unit);
    static void HideMRec(const std::string& unit);
    static void DestroyMRec(const std::string& unit);

    // Test side.
    static UnitTable& Units();
    static void SetInitLatency(double seconds);  // default 0.3 s
    static bool BannerVisible(const std::string& unit);  // created, shown and loaded
    static std::vector<ShownView> ShownViews();          // every banner and MREC that is visible
    static bool MRecVisible(const std::string& unit);
    static engine::Color BannerBackground(const std::string& unit);
    static Worker& worker();
    static void Reset();  // stops the thread, forgets state, subscriptions and settings
};

}  // namespace sdk
