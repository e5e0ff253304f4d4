// Device profile from the machine, overrides and flags, reachability, quality, low memory, permissions, haptics.
#include "platform/device/device.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

namespace {

// Answers what the device is and can do, from real machine data, from overrides or from state held
// in DeviceSystem. The machine is read once, and Override lays its values over that in a separate
// copy. Low-memory warnings and permission requests are only noted when asked for;
// DeviceSystem::Input acts on them in a later step, then ticks the camera feeds. Command-line
// flags go through the same setters that code would call.
DeviceSystem& Sys() { return Context::get().GetSystem<DeviceSystem>(); }

// A file that can't be read gives an empty string, which callers take as unknown. Trailing spaces
// and line ends are dropped.
std::string ReadLine(const char* path) {
    std::ifstream f(path);
    std::string s;
    if (f) std::getline(f, s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

DeviceProfile ReadMachine() {
    DeviceProfile p;
    std::ifstream mem("/proc/meminfo");
    std::string key;
    long kb = 0;
    // Each pass reads a name and a number, then skips the rest of the line with its unit. The
    // value is in kB, so 16777216 becomes 16384.
    while (mem >> key >> kb) {
        if (key == "MemTotal:") {
            p.systemMemorySize = (int)(kb / 1024);
            break;
        }
        mem.ignore(256, '\n');
    }
    // hardware_concurrency returns 0 when it can't tell, and the count must be at least 1.
    p.processorCount = std::max(1u, std::thread::hardware_concurrency());
    // There is no portable way to ask the GPU; a mid-range figure keeps the device guards on their usual path.
    p.graphicsMemorySize = 2048;
    std::string model = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    if (!model.empty()) p.deviceModel = model;
    // A hash of the machine id: stable per machine, without handing the id itself to anyone.
    std::string id = ReadLine("/etc/machine-id");
    uint64_t h = 1469598103934665603ull;
    // Mixes in one byte at a time, and the unsigned product wraps by definition. The cast stops
    // bytes above 127 from being sign-extended. Without a machine id the fixed text is hashed, so
    // all such machines share one identifier.
    for (char c : id.empty() ? std::string("mini-games") : id) h = (h ^ (uint8_t)c) * 1099511628211ull;
    std::ostringstream os;
    os << std::hex << h;
    p.deviceUniqueIdentifier = os.str();
    return p;
}

bool ParseInt(const std::string& s, int& out, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number within the range: "12a", an empty string and an overflow all
    // fail. `out` changes only on success, so a caller's default survives.
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// ---- profile ----
const DeviceProfile& Device::Machine() {
    // Read on first use and kept for the life of the process, so later changes to the machine
    // aren't noticed.
    static const DeviceProfile p = ReadMachine();
    return p;
}

const DeviceProfile& Device::profile() {
    // Works without a context too, falling back to the machine's own profile.
    auto* ctx = Context::current();
    if (ctx)
        if (auto* s = ctx->FindSystem<DeviceSystem>(); s && s->profile) return *s->profile;
    return Machine();
}

void Device::Override(const DeviceOverride& o) {
    auto& s = Sys();
    // Starts from the earlier override if there is one, so calls add up: setting memory and later
    // the model keeps both. Machine() itself is never changed.
    DeviceProfile p = s.profile ? *s.profile : Machine();
    if (o.systemMemorySize) p.systemMemorySize = *o.systemMemorySize;
    if (o.processorCount) p.processorCount = *o.processorCount;
    if (o.graphicsMemorySize) p.graphicsMemorySize = *o.graphicsMemorySize;
    if (o.deviceModel) p.deviceModel = *o.deviceModel;
    if (o.deviceUniqueIdentifier) p.deviceUniqueIdentifier = *o.deviceUniqueIdentifier;
    s.profile = p;
}

NetworkReachability Device::internetReachability() {
    return Sys().online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
void Device::SetOnline(bool online) { Sys().online = online; }

// ---- low memory ----
int Device::AddLowMemoryListener(std::function<void()> fn, const Object* owner) {
    auto& s = Sys();
    int id = s.nextListener++;
    // The last value records that an owner was given. Without it, a listener with no owner would
    // look the same as one whose owner has no live flag.
    s.lowMemory.push_back({id, std::move(fn), owner ? owner->aliveFlag() : nullptr, owner != nullptr});
    return id;
}
void Device::RemoveLowMemoryListener(int id) {
    auto* ctx = Context::current();
    // Without a context there is no list to remove from, so the call returns quietly and doesn't
    // create one.
    if (!ctx) return;
    if (auto* s = ctx->FindSystem<DeviceSystem>())
        std::erase_if(s->lowMemory, [id](const DeviceSystem::Listener& l) { return l.id == id; });
}
void Device::SimulateLowMemory() {
    auto& s = Sys();
    Debug::Log("low memory warning");
    auto copy = s.lowMemory;  // a handler may unsubscribe
    for (auto& l : copy) {
        // Tested just before each call, so an owner destroyed by an earlier handler is skipped.
        // Listeners without an owner always run.
        if (l.owned && !(l.alive && *l.alive)) continue;
        Context::get().Guard(nullptr, "low memory", [&] { l.fn(); });
    }
    // Dead owners are dropped from the real list, not the copy, so listeners added by a handler
    // stay.
    std::erase_if(s.lowMemory, [](const DeviceSystem::Listener& l) { return l.owned && !(l.alive && *l.alive); });
}
void Device::SimulateLowMemoryAfter(float seconds) {
    // A negative delay counts as now. There is one slot, so a new call replaces a warning that is
    // still waiting.
    Sys().lowMemoryAt = Context::get().time().unscaledTime + std::max(0.f, seconds);
}

// ---- flags ----
bool Device::ApplyCommandLine(std::vector<std::string>& args) {
    std::vector<std::string> rest;
    bool ok = true;
    DeviceOverride o;
    // Moves `i` on to the value, so the loop doesn't read it again as a flag. A flag at the end of
    // the line logs an error and yields null.
    auto value = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            Debug::LogError(Str(flag, " needs a value"));
            ok = false;
            return nullptr;
        }
        return &args[++i];
    };
    auto number = [&](size_t& i, const std::string& flag, std::optional<int>& into, int lo, int hi) {
        if (auto* v = value(i, flag)) {
            int n = 0;
            // A rejected value leaves the override unset, so the earlier figure stays in force.
            if (ParseInt(*v, n, lo, hi)) into = n;
            else {
                Debug::LogError(Str(flag, ": '", *v, "' is not a whole number from ", lo, " to ", hi));
                ok = false;
            }
        }
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--device-memory") number(i, a, o.systemMemorySize, 64, 1 << 20);
        else if (a == "--device-processors") number(i, a, o.processorCount, 1, 1024);
        else if (a == "--device-graphics-memory") number(i, a, o.graphicsMemorySize, 16, 1 << 20);
        else if (a == "--device-model") {
            if (auto* v = value(i, a)) o.deviceModel = *v;
        } else if (a == "--offline") SetOnline(false);
        else if (a == "--deny-permission") {
            if (auto* v = value(i, a)) Permissions::Set(*v, false);
        } else if (a == "--simulate-low-memory") {
            int secs = 5;
            // The delay is optional. "--simulate-low-memory 10" uses up the 10, while before
            // another flag the parse fails, `secs` stays 5 and that flag is handled on the next
            // pass.
            if (i + 1 < args.size() && ParseInt(args[i + 1], secs, 0, 86400)) ++i;
            SimulateLowMemoryAfter((float)secs);
        } else {
            // Unknown arguments are kept in order and handed back through `args`, for the caller
            // to deal with.
            rest.push_back(a);
        }
    }
    // Applied even after an error, so the valid flags still count. The return value only reports
    // that something was wrong.
    Override(o);
    args = std::move(rest);
    return ok;
}

// ---- quality ----
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return n;
}
int QualitySettings::GetQualityLevel() { return Sys().quality; }
void QualitySettings::SetQualityLevel(int level, bool) {
    // Levels index names(), which has six entries, so 9 becomes 5 and -2 becomes 0.
    Sys().quality = std::clamp(level, 0, (int)names().size() - 1);
}

// ---- permissions ----
bool Permissions::HasUserAuthorizedPermission(const std::string& name) {
    auto& p = Sys().permissions;
    auto it = p.find(name);
    return it == p.end() || it->second;  // the desktop grants what nobody refused
}
void Permissions::RequestUserPermission(const std::string& name, std::function<void(const std::string&)> onGranted,
                                        std::function<void(const std::string&)> onDenied) {
    auto& s = Sys();
    ++s.requests[name];
    // Neither callback runs here. The answer comes from DeviceSystem::Input, so the caller can
    // finish its own setup first.
    s.pending.push_back({name, std::move(onGranted), std::move(onDenied)});
}
void Permissions::Set(const std::string& name, bool granted) { Sys().permissions[name] = granted; }
int Permissions::requestCount(const std::string& name) {
    auto& r = Sys().requests;
    auto it = r.find(name);
    return it == r.end() ? 0 : it->second;
}
bool HasUserAuthorization(UserAuthorization a) {
    // Anything other than Microphone is looked up as the camera permission.
    return Permissions::HasUserAuthorizedPermission(a == UserAuthorization::Microphone ? Permissions::Microphone
                                                                                       : Permissions::Camera);
}

// ---- haptics ----
void Haptics::Play(HapticTypes type) { Sys().haptics.push_back({type, Context::get().time().unscaledTime}); }
const std::vector<HapticRecord>& Haptics::played() { return Sys().haptics; }
int Haptics::Count(HapticTypes type) {
    auto& h = Sys().haptics;
    return (int)std::count_if(h.begin(), h.end(), [type](const HapticRecord& r) { return r.type == type; });
}
void Haptics::Clear() { Sys().haptics.clear(); }

// ---- frame step ----
void DeviceSystem::Input() {
    Context& ctx = Context::get();
    if (lowMemoryAt >= 0 && ctx.time().unscaledTime + 1e-9 >= lowMemoryAt) {
        // Cleared before the warning goes out, so a handler can schedule another one without
        // having it wiped. A negative time means none is waiting.
        lowMemoryAt = -1;
        Device::SimulateLowMemory();
    }
    // The answer to a permission request: a remembered one, else the desktop's grant, remembered for the run.
    auto answers = std::move(pending);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly. Requests made
    // inside a callback land here and are answered on the next call, not in this loop.
    pending.clear();
    for (auto& p : answers) {
        bool granted = Permissions::HasUserAuthorizedPermission(p.name);
        // Stored before the callback runs, so a callback that asks again already sees the answer.
        // A later Set still replaces it.
        permissions[p.name] = granted;
        auto& cb = granted ? p.granted : p.denied;
        if (cb) ctx.Guard(nullptr, "permission callback", [&] { cb(p.name); });
    }
    const double now = ctx.time().unscaledTime;
    // Walks a copy of the list, so changes to `feeds` can't upset the loop, and gives every feed
    // the same time.
    for (WebCamTexture* f : std::vector<WebCamTexture*>(feeds)) f->Tick(now, ctx.time().frameCount);
}

}  // namespace engine
