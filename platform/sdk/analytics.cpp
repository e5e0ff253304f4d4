// The analytics recorders: one shared log in memory, one JSON-lines file per service.
#include "platform/sdk/analytics.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/sdk/max.h"

namespace sdk {
namespace {

// Turns calls to four analytics services into records held in one list in memory and, when a data
// folder is given, appended as JSON lines to one file per service. Service methods build a name
// and typed parameters, Rec wraps them in a RecordedCall and looks up the current folder, and
// AnalyticsLog::Record renders, writes and stores the call. The log has one mutex; Firebase,
// AppMetrica and GameAnalytics each guard their switches with another and release it before
// recording. Resetting a service restores its switches but leaves its recorded calls, which stay
// until AnalyticsLog::Clear.
struct LogState {
    std::mutex mu;
    std::vector<RecordedCall> calls;
    std::set<std::string> failedPaths;  // reported once each
    std::set<std::string> endChecked;   // files whose last line was looked at this run
};
// Built on first use. It hands out the state unlocked, so callers must take mu before touching the
// other members.
LogState& L() { static LogState s; return s; }

// Each variant alternative keeps its own JSON type: int64_t 3 becomes 3, double 0.0015 a float, a
// bool true or false, and a string is quoted.
nlohmann::ordered_json ToJson(const Value& v) {
    return std::visit([](auto&& x) { return nlohmann::ordered_json(x); }, v);
}
// Keys keep the order of the list, and an empty list gives {} rather than null. If a name occurs
// twice, the later value replaces the earlier one here, while the vector in the record still holds
// both.
nlohmann::ordered_json ToJson(const std::vector<Parameter>& ps) {
    auto o = nlohmann::ordered_json::object();
    for (auto& p : ps) o[p.name] = ToJson(p.value);
    return o;
}
// True when the file's last line has no newline (an earlier run cut off mid-write).
bool EndsMidLine(const std::filesystem::path& file) {
    // Opening at the end makes tellg the file size, and binary mode keeps the one-byte step back
    // exact.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // A missing or empty file has no cut-off line, and seeking to one byte before its end would
    // fail.
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return in && last != '\n';
}

std::string DataDir() { return engine::Application::persistentDataPath(); }

// The folder is looked up anew for each call, on the caller's thread, so a changed path applies
// from the next call on.
void Rec(const char* service, const char* call, std::string name, std::vector<Parameter> params = {},
         std::vector<Parameter> partner = {}) {
    RecordedCall c;
    c.service = service;
    c.call = call;
    c.name = std::move(name);
    c.params = std::move(params);
    c.partner = std::move(partner);
    AnalyticsLog::Record(std::move(c), DataDir());
}

std::vector<RecordedCall> Filter(const char* service) { return AnalyticsLog::Of(service); }

}  // namespace

std::string ToText(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // Only double is left at this point, so std::get cannot throw. The shortest form that reads
    // back exactly fits easily in 64 characters; to_chars writes no terminator, so r.ptr marks the
    // end.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v));
    return std::string(buf, r.ptr);
}

const Value* RecordedCall::Find(const std::string& param) const {
    // With duplicate names the first one wins. The pointer leads into this record's params, so it
    // is valid only while the record lives and the list is unchanged.
    for (auto& p : params)
        if (p.name == param) return &p.value;
    return nullptr;
}

void AnalyticsLog::Record(RecordedCall c, const std::string& dataDir) {
    nlohmann::ordered_json j;
    j["service"] = c.service;
    j["call"] = c.call;
    j["name"] = c.name;
    j["params"] = ToJson(c.params);
    // The "partner" key is left out entirely when there are no partner parameters.
    if (!c.partner.empty()) j["partner"] = ToJson(c.partner);
    // Bodies and names are the callers' text; never let bad UTF-8 throw out of an analytics call.
    c.line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Carries the path out of the locked block, so that LogError runs with the mutex free. The
    // mutex is not recursive, and a log handler that recorded a call would otherwise deadlock.
    std::string failed;
    {
    // One lock covers both the append and the push_back, so a file's lines and the list in memory
    // have the same order even when the MAX thread records too.
    std::lock_guard<std::mutex> g(L().mu);
    if (!dataDir.empty()) {
        namespace fs = std::filesystem;
        fs::path dir = fs::path(dataDir) / "analytics";
        fs::path file = dir / (c.service + ".jsonl");
        std::error_code ec;
        // The error_code overload keeps a failure from throwing. It needs no check here, because
        // without the folder the open below fails and is reported.
        fs::create_directories(dir, ec);
        // Finish a cut-off line first, or this run's first event would be glued onto it.
        bool newlineFirst = L().endChecked.insert(file.string()).second && EndsMidLine(file);
        std::ofstream out(file, std::ios::app);
        // Happens at most once per path until Clear, since endChecked admits a path only the first
        // time. A new file does not start with a blank line, because EndsMidLine is false for it.
        if (out && newlineFirst) out << '\n';
        if (out) out << c.line << '\n';
        // insert reports true only for a path not seen before, so a second failure on the same
        // file stays silent.
        if (!out && L().failedPaths.insert(file.string()).second) failed = file.string();
    }
    // Outside the dataDir check, so the call is kept in memory with no folder or after a failed
    // write. The move comes last because service and line are still read above.
    L().calls.push_back(std::move(c));
    }
    if (!failed.empty()) engine::Debug::LogError(engine::Str("analytics: cannot write ", failed));
}
std::vector<RecordedCall> AnalyticsLog::All() { std::lock_guard<std::mutex> g(L().mu); return L().calls; }
std::vector<RecordedCall> AnalyticsLog::Of(const std::string& service) {
    std::lock_guard<std::mutex> g(L().mu);
    std::vector<RecordedCall> r;
    for (auto& c : L().calls)
        if (c.service == service) r.push_back(c);
    return r;
}
std::vector<std::string> AnalyticsLog::Lines() {
    std::lock_guard<std::mutex> g(L().mu);
    std::vector<std::string> r;
    for (auto& c : L().calls) r.push_back(c.line);
    return r;
}
// Files on disk are left alone. Forgetting the two path sets means a bad path can be reported
// again and each file's end is looked at again.
void AnalyticsLog::Clear() {
    std::lock_guard<std::mutex> g(L().mu);
    L().calls.clear();
    L().failedPaths.clear();
    L().endChecked.clear();
}

// ---- Firebase Analytics ----
namespace {
struct FirebaseState {
    std::mutex mu;
    bool collection = true;
    std::map<FirebaseAnalytics::ConsentType, FirebaseAnalytics::ConsentStatus> consent;
};
FirebaseState& F() { static FirebaseState s; return s; }
}  // namespace

const char* ToString(FirebaseAnalytics::ConsentType t) {
    switch (t) {
        case FirebaseAnalytics::ConsentType::AnalyticsStorage: return "AnalyticsStorage";
        case FirebaseAnalytics::ConsentType::AdStorage: return "AdStorage";
        case FirebaseAnalytics::ConsentType::AdUserData: return "AdUserData";
        case FirebaseAnalytics::ConsentType::AdPersonalization: return "AdPersonalization";
    }
    return "?";
}
const char* ToString(FirebaseAnalytics::ConsentStatus s) {
    return s == FirebaseAnalytics::ConsentStatus::Granted ? "Granted" : "Denied";
}

void FirebaseAnalytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }
void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
    // Only events obey the switch; user properties, consent and the switch call itself are
    // recorded either way. collectionEnabled has released its lock before Rec runs.
    if (!collectionEnabled()) return;
    Rec("firebase", "logEvent", name, params);
}
void FirebaseAnalytics::LogEvent(const std::string& n, const std::string& p, double v) { LogEvent(n, {Parameter(p, v)}); }
void FirebaseAnalytics::LogEvent(const std::string& n, const std::string& p, int64_t v) { LogEvent(n, {Parameter(p, (long)v)}); }
void FirebaseAnalytics::LogEvent(const std::string& n, const std::string& p, const std::string& v) { LogEvent(n, {Parameter(p, v)}); }
void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Rec("firebase", "setUserProperty", name, {Parameter("value", value)});
}
void FirebaseAnalytics::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
    std::vector<Parameter> ps;
    {
        std::lock_guard<std::mutex> g(F().mu);
        for (auto& [t, s] : consent) {
            // Merges into the stored consent: passing only AdStorage leaves the other types as
            // they were. The record lists just the types passed, in enum order, because std::map
            // iterates by key.
            F().consent[t] = s;
            ps.emplace_back(ToString(t), ToString(s));
        }
    }
    Rec("firebase", "setConsent", "consent", ps);
}
void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool on) {
    {
        std::lock_guard<std::mutex> g(F().mu);
        F().collection = on;
    }
    // Rec does not look at the switch, so turning collection off still leaves a record.
    Rec("firebase", "setCollection", "analytics_collection", {Parameter("enabled", on)});
}
bool FirebaseAnalytics::collectionEnabled() { std::lock_guard<std::mutex> g(F().mu); return F().collection; }
std::map<FirebaseAnalytics::ConsentType, FirebaseAnalytics::ConsentStatus> FirebaseAnalytics::consent() {
    std::lock_guard<std::mutex> g(F().mu);
    return F().consent;
}
std::vector<RecordedCall> FirebaseAnalytics::Recorded() { return Filter("firebase"); }
void FirebaseAnalytics::Reset() {
    std::lock_guard<std::mutex> g(F().mu);
    F().collection = true;
    F().consent.clear();
}

// ---- AppMetrica ----
namespace {
std::mutex g_amMu;
bool g_amActive = false;
}  // namespace
void AppMetrica::Activate(const AppMetricaConfig& c) {
    {
        std::lock_guard<std::mutex> g(g_amMu);
        g_amActive = true;
    }
    // Of the key, only whether it is non-empty is recorded, as apiKeySet; the text must not reach
    // the parameters, since they all go into the file.
    Rec("appmetrica", "activate", "activate",
        {Parameter("apiKeySet", !c.apiKey.empty()), Parameter("logs", c.logs), Parameter("crashReporting", c.crashReporting),
         Parameter("dataSending", c.dataSending), Parameter("sessionTracking", c.sessionTracking),
         Parameter("locationTracking", c.locationTracking), Parameter("sessionTimeout", c.sessionTimeout)});
}
bool AppMetrica::IsActivated() { std::lock_guard<std::mutex> g(g_amMu); return g_amActive; }
void AppMetrica::ReportEvent(const std::string& name) { Rec("appmetrica", "reportEvent", name); }
void AppMetrica::ReportEvent(const std::string& name, const std::string& body) {
    // The body is stored as a plain string and not parsed, so its quotes are escaped in the file
    // and malformed JSON cannot break the line.
    Rec("appmetrica", "reportEvent", name, {Parameter("body", body)});
}
std::vector<RecordedCall> AppMetrica::Recorded() { return Filter("appmetrica"); }
void AppMetrica::Reset() { std::lock_guard<std::mutex> g(g_amMu); g_amActive = false; }

// ---- GameAnalytics ----
namespace {
struct GaState {
    std::mutex mu;
    bool initialized = false, subscribed = false;
};
GaState& G() { static GaState s; return s; }
// Indexed by the enum's number, so the table must keep the order of GAAdAction: FailedShow is 3
// and picks the fourth entry. A value outside the enum would read past the array.
const char* ToString(GAAdAction a) {
    static const char* n[] = {"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request", "Loaded"};
    return n[(int)a];
}
const char* ToString(GAAdType t) {
    static const char* n[] = {"Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner", "AppOpen"};
    return n[(int)t];
}
}  // namespace

// Same rule as the ad tables: a new status needs its name here at the same position.
const char* ToString(ProgressionStatus s) {
    static const char* n[] = {"Undefined", "Start", "Complete", "Fail"};
    return n[(int)s];
}
void GameAnalytics::Initialize() {
    {
        std::lock_guard<std::mutex> g(G().mu);
        G().initialized = true;
    }
    Rec("gameanalytics", "initialize", "initialize");
}
bool GameAnalytics::IsInitialized() { std::lock_guard<std::mutex> g(G().mu); return G().initialized; }
void GameAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& p1, const std::string& p2,
                                        const std::string& p3) {
    std::string id = std::string(ToString(status)) + ":" + p1;
    std::vector<Parameter> ps{Parameter("status", ToString(status)), Parameter("progression01", p1)};
    // The comma joins both steps under the if. Start with "W1" and "L3" gives the id "Start:W1:L3"
    // and adds progression02; an empty part adds neither a colon nor a parameter.
    if (!p2.empty()) id += ":" + p2, ps.emplace_back("progression02", p2);
    if (!p3.empty()) id += ":" + p3, ps.emplace_back("progression03", p3);
    Rec("gameanalytics", "progression", id, ps);
}
void GameAnalytics::AddDesignEvent(const std::string& eventId) { Rec("gameanalytics", "design", eventId); }
void GameAnalytics::AddDesignEvent(const std::string& eventId, double value) {
    Rec("gameanalytics", "design", eventId, {Parameter("value", value)});
}
void GameAnalytics::AddAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement) {
    Rec("gameanalytics", "ad", ToString(action),
        {Parameter("adType", ToString(type)), Parameter("adSdkName", sdkName), Parameter("adPlacement", placement)});
}
void GameAnalytics::SubscribeMaxImpressions() {
    {
        // Test and set happen under one lock, so two threads calling together still add the
        // handlers once.
        std::lock_guard<std::mutex> g(G().mu);
        if (G().subscribed) return;
        G().subscribed = true;
    }
    // The MAX thread must not read the engine's settings: take the folder now.
    std::string dir = DataDir();
    // Holds its own copy of the folder, so a later change of the data path does not reach
    // impressions. It calls Record directly because Rec would look the folder up on the MAX
    // thread.
    auto record = [dir](const std::string& unit, const MaxAdInfo& info) {
        RecordedCall c;
        c.service = "gameanalytics";
        c.call = "impression";
        c.name = "max";
        c.params = {Parameter("adFormat", info.adFormat), Parameter("adUnitIdentifier", unit),
                    Parameter("networkName", info.networkName), Parameter("placement", info.placement),
                    Parameter("revenue", info.revenue)};
        AnalyticsLog::Record(std::move(c), dir);
    };
    // The four formats share one handler; the adFormat parameter tells their records apart.
    Max::Interstitial::OnAdRevenuePaidEvent.Add(record);
    Max::Rewarded::OnAdRevenuePaidEvent.Add(record);
    Max::Banner::OnAdRevenuePaidEvent.Add(record);
    Max::MRec::OnAdRevenuePaidEvent.Add(record);
}
bool GameAnalytics::maxImpressionsSubscribed() { std::lock_guard<std::mutex> g(G().mu); return G().subscribed; }
std::vector<RecordedCall> GameAnalytics::Recorded() { return Filter("gameanalytics"); }
void GameAnalytics::Reset() {
    std::lock_guard<std::mutex> g(G().mu);
    G().initialized = G().subscribed = false;
}

// ---- Adjust ----
void Adjust::TrackAdRevenue(const AdjustAdRevenue& r) {
    std::vector<Parameter> ps;
    // Revenue and currency appear together or not at all, so a missing amount is not mistaken for
    // a real 0.
    if (r.hasRevenue()) {
        ps.emplace_back("revenue", r.revenue());
        ps.emplace_back("currency", r.currency());
    }
    // Network and unit are written even when empty; only the placement is optional.
    ps.emplace_back("adRevenueNetwork", r.AdRevenueNetwork);
    ps.emplace_back("adRevenueUnit", r.AdRevenueUnit);
    if (!r.AdRevenuePlacement.empty()) ps.emplace_back("adRevenuePlacement", r.AdRevenuePlacement);
    Rec("adjust", "adRevenue", r.source(), ps, r.partnerParameters());
}
std::vector<RecordedCall> Adjust::Recorded() { return Filter("adjust"); }
// Adjust has no switches of its own, and its calls live in the shared log, which only
// AnalyticsLog::Clear empties.
void Adjust::Reset() {}

}  // namespace sdk
