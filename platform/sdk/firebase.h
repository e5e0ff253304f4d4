// Stand-ins for the Firebase app (dependency check) and Firebase Remote Config.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/analytics.h"
#include "platform/sdk/threading.h"

namespace sdk {

enum class DependencyStatus {
    Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
    UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther
};
const char* ToString(DependencyStatus s);

// Async results complete on the Firebase worker thread.
class FirebaseApp {
public:
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    static FirebaseApp& DefaultInstance();  // made on first use
    static bool defaultInstanceCreated();
    // Test side.
    static void SetDependencyStatus(DependencyStatus s);  // the check's answer; Available by default
    static void SetLatency(double seconds);  // of every Firebase task; default 0.1 s
    static Worker& worker();
    static void Reset();
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ValueSource { StaticValue, RemoteValue, DefaultValue };
const char* ToString(ValueSource s);

// A remote value as text, read as the Unity Firebase client reads it.
struct ConfigValue {
    std::string StringValue;
    ValueSource Source = ValueSource::StaticValue;
    // true for 1/true/t/yes/y/on, false for 0/false/f/no/n/off and empty (any case); else FormatError.
    bool BooleanValue() const;
    int64_t LongValue() const;   // optional blanks and sign around decimal digits; else FormatError
    double DoubleValue() const;  // invariant decimal or exponent form; else FormatError
    bool TryGetBoolean(bool& out) const;
    bool TryGetLong(int64_t& out) const;
    bool TryGetDouble(double& out) const;
};

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
const char* ToString(LastFetchStatus s);
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    std::chrono::system_clock::time_point fetchTime{};
};

// The fetch reads <data dir>/remote_config.json: one JSON object, each member a value (strings as
// they stand, other JSON values as their JSON text). Overrides (--remote KEY=VALUE) win over the
// file; with overrides a missing file still fetches. A missing file without overrides, or a file
// that is not a JSON object, is a fetch failure (the task faults). Nothing goes to the network.
class RemoteConfig {
public:
    static Task<bool> SetDefaultsAsync(const std::map<std::string, Value>& defaults);
    static Task<bool> FetchAsync(std::chrono::seconds cacheExpiration = std::chrono::hours(12));
    static Task<bool> ActivateAsync();  // result: fetched values became active
    static Task<bool> FetchAndActivateAsync();
    static ConfigValue GetValue(const std::string& key);
    static std::vector<std::string> Keys();  // active and default keys
    static ConfigInfo Info();
    static void SetOverride(const std::string& key, const std::string& value);
    static void ClearOverrides();
    static void Reset();
};

}  // namespace sdk
