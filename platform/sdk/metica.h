// Stand-in for the Metica ads and offers SDK: start-up result, its own full-screen ads, MAX notifications.
#pragma once
#include <string>
#include <vector>

#include "platform/sdk/ad_units.h"
#include "platform/sdk/max.h"
#include "platform/sdk/threading.h"

namespace sdk {

struct MeticaAd {
    std::string adUnitId;
    double revenue = 0;  // USD
    std::string networkName;
    std::string placementTag;
    std::string adFormat;  // "INTER", "REWARDED", ...
};
enum class MeticaAssignmentStatus { Unknown, Normal, Holdout };
const char* ToString(MeticaAssignmentStatus s);
struct MeticaInitConfig {};  // the app passes the default configuration
struct MeticaInitResult {
    bool isMeticaAdsEnabled = false;
    MeticaAssignmentStatus status = MeticaAssignmentStatus::Unknown;
};
// One notification of MAX's doings, kept for tests.
struct MeticaNotification {
    std::string kind;  // "loadAttempt", "loadFailed", "loadSuccess", "showSuccess"
    std::string adUnitId;
    std::string detail;  // error message for loadFailed
};

// Static like the real SDK; events are raised on the Metica worker thread.
class Metica {
public:
    using AdEvent = Event<const MeticaAd&>;
    using ErrorEvent = Event<const std::string&>;
    struct Interstitial {
        static inline AdEvent OnAdLoadSuccess;
        static inline ErrorEvent OnAdLoadFailed;
        static inline AdEvent OnAdShowSuccess;
        static inline Event<const MeticaAd&, const std::string&> OnAdShowFailed;
        static inline AdEvent OnAdHidden;
        static inline AdEvent OnAdRevenuePaid;
    };
    struct Rewarded {
        static inline AdEvent OnAdLoadSuccess;
        static inline ErrorEvent OnAdLoadFailed;
        static inline AdEvent OnAdShowSuccess;
        static inline Event<const MeticaAd&, const std::string&> OnAdShowFailed;
        static inline AdEvent OnAdHidden;
        static inline AdEvent OnAdRevenuePaid;
        static inline AdEvent OnAdRewarded;
    };

    static void SetLogEnabled(bool on);
    static bool logEnabled();
    static void SetCurrentUserId(const std::string& id);
    static std::string currentUserId();
    // Completes on the Metica thread after the init latency, or faults when set to fail.
    static Task<MeticaInitResult> InitializeAsync(MeticaInitConfig config = {});
    static bool IsInitialized();

    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial();
    static void LoadRewarded();
    static bool IsRewardedReady();
    static void ShowRewarded();

    static void NotifyAdLoadAttempt(const std::string& adUnit);
    static void NotifyAdLoadFailed(const std::string& adUnit, const std::string& errorMessage);
    static void NotifyAdLoadSuccess(const MeticaAd& ad);
    static void NotifyAdShowSuccess(const MeticaAd& ad);
    static MeticaAd ToMeticaAd(const MaxAdInfo& info);  // the SDK's own conversion

    // Test side.
    struct Settings {
        bool adsEnabled = false;  // what the start-up result says
        MeticaAssignmentStatus status = MeticaAssignmentStatus::Normal;
        bool initFails = false;
        std::string initError = "Metica initialisation failed";
        double initLatency = 0.2;
        std::string interstitialAdUnitId = "metica-interstitial";  // placeholders: Metica's own settings
        std::string rewardedAdUnitId = "metica-rewarded";
    };
    static void Configure(Settings s);
    static Settings settings();
    static UnitTable& Units();  // keyed by the two unit ids above
    static std::vector<MeticaNotification> Notifications();
    static Worker& worker();
    static void Reset();
};

}  // namespace sdk
