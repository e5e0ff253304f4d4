// Per-unit test behaviour shared by the ad stand-ins: fill, failures, latency, revenue, currency.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

struct UnitSettings {
    bool fill = true;              // false: every load fails with noFillCode
    int failNext = 0;              // the next n loads fail with failureCode, then fill applies again
    int failureCode = -1;          // network-style error code of a forced failure
    std::string failureMessage = "Test ad failed to load";
    double latencySeconds = 0.2;   // real time from a load call to its result
    double revenue = 0.0015;       // per impression; MAX/Metica report it as USD, AdMob as micros of currency
    std::string currency = "USD";
    std::string network = "Test Network";
};

// An ad view (bottom banner or medium rectangle) that is loaded and shown: what the screen must draw.
struct ShownView {
    enum class Format { Banner, Mrec } format = Format::Banner;
    enum class Place { Top, Center, Bottom } place = Place::Bottom;
    std::string network;  // "AppLovin MAX", "AdMob"
    std::string unit;
};

// The ad networks are reachable; off: every load fails with a network error, so nothing shows or pays.
void SetNetworkOnline(bool online);
bool NetworkOnline();
constexpr int kNetworkErrorCode = -1009;

// Settings by unit id, with a default for units nobody configured.
class UnitTable {
public:
    void Set(const std::string& unit, UnitSettings s);
    void SetDefault(UnitSettings s);
    UnitSettings Get(const std::string& unit) const;
    // Decides one load: false and the error when it fails (consumes one failNext).
    bool TakeLoad(const std::string& unit, int noFillCode, int& code, std::string& message, UnitSettings& used);
    void Clear();

private:
    mutable std::mutex mu_;
    std::map<std::string, UnitSettings> units_;
    UnitSettings default_;
};

}  // namespace sdk
