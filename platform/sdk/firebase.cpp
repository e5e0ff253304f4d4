// The Firebase app and Remote Config stand-ins: tasks answered on the Firebase thread.
#include "platform/sdk/firebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace sdk {
namespace {

// Answers the Firebase dependency check and Remote Config from one process-wide state, with
// results delivered as tasks on a single worker. A public call notes what it needs, posts a
// delayed job and returns the task; the job changes the state under the mutex and completes the
// task once the lock is released. Config values move in stages: a fetch fills fetched, activation
// moves that to active, and lookups try active before defaults. Overrides are laid over the file
// during a fetch, so they too show up only after the next activation.
struct FbState {
    std::mutex mu;
    DependencyStatus status = DependencyStatus::Available;
    double latency = 0.1;
    bool appMade = false;
    std::map<std::string, std::string> defaults, active, overrides;
    std::optional<std::map<std::string, std::string>> fetched;  // waiting for activation
    ConfigInfo info;
    Worker worker{"Firebase"};
};
// Built on first use, which C++ makes thread-safe, so no other static object depends on
// initialization order to reach it.
FbState& St() { static FbState s; return s; }
// Takes the lock itself, so it must not be called with mu held: std::mutex is not recursive.
double Latency() { std::lock_guard<std::mutex> g(St().mu); return St().latency; }

// For " 42 " a stops at 1 and b at 3, giving "42"; for blanks alone a reaches b and the result is
// empty. The casts matter because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace((unsigned char)s[a])) ++a;
    while (b > a && std::isspace((unsigned char)s[b - 1])) --b;
    return s.substr(a, b - a);
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// Far more than any configuration needs, far less than the stack can walk.
constexpr int kMaxConfigDepth = 64;

// Reads the fetched file: the value map, or nullopt with the reason.
std::optional<std::map<std::string, std::string>> ReadFile(const std::string& path, bool missingOk, std::string& why) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    if (!in) {
        // Overrides alone can make up a configuration, so in that case a missing file is an empty
        // map and not a failure.
        if (missingOk) return values;
        why = "no remote_config.json in the data directory";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Values are walked recursively later (dump, destroy); a file nested past this would overflow the stack.
    bool tooDeep = false;
    // Called by the parser as it goes. Once the flag is set each later value is refused as well,
    // so the flag has to live outside the callback.
    auto limit = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxConfigDepth) tooDeep = true;
        return !tooDeep;  // drop everything once too deep: nothing deep is ever built
    };
    // The final false turns syntax errors into a discarded value instead of an exception.
    auto j = nlohmann::json::parse(ss.str(), limit, false);
    // Tested first, because dropping everything can also leave a discarded result, which would
    // then be reported with the wrong reason.
    if (tooDeep) {
        why = "remote_config.json is nested deeper than " + std::to_string(kMaxConfigDepth) + " levels";
        return std::nullopt;
    }
    if (j.is_discarded() || !j.is_object()) {
        why = "remote_config.json is not a JSON object";
        return std::nullopt;
    }
    for (auto& [k, v] : j.items()) {
        // Strings are taken directly since dump would keep their quotes. Other values use their
        // JSON text: 5 becomes "5" and [1,2] becomes "[1,2]". A null becomes empty text, which
        // reads as false but is refused as a number.
        if (v.is_string()) values[k] = v.get<std::string>();
        else if (v.is_null()) values[k] = "";
        else values[k] = v.dump();
    }
    return values;
}

}  // namespace

const char* ToString(DependencyStatus s) {
    // Indexed by the enum's value, so the names must stay in the order of its enumerators, with
    // one entry for each. The other two ToString tables work the same way.
    static const char* n[] = {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing",
                              "UnavailablePermission", "UnavailableUpdaterequired", "UnavailableUpdating", "UnavailableOther"};
    return n[(int)s];
}
const char* ToString(ValueSource s) {
    static const char* n[] = {"StaticValue", "RemoteValue", "DefaultValue"};
    return n[(int)s];
}
const char* ToString(LastFetchStatus s) {
    static const char* n[] = {"NoFetchYet", "Success", "Failure", "Pending"};
    return n[(int)s];
}

// ---- app ----
Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    Task<DependencyStatus> t(&St().worker);
    DependencyStatus s;
    {
        std::lock_guard<std::mutex> g(St().mu);
        // The answer is fixed at the time of the call; a status set while the check is pending
        // affects only later checks.
        s = St().status;
    }
    St().worker.PostAfter(Latency(), [t, s] { t.SetResult(s); });
    return t;
}
FirebaseApp& FirebaseApp::DefaultInstance() {
    static FirebaseApp app;
    std::lock_guard<std::mutex> g(St().mu);
    // Set on each call, not just the first: Reset clears the flag but cannot unmake the static
    // app.
    St().appMade = true;
    return app;
}
bool FirebaseApp::defaultInstanceCreated() { std::lock_guard<std::mutex> g(St().mu); return St().appMade; }
void FirebaseApp::SetDependencyStatus(DependencyStatus s) { std::lock_guard<std::mutex> g(St().mu); St().status = s; }
void FirebaseApp::SetLatency(double s) { std::lock_guard<std::mutex> g(St().mu); St().latency = s; }
Worker& FirebaseApp::worker() { return St().worker; }
void FirebaseApp::Reset() {
    // Stopped before the lock is taken, since jobs take the same lock and waiting for one while
    // holding it would hang. Remote Config shares this worker, so its pending jobs are affected
    // too, while its values are left to RemoteConfig::Reset.
    St().worker.Stop();
    std::lock_guard<std::mutex> g(St().mu);
    St().status = DependencyStatus::Available;
    St().latency = 0.1;
    St().appMade = false;
}

// ---- values ----
bool ConfigValue::TryGetBoolean(bool& out) const {
    static const std::set<std::string> yes{"1", "true", "t", "yes", "y", "on"}, no{"0", "false", "f", "no", "n", "off", ""};
    std::string s = Lower(StringValue);
    // The comma expression sets out and then returns true for "parsed"; the next line likewise
    // returns true while setting out to false.
    if (yes.count(s)) return out = true, true;
    if (no.count(s)) return out = false, true;
    return false;
}
bool ConfigValue::TryGetLong(int64_t& out) const {
    std::string s = Trim(StringValue);
    size_t i = 0;
    bool neg = false;
    // Takes at most one sign. In "+-5" the second one is left for from_chars, which refuses a
    // minus for an unsigned type.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    // Parse the magnitude as unsigned so the most negative value still fits.
    uint64_t mag = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), mag);
    // The whole text must be used up: "12a" stops at the a and is refused, as is a magnitude
    // beyond 64 bits.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if (neg) {
        if (mag > (uint64_t)INT64_MAX + 1) return false;
        // For "-9223372036854775808" mag is INT64_MAX + 1, which does not fit int64_t, so it
        // cannot be cast and negated and INT64_MIN is given directly.
        out = mag == (uint64_t)INT64_MAX + 1 ? INT64_MIN : -(int64_t)mag;
    } else {
        if (mag > (uint64_t)INT64_MAX) return false;
        out = (int64_t)mag;
    }
    return true;
}
bool ConfigValue::TryGetDouble(double& out) const {
    std::string s = Trim(StringValue);
    // from_chars accepts no leading plus.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    // The character check keeps out "inf" and "nan", which from_chars would otherwise read as
    // numbers.
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}
bool ConfigValue::BooleanValue() const {
    bool v;
    if (!TryGetBoolean(v)) throw FormatError("remote value is not a boolean: \"" + StringValue + "\"");
    return v;
}
int64_t ConfigValue::LongValue() const {
    int64_t v;
    if (!TryGetLong(v)) throw FormatError("remote value is not an integer: \"" + StringValue + "\"");
    return v;
}
double ConfigValue::DoubleValue() const {
    double v;
    if (!TryGetDouble(v)) throw FormatError("remote value is not a number: \"" + StringValue + "\"");
    return v;
}

// ---- remote config ----
Task<bool> RemoteConfig::SetDefaultsAsync(const std::map<std::string, Value>& defaults) {
    std::map<std::string, std::string> text;
    // Converted before posting, so the job owns its text and the caller's map may go away.
    for (auto& [k, v] : defaults) text[k] = ToText(v);
    Task<bool> t(&St().worker);
    St().worker.PostAfter(Latency(), [t, text] {
        {
            std::lock_guard<std::mutex> g(St().mu);
            // Replaces the whole set: defaults from an earlier call that are not repeated are
            // gone.
            St().defaults = text;
        }
        t.SetResult(true);
    });
    return t;
}

Task<bool> RemoteConfig::FetchAsync(std::chrono::seconds) {
    // The expiry argument is ignored, so each call reads the file again.
    Task<bool> t(&St().worker);
    std::string dir = engine::Application::persistentDataPath();  // read here, on the caller's thread
    auto now = WallNow();
    {
        std::lock_guard<std::mutex> g(St().mu);
        // Set before the call returns, so Info reports Pending for the whole wait.
        St().info.lastFetchStatus = LastFetchStatus::Pending;
    }
    St().worker.PostAfter(Latency(), [t, dir, now] {
        std::map<std::string, std::string> overrides;
        {
            std::lock_guard<std::mutex> g(St().mu);
            // Copied when the job runs, so an override set during the latency still counts.
            // Working on a copy also keeps the lock free while the file is read.
            overrides = St().overrides;
        }
        std::string why;
        auto values = ReadFile((std::filesystem::path(dir) / "remote_config.json").string(), !overrides.empty(), why);
        if (values)
            for (auto& [k, v] : overrides) (*values)[k] = v;
        {
            std::lock_guard<std::mutex> g(St().mu);
            St().info.lastFetchStatus = values ? LastFetchStatus::Success : LastFetchStatus::Failure;
            // A failed fetch changes only the status; values still waiting for activation and the
            // last fetch time stay. The time recorded is that of the call, not of completion.
            if (values) {
                St().fetched = *values;
                St().info.fetchTime = now;
            }
        }
        if (values) {
            t.SetResult(true);
        } else {
            engine::Debug::LogWarning("Remote config fetch failed: " + why);
            t.SetError(why);
        }
    });
    return t;
}

Task<bool> RemoteConfig::ActivateAsync() {
    Task<bool> t(&St().worker);
    St().worker.PostAfter(Latency(), [t] {
        bool changed = false;
        {
            std::lock_guard<std::mutex> g(St().mu);
            if (St().fetched) {
                // The new set replaces the old one entirely, so a key that is no longer fetched
                // falls back to its default.
                St().active = std::move(*St().fetched);
                // Moving out of the map leaves the optional engaged; without the reset the next
                // activation would count it as a new fetch.
                St().fetched.reset();
                changed = true;
            }
        }
        t.SetResult(changed);
    });
    return t;
}

// Activation is started from the fetch's continuation, so two latencies pass, about 0.2 s by
// default. A failed fetch passes its error on and skips activation, leaving the active values
// alone.
Task<bool> RemoteConfig::FetchAndActivateAsync() {
    Task<bool> out(&St().worker);
    FetchAsync().ContinueWith([out](const Task<bool>& f) {
        if (f.IsFaulted()) {
            out.SetError(f.error());
            return;
        }
        ActivateAsync().ContinueWith([out](const Task<bool>& a) { out.SetResult(a.result()); });
    });
    return out;
}

// A key found nowhere gives empty text with StaticValue: BooleanValue reads that as false, while
// LongValue and DoubleValue throw.
ConfigValue RemoteConfig::GetValue(const std::string& key) {
    std::lock_guard<std::mutex> g(St().mu);
    if (auto it = St().active.find(key); it != St().active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = St().defaults.find(key); it != St().defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {"", ValueSource::StaticValue};
}
std::vector<std::string> RemoteConfig::Keys() {
    std::lock_guard<std::mutex> g(St().mu);
    // The set merges keys present in both maps and returns them sorted.
    std::set<std::string> k;
    for (auto& [key, v] : St().active) k.insert(key);
    for (auto& [key, v] : St().defaults) k.insert(key);
    return {k.begin(), k.end()};
}
ConfigInfo RemoteConfig::Info() { std::lock_guard<std::mutex> g(St().mu); return St().info; }
void RemoteConfig::SetOverride(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> g(St().mu);
    St().overrides[key] = value;
}
void RemoteConfig::ClearOverrides() { std::lock_guard<std::mutex> g(St().mu); St().overrides.clear(); }
void RemoteConfig::Reset() {
    // Stopped before locking for the same reason as in FirebaseApp::Reset; the latency and
    // dependency status are left to that method.
    St().worker.Stop();
    std::lock_guard<std::mutex> g(St().mu);
    St().defaults.clear();
    St().active.clear();
    St().overrides.clear();
    St().fetched.reset();
    St().info = ConfigInfo{};
}

}  // namespace sdk
