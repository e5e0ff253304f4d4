// The medium rectangle: the MAX MREC when it has loaded, else the AdMob one.
#pragma once
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/mobile_ads.h"
#include "services/ad_networks.h"

struct AdmobImpressionData;

class BigBanner : public engine::Behaviour {
public:
    static engine::Ref<BigBanner> instance;  // the latest to wake
    static bool isBigBanner;                 // meant to be up
    static std::shared_ptr<sdk::BannerView> bannerView;

    BigBanner();
    sdk::AdPosition adsPosition = sdk::AdPosition::Top;  // above the result panels' cards
    std::string test_bannerID, bannerID;

    void Awake() override;
    void toSenRquest();
    void RequestBanner();
    void bannerBigBannerShow();
    void bannerBigBannerHide();
    void paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data);

    // The shell's switches: show on the registered instance, or hide it and clear isBigBanner.
    static void Show();
    static void Hide();

private:
    SdkSubscriptions subs_;
};
