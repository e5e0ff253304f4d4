// Remote configuration and Firebase consent: the start-up chain, the five remote values and their defaults.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/firebase.h"

class FirebaseManager : public engine::Behaviour {
public:
    static engine::Ref<FirebaseManager> Instance;
    static int64_t AdTimer;   // "adtimer", seconds
    static int64_t AdTimer2;  // "adtimer2", seconds
    static bool NextBtnLevel;  // "nextbtn"
    static double revenue_maxValue;         // "RmaxValue"
    static int impressionValue_ForRevenue;  // "Revenue_OnImpression"
    static std::string revenue_value;                  // "RmaxValue" as received
    static std::string impressionValue_ForRevenue_St;  // "Revenue_OnImpression" as received

    static constexpr int64_t kDefaultAdTimer = 30;
    static constexpr int64_t kDefaultAdTimer2 = 50;
    static constexpr double kDefaultRevenueMax = (double)0.15f;  // a single-precision constant, widened
    static constexpr int kDefaultImpressionWindow = 20;

    sdk::DependencyStatus _dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    bool _firebaseInitialized = false;
    sdk::FirebaseAnalytics::ConsentStatus _consentStatus = sdk::FirebaseAnalytics::ConsentStatus::Denied;
    std::map<sdk::FirebaseAnalytics::ConsentType, sdk::FirebaseAnalytics::ConsentStatus> consentdata;

    void Awake() override;
    void OnDestroy() override;
    void OnFireBase();
    // Copies the active remote values into the statics; stops at the first value that does not read.
    static void GetRemoteData();
    void SendFirebaseConsentDetail(char ad_Personalization);

    // Every static back at its default (a fresh run in tests).
    static void ResetForTests();

private:
    engine::Routine StartAfterDependencies();
    void FetchRemote();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
