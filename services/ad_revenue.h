// Paid-impression reporting: Firebase, Adjust and AppMetrica reports and the two stored revenue accumulators.
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "platform/sdk/max.h"
#include "platform/sdk/metica.h"
#include "platform/sdk/mobile_ads.h"

// What an AdMob paid handler passes on: the earning unit and one of "Banner", "Interstitial", "Rewarded",
// "App_Open", "Mrec".
struct AdmobImpressionData {
    std::string adUnitId;
    std::string adFormat;
};

class MaxRevenueEvent : public engine::Behaviour {
public:
    static engine::Ref<MaxRevenueEvent> instance;  // the latest to wake

    double custom_revenue = 0;
    double currentAccumulatedRevenue = 0;
    double custom_revenue_forImpressrion = 0;
    double currentAccumulatedRevenue_OnImpression = 0;
    int impressionCount = 0;

    void Awake() override;
    void CheckTheRevenue(double rev);
    void CheckTheImpressionForRevenue(double rev);

    // The thresholds in force: remote values, with values of 0 or less read as the defaults.
    static double RevenueThreshold();
    static int ImpressionWindow();
};

namespace AdRevenue {
// A MAX paid impression (banner, MREC, interstitial, rewarded): Firebase, Adjust, the accumulators.
// adjustUnit is the unit id given to Adjust's "ad_unit_id". Errors are caught and dropped.
void ReportMax(const std::string& adjustUnit, const sdk::MaxAdInfo& info);
// A Metica paid impression: Firebase, Adjust, the accumulators; no AppMetrica report.
void ReportMetica(const sdk::MeticaAd& ad);
// An AdMob paid impression of any of the five formats.
void ReportAdmob(const sdk::AdValue& value, const AdmobImpressionData& data);
// Invariant decimal text of a revenue value, shortest form that reads back the same.
std::string InvariantText(double v);
// Parses invariant decimal text; false when it is not a number.
bool ParseInvariant(const std::string& text, double& out);
}  // namespace AdRevenue
