// Stand-ins for the four analytics services; each call is kept in memory and appended to <data>/analytics/<service>.jsonl.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

using Value = std::variant<std::string, int64_t, double, bool>;
std::string ToText(const Value& v);  // strings as they are, numbers in shortest invariant form

// A named, typed parameter. Firebase's events take these in order.
struct Parameter {
    std::string name;
    Value value;
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, long v) : name(std::move(n)), value((int64_t)v) {}
    Parameter(std::string n, long long v) : name(std::move(n)), value((int64_t)v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value((int64_t)v) {}
    Parameter(std::string n, bool v) : name(std::move(n)), value(v) {}
    bool operator==(const Parameter&) const = default;
};

// One call to a service, as recorded.
struct RecordedCall {
    std::string service;  // "firebase", "appmetrica", "gameanalytics", "adjust"
    std::string call;     // "logEvent", "setUserProperty", "setConsent", "setCollection", "activate",
                          // "reportEvent", "initialize", "progression", "design", "ad", "impression", "adRevenue"
    std::string name;     // event name, property name, progression id, ad revenue source
    std::vector<Parameter> params;
    std::vector<Parameter> partner;  // Adjust partner parameters
    std::string line;     // the JSON line written for it
    const Value* Find(const std::string& param) const;
};

// All services' calls in call order, for tests and the `events` script command.
class AnalyticsLog {
public:
    static std::vector<RecordedCall> All();
    static std::vector<RecordedCall> Of(const std::string& service);
    static std::vector<std::string> Lines();
    static void Clear();
    // Appends one call; dataDir empty: memory only. Used by the services below.
    static void Record(RecordedCall c, const std::string& dataDir);
};

// ---- Firebase Analytics ----
class FirebaseAnalytics {
public:
    static constexpr const char* UserPropertySignUpMethod = "sign_up_method";
    enum class ConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
    enum class ConsentStatus { Granted, Denied };

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& params);
    static void LogEvent(const std::string& name, const std::string& param, double value);
    static void LogEvent(const std::string& name, const std::string& param, int64_t value);
    static void LogEvent(const std::string& name, const std::string& param, int value) { LogEvent(name, param, (int64_t)value); }
    static void LogEvent(const std::string& name, const std::string& param, const std::string& value);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void SetConsent(const std::map<ConsentType, ConsentStatus>& consent);
    // Off: events are dropped (the call itself is recorded). On by default.
    static void SetAnalyticsCollectionEnabled(bool on);
    static bool collectionEnabled();
    static std::map<ConsentType, ConsentStatus> consent();
    static std::vector<RecordedCall> Recorded();
    static void Reset();
};
const char* ToString(FirebaseAnalytics::ConsentType t);
const char* ToString(FirebaseAnalytics::ConsentStatus s);

// ---- AppMetrica ----
struct AppMetricaConfig {
    std::string apiKey;  // a scene setting; never logged or recorded
    bool logs = false;
    bool crashReporting = true;
    bool dataSending = true;
    bool sessionTracking = true;
    bool locationTracking = false;
    int sessionTimeout = 10;
};
class AppMetrica {
public:
    static void Activate(const AppMetricaConfig& config);
    static bool IsActivated();
    static void ReportEvent(const std::string& name);
    static void ReportEvent(const std::string& name, const std::string& jsonBody);  // kept as given, param "body"
    static std::vector<RecordedCall> Recorded();
    static void Reset();
};

// ---- GameAnalytics ----
enum class ProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner, AppOpen };
const char* ToString(ProgressionStatus s);
class GameAnalytics {
public:
    static void Initialize();
    static bool IsInitialized();
    // Recorded with the name "Start:Level12" and the params status, progression01[, 02, 03].
    static void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02 = "", const std::string& progression03 = "");
    static void AddDesignEvent(const std::string& eventId);
    static void AddDesignEvent(const std::string& eventId, double value);
    static void AddAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName, const std::string& adPlacement);
    // Impression-level revenue from AppLovin MAX: every MAX revenue-paid event is recorded as an
    // "impression" (on the MAX thread). Idempotent.
    static void SubscribeMaxImpressions();
    static bool maxImpressionsSubscribed();
    static std::vector<RecordedCall> Recorded();
    static void Reset();
};

// ---- Adjust ----
class AdjustAdRevenue {
public:
    explicit AdjustAdRevenue(std::string source) : source_(std::move(source)) {}
    void SetRevenue(double amount, const std::string& currency) { revenue_ = amount, currency_ = currency, hasRevenue_ = true; }
    void AddPartnerParameter(const std::string& key, const std::string& value) { partner_.emplace_back(key, value); }
    std::string AdRevenueNetwork, AdRevenueUnit, AdRevenuePlacement;
    const std::string& source() const { return source_; }
    double revenue() const { return revenue_; }
    const std::string& currency() const { return currency_; }
    bool hasRevenue() const { return hasRevenue_; }
    const std::vector<Parameter>& partnerParameters() const { return partner_; }

private:
    std::string source_, currency_;
    double revenue_ = 0;
    bool hasRevenue_ = false;
    std::vector<Parameter> partner_;
};
class Adjust {
public:
    // Recorded with the name = source and params revenue, currency, adRevenueNetwork, adRevenueUnit
    // (and adRevenuePlacement when set); partner parameters in their own list.
    static void TrackAdRevenue(const AdjustAdRevenue& adRevenue);
    static std::vector<RecordedCall> Recorded();
    static void Reset();
};

}  // namespace sdk
