// The services' configuration: store and policy addresses, ad unit identifiers and SDK keys (empty placeholders).
#pragma once
#include <string>

// Identifiers and keys are never written to the log.
struct ServicesSettings {
    std::string storePageUrl;      // the app's store page (rate-us)
    std::string privacyPolicyUrl;  // the age panel's policy link

    // AppLovin MAX.
    std::string maxSdkKey;
    std::string maxInterstitialUnit, maxRewardedUnit, maxBannerUnit, maxMrecUnit;
    // AdMob: production and test units.
    std::string admobBannerUnit, admobInterstitialUnit, admobRewardedUnit, admobAppOpenUnit, admobMrecUnit;
    std::string admobTestBannerUnit, admobTestInterstitialUnit, admobTestRewardedUnit, admobTestMrecUnit;
    bool admobUseTestUnits = false;
    // The consent platform's test device (hashed id), used when the consent manager is in test mode.
    std::string consentTestDeviceId;

    // The settings in force; the app fills them at boot (before the service objects are made), tests per case.
    static ServicesSettings& current();
};
