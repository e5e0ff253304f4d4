// Paid impressions: the three services' reports, the AppMetrica bodies and the stored revenue accumulators.
#include "services/ad_revenue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

#include "platform/sdk/analytics.h"
#include "platform/store/prefs.h"
#include "services/am_analytics.h"
#include "services/events_manager.h"
#include "services/firebase_manager.h"

using engine::Debug;
using engine::Prefs;

// Reports the revenue of each paid impression to Firebase and Adjust and adds it to two sums kept
// in Prefs, so they survive a restart. One sum is reported and cleared when it reaches an amount,
// the other after a number of impressions. The reporters catch standard exceptions, so a failing
// service does not break the ad callback that called them. The AppMetrica events are built
// separately: the AdMob reporter sends its own, while for MAX the ad wrapper calls EventsManager
// after ReportMax.
engine::Ref<MaxRevenueEvent> MaxRevenueEvent::instance;

namespace {
// Names of values already saved on devices: renaming one makes its sum or count start again from
// 0.
constexpr const char* kRevenueKey = "revenue_add";
constexpr const char* kWindowRevenueKey = "revenue_add_OnImpression";
constexpr const char* kWindowCountKey = "ImpressionCount";

std::string Lower(std::string s) {
    // The unsigned char parameter matters, because tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}
// Both arguments must already be lower case; nothing is converted here.
bool Has(const std::string& lower, const char* part) { return lower.find(part) != std::string::npos; }

double StoredSum(const char* key) {
    double v = 0;
    if (!AdRevenue::ParseInvariant(Prefs::GetString(key, "0"), v)) v = 0;  // a damaged sum counts as 0
    return v;
}

// Both sums take the same amount but are cleared independently. If CheckTheRevenue throws, the
// impression is not counted in the window either.
void Accumulate(double rev) {
    auto m = MaxRevenueEvent::instance.get();
    if (!m) {
        Debug::Log("Ad revenue: no MaxRevenueEvent, revenue sums not updated");
        return;
    }
    m->CheckTheRevenue(rev);
    m->CheckTheImpressionForRevenue(rev);
}

void FirebaseImpression(const std::string& source, const std::string& unit, const std::string& format, double rev) {
    sdk::FirebaseAnalytics::LogEvent("ad_impression", {
                                                          {"ad_platform", "AppLovin"},
                                                          {"ad_source", source},
                                                          {"ad_unit_name", unit},
                                                          {"ad_format", format},
                                                          {"value", rev},
                                                          {"currency", "USD"},
                                                      });
}

void AdjustMax(const std::string& source, const std::string& network, const std::string& unit,
               const std::string& format, double rev) {
    sdk::AdjustAdRevenue a(source);
    a.SetRevenue(rev, "USD");
    a.AdRevenueNetwork = network;
    // Joins format and unit, so INTER and abc give INTER_abc.
    a.AdRevenueUnit = format + "_" + unit;
    a.AddPartnerParameter("ad_format", format);
    a.AddPartnerParameter("ad_unit_id", unit);
    sdk::Adjust::TrackAdRevenue(a);
}

void LogParameters(const EventParams& params) {
    for (auto& [k, v] : params) {
        // Values that are not text are read as long long; std::get would throw for another type.
        // The log text uses no-break spaces around the dash, so a search typed with ordinary
        // spaces does not match it.
        const std::string* s = std::get_if<std::string>(&v);
        Debug::Log("Parameter\u00A0\u2013\u00A0" + k + ": " + (s ? *s : std::to_string(std::get<long long>(v))));
    }
}

std::string ActiveSceneName() {
    auto s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}
}  // namespace

namespace AdRevenue {

// Gives the shortest text that reads back as exactly the same double, with a point whatever the
// locale, so repeated saving and loading does not change a sum. Small values may use an exponent:
// 0.00005 becomes 5e-05, which ParseInvariant accepts.
std::string InvariantText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool ParseInvariant(const std::string& text, double& out) {
    // from_chars ignores the locale, so a comma-decimal machine reads "0.3" the same.
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars does not accept a leading plus sign. A lone + leaves nothing to parse and fails
    // below.
    if (*first == '+') ++first;
    double v = 0;
    auto r = std::from_chars(first, last, v);
    // The whole trimmed text must be a number: 0,3 stops at the comma and is rejected, not read as
    // 0. On failure out keeps its old value.
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = v;
    return true;
}

// The steps share one try block, so an exception in one skips those after it. adjustUnit goes to
// Adjust, while Firebase gets the unit named in info.
void ReportMax(const std::string& adjustUnit, const sdk::MaxAdInfo& info) {
    try {
        FirebaseImpression(info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue);
        AdjustMax("applovin_max_sdk", info.networkName, adjustUnit, info.adFormat, info.revenue);
        Accumulate(info.revenue);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Ad revenue: MAX report dropped: ") + e.what());
    }
}

void ReportMetica(const sdk::MeticaAd& ad) {
    try {
        FirebaseImpression(ad.networkName, ad.adUnitId, ad.adFormat, ad.revenue);
        // Uses the same Adjust source as MAX, so the two routes are not told apart there.
        AdjustMax("applovin_max_sdk", ad.networkName, ad.adUnitId, ad.adFormat, ad.revenue);
        Accumulate(ad.revenue);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Ad revenue: Metica report dropped: ") + e.what());
    }
}

void ReportAdmob(const sdk::AdValue& value, const AdmobImpressionData& data) {
    // The value comes in millionths: 2500000 becomes 2.5. Rounding to float can show once widened:
    // 100000 becomes 0.10000000149011612.
    double rev = (double)((float)value.Value / 1000000.0f);  // single precision, then widened
    // Reported in the ad's own currency: micros of, say, EUR are not dollars.
    const std::string currency = value.CurrencyCode.empty() ? "USD" : value.CurrencyCode;
    try {
        // The same amount is logged under two event names, so adding both together would count it
        // twice.
        for (const char* name : {"ad_impression", "paid_ad_impression"})
            sdk::FirebaseAnalytics::LogEvent(name, {{"ad_platform", "AdMob"}, {"value", rev}, {"currency", currency}});
        sdk::AdjustAdRevenue a("admob_sdk");
        a.SetRevenue(rev, currency);
        a.AddPartnerParameter("ad_format", data.adFormat);
        a.AddPartnerParameter("ad_unit_id", data.adUnitId);
        sdk::Adjust::TrackAdRevenue(a);
        // Inside the try and ahead of the sums, so an exception here also leaves the impression
        // out of them.
        EventsManager::OnAdRevenueAdmobEvent(value, data);
        Accumulate(rev);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Ad revenue: AdMob report dropped: ") + e.what());
    }
}

}  // namespace AdRevenue

// ---- accumulators ----

void MaxRevenueEvent::Awake() { instance = this; }

double MaxRevenueEvent::RevenueThreshold() {
    // Zero or a negative value falls back to the default; otherwise the sum would reach the
    // threshold on practically every impression.
    double v = FirebaseManager::revenue_maxValue;
    return v > 0 ? v : FirebaseManager::kDefaultRevenueMax;
}
int MaxRevenueEvent::ImpressionWindow() {
    // Falls back in the same way, since a window of 0 or less would close on each impression.
    int v = FirebaseManager::impressionValue_ForRevenue;
    return v > 0 ? v : FirebaseManager::kDefaultImpressionWindow;
}

void MaxRevenueEvent::CheckTheRevenue(double rev) {
    using AdRevenue::InvariantText;
    Debug::Log("RevenueAds:" + InvariantText(rev));
    // Read from storage each time, so the stored text is the authority and the fields only mirror
    // the latest calculation.
    custom_revenue = StoredSum(kRevenueKey);
    currentAccumulatedRevenue = custom_revenue + rev;
    double threshold = RevenueThreshold();
    std::string line = "RevenueAds!:" + InvariantText(currentAccumulatedRevenue) + ":" + InvariantText(threshold);
    Debug::Log(line);
    // With a threshold of 1 and 0.75 stored, an impression of 0.125 stores 0.875, while one of 0.5
    // reports 1.25 and stores 0. The whole sum is reported, so the 0.25 above the threshold is not
    // carried over.
    if (currentAccumulatedRevenue >= threshold) {
        sdk::FirebaseAnalytics::LogEvent("custom_ad_impression",
                                         {{"value", currentAccumulatedRevenue}, {"currency", "USD"}});
        if (auto am = AMAnalytics::inst.get())
            am->ReportEvent("custom_ad_impression", InvariantText(currentAccumulatedRevenue));
        Debug::Log(line);
        // Cleared after the reports: if one of them throws, the earlier sum stays stored, without
        // this impression.
        Prefs::SetString(kRevenueKey, "0");
    } else {
        Prefs::SetString(kRevenueKey, InvariantText(currentAccumulatedRevenue));
    }
}

void MaxRevenueEvent::CheckTheImpressionForRevenue(double rev) {
    using AdRevenue::InvariantText;
    Debug::Log("RevenueAds:" + InvariantText(rev));
    impressionCount = Prefs::GetInt(kWindowCountKey, 0) + 1;
    custom_revenue_forImpressrion = StoredSum(kWindowRevenueKey);
    currentAccumulatedRevenue_OnImpression = custom_revenue_forImpressrion + rev;
    int window = ImpressionWindow();
    // With a window of 3, the first two impressions only save sum and count; the third reports the
    // sum of all three and clears both. Sum and count must be saved and cleared together, or the
    // reported amount would not match the window.
    if (impressionCount < window) {
        Prefs::SetString(kWindowRevenueKey, InvariantText(currentAccumulatedRevenue_OnImpression));
        Prefs::SetInt(kWindowCountKey, impressionCount);
        return;
    }
    sdk::FirebaseAnalytics::LogEvent("count_ad_impression",
                                     {{"value", currentAccumulatedRevenue_OnImpression}, {"currency", "USD"}});
    if (auto am = AMAnalytics::inst.get())
        am->ReportEvent("count_ad_impression", InvariantText(currentAccumulatedRevenue_OnImpression));
    // Logs the sum as it was before this impression, unlike the amount just reported.
    Debug::Log("RevenueAds!:" + InvariantText(custom_revenue_forImpressrion) + ":" + std::to_string(window));
    Prefs::SetString(kWindowRevenueKey, "0");
    Prefs::SetInt(kWindowCountKey, 0);
    impressionCount = 0;
}

// ---- AppMetrica bodies ----

void EventsManager::OnAdRevenueMaxEvent(const std::string& adUnitId, const sdk::MaxAdInfo& info) {
    Debug::Log("Data Lense Event");
    std::string revenue = AdRevenue::InvariantText(info.revenue);
    Debug::Log("max >> format: " + info.adFormat);
    std::string format = info.adFormat, lower = Lower(info.adFormat);
    // The first match wins, so a format containing both inter and rew becomes Interstitial. One
    // that matches nothing keeps its own spelling.
    if (Has(lower, "inter")) format = "Interstitial";
    else if (Has(lower, "rew")) format = "Rewarded";
    else if (Has(lower, "ban")) format = "Banner";
    else if (Has(lower, "mrec") || Has(lower, "leader")) format = "Mrec";
    if (format != info.adFormat) Debug::Log("max >> format changed: " + format);
    // The game fields are sent empty on the splash scene or before a game has started, when they
    // would not describe a running game.
    bool noGame = ActiveSceneName() == "Splash" || !isGameStarted;
    _scene = isGameStarted ? scene::Game : scene::Idle;
    std::string f = Lower(format);
    // Tests the normalised name, lowered again because the names assigned above start with a
    // capital.
    bool fullScreen = Has(f, "rew") || Has(f, "inter");
    EventParams p = {
        {"level", std::to_string(level_count)},
        {"game", noGame ? "" : NameOf(gameName)},
        {"game_type", noGame ? "" : NameOf(gameType)},
        {"game_category", noGame ? "" : NameOf(gameCategory)},
        {"ad_platform", "AppLovin"},
        {"ad_source", info.networkName},
        {"ad_unit_name", info.adUnitIdentifier.empty() ? adUnitId : info.adUnitIdentifier},
        {"ad_format", format},
    };
    if (fullScreen) p.push_back({"ad_placement", Placement});
    p.push_back({"ad_revenue", revenue});
    p.push_back({"currency", "USD"});
    p.push_back({"scene", NameOf(_scene)});
    LogParameters(p);
    AMAnalytics::ReportToService("ad_impression", AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson(p));
    // Returns to the default for the current state, so a name set for one ad is not reported for
    // the next.
    Placement = isGameStarted ? "InGame" : "MainMenu";
}

void EventsManager::OnAdRevenueAdmobEvent(const sdk::AdValue& value, const AdmobImpressionData& data) {
    Debug::Log("Data Lense Event");
    // Repeats the single-precision step of ReportAdmob, so the amount here equals the one sent to
    // the other services.
    double rev = (double)((float)value.Value / 1000000.0f);
    std::string revenue = AdRevenue::InvariantText(rev);
    Debug::Log("admob >> format: " + data.adFormat);
    Debug::Log("max >> format: " + data.adFormat);
    std::string format = data.adFormat, lower = Lower(data.adFormat);
    // Only these two kinds are renamed; a rewarded format keeps AdMob's spelling and is still
    // recognised as full-screen below by its rew part.
    if (Has(lower, "inter")) format = "Interstitial";
    else if (Has(lower, "leader")) format = "Mrec";
    if (format != data.adFormat) Debug::Log("max >> format changed: " + format);
    std::string sceneName = ActiveSceneName();
    // Wider than the MAX test: the main menu scene or an open menu also empties the game fields,
    // and isGameStarted plays no part. menuShowing may be unset, so it is tested before it is
    // called.
    bool noGame = sceneName == "Splash" || sceneName == "MainMenu" || (menuShowing && menuShowing());
    _scene = isGameStarted ? scene::Game : scene::Idle;
    std::string f = Lower(format);
    bool fullScreen = Has(f, "rew") || Has(f, "inter");
    EventParams p = {
        {"level", std::to_string(level_count)},
        {"game", noGame ? "" : NameOf(gameName)},
        {"game_type", noGame ? "" : NameOf(gameType)},
        {"game_category", noGame ? "" : NameOf(gameCategory)},
    };
    // Sent for full-screen ads only, like ad_placement below; other formats are identified by
    // ad_source.
    if (fullScreen) p.push_back({"ad_platform", "Admob"});
    p.push_back({"ad_source", "Simple Admob"});
    p.push_back({"ad_unit_name", data.adUnitId});
    p.push_back({"ad_format", format});
    if (fullScreen) p.push_back({"ad_placement", Placement});
    p.push_back({"ad_revenue", revenue});
    p.push_back({"currency", value.CurrencyCode});
    p.push_back({"scene", NameOf(_scene)});
    p.push_back({"from", noGame ? "" : NameOf(_lvlStartedFrom)});
    LogParameters(p);
    AMAnalytics::ReportToService("ad_impression", AMAnalytics::JsonConverterUtility::ConvertDictionaryToJson(p));
    Placement = isGameStarted ? "InGame" : "MainMenu";
}
