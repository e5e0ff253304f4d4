// Per-unit test behaviour of the ad stand-ins.
#include "platform/sdk/ad_units.h"

#include <atomic>

namespace sdk {

namespace {
// Decides how a simulated ad load ends, from one process-wide online flag and a mutex-guarded
// table of settings per unit.
std::atomic<bool> gOnline{true};
}  // namespace
void SetNetworkOnline(bool online) { gOnline = online; }
bool NetworkOnline() { return gOnline; }

void UnitTable::Set(const std::string& unit, UnitSettings s) { std::lock_guard<std::mutex> g(mu_); units_[unit] = std::move(s); }
void UnitTable::SetDefault(UnitSettings s) { std::lock_guard<std::mutex> g(mu_); default_ = std::move(s); }
UnitSettings UnitTable::Get(const std::string& unit) const {
    std::lock_guard<std::mutex> g(mu_);
    auto it = units_.find(unit);
    return it == units_.end() ? default_ : it->second;
}
bool UnitTable::TakeLoad(const std::string& unit, int noFillCode, int& code, std::string& message, UnitSettings& used) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = units_.find(unit);
    // A reference, so the failNext countdown below persists. Units without an entry share
    // default_, and so share its countdown.
    UnitSettings& s = it == units_.end() ? default_ : it->second;
    // Copied before the countdown, so the caller sees failNext as it stood before this load.
    used = s;
    // Tested first, so an offline load leaves failNext untouched. A forced failure in turn wins
    // over fill.
    if (!gOnline) {
        code = kNetworkErrorCode;
        message = "The Internet connection appears to be offline.";
        return false;
    }
    if (s.failNext > 0) {
        --s.failNext;
        code = s.failureCode;
        message = s.failureMessage;
        return false;
    }
    if (!s.fill) {
        code = noFillCode;
        message = "No fill";
        return false;
    }
    return true;
}
void UnitTable::Clear() {
    std::lock_guard<std::mutex> g(mu_);
    units_.clear();
    default_ = UnitSettings{};
}

}  // namespace sdk
