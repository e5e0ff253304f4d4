// The Metica stand-in: one interstitial and one rewarded slot shown through the shared presenter.
#include "platform/sdk/metica.h"

#include <mutex>

#include "platform/sdk/presenter.h"

namespace sdk {
namespace {

// Runs one interstitial slot and one rewarded slot from load to close, with one set of helpers
// that a rewarded flag points at either slot. A load waits on the worker, fills the slot and
// raises success or failure; a show empties the slot, raises its events through the same worker
// and leaves the display to the presenter, whose callback posts the closing events. The mutex
// guards the flags, settings, slots and notes, and is released before an event is raised. Loads
// succeed only once initialisation has completed.
struct Slot {
    bool loading = false, ready = false;
    MeticaAd ad;
};
struct MeticaState {
    std::mutex mu;
    bool log = false, initialized = false;
    std::string userId;
    Metica::Settings settings;
    Slot inter, rewarded;
    std::vector<MeticaNotification> notes;
    UnitTable units;
    Worker worker{"Metica"};
};
MeticaState& St() { static MeticaState s; return s; }

// A call while the slot is loading or still holds an ad returns without an event, so callers must
// not wait for one. The unit id is copied under the lock, so a later Configure does not redirect a
// load already under way.
void Load(bool rewarded) {
    auto& s = St();
    std::string unit;
    {
        std::lock_guard<std::mutex> g(s.mu);
        Slot& slot = rewarded ? s.rewarded : s.inter;
        if (slot.loading || slot.ready) return;
        slot.loading = true;
        unit = rewarded ? s.settings.rewardedAdUnitId : s.settings.interstitialAdUnitId;
    }
    s.worker.PostAfter(s.units.Get(unit).latencySeconds, [rewarded, unit] {
        auto& s = St();
        int code = 0;
        std::string msg;
        UnitSettings used;
        bool ok = s.units.TakeLoad(unit, 204, code, msg, used);
        MeticaAd ad{unit, used.revenue, used.network, "", rewarded ? "REWARDED" : "INTER"};
        {
            std::lock_guard<std::mutex> g(s.mu);
            // Initialisation is judged when the latency ends, not when Load is called. With the
            // default init latency of 0.2 s and both started together, a load taking 0.1 s fails
            // here while one taking 0.5 s can succeed. The unit's result has been taken from the
            // table either way.
            if (!s.initialized) ok = false, msg = "Metica not initialized";
            Slot& slot = rewarded ? s.rewarded : s.inter;
            slot.loading = false;
            slot.ready = ok;
            slot.ad = ad;
        }
        // The lock is released and loading is already false, so a handler may call Load or Show at
        // once. Raising under the non-recursive mutex would deadlock such a handler.
        if (ok) (rewarded ? Metica::Rewarded::OnAdLoadSuccess : Metica::Interstitial::OnAdLoadSuccess).Raise(ad);
        else (rewarded ? Metica::Rewarded::OnAdLoadFailed : Metica::Interstitial::OnAdLoadFailed).Raise(msg);
    });
}

bool Ready(bool rewarded) {
    std::lock_guard<std::mutex> g(St().mu);
    return (rewarded ? St().rewarded : St().inter).ready;
}

void Show(bool rewarded) {
    auto& s = St();
    MeticaAd ad;
    bool ready;
    {
        std::lock_guard<std::mutex> g(s.mu);
        Slot& slot = rewarded ? s.rewarded : s.inter;
        ready = slot.ready;
        // Emptying the slot under the same lock that read it lets one load serve one show. A new
        // load may start while this ad is still on screen.
        slot.ready = false;
        ad = slot.ad;
    }
    if (!ready) {
        s.worker.Post([rewarded, ad] {
            (rewarded ? Metica::Rewarded::OnAdShowFailed : Metica::Interstitial::OnAdShowFailed).Raise(ad, "Ad not ready");
        });
        return;
    }
    // Posted before the presenter is asked to show, so the show and revenue events are queued
    // ahead of the closing ones.
    s.worker.Post([rewarded, ad] {
        (rewarded ? Metica::Rewarded::OnAdShowSuccess : Metica::Interstitial::OnAdShowSuccess).Raise(ad);
        (rewarded ? Metica::Rewarded::OnAdRevenuePaid : Metica::Interstitial::OnAdRevenuePaid).Raise(ad);
    });
    AdKind kind = rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    Presenter::Current().Show(kind, Presenter::Countdown(kind), [rewarded, ad](bool completed) {
        St().worker.Post([rewarded, ad, completed] {
            // The reward is raised before the hidden event in the same task, and only if the
            // presenter reports completion; an ad closed early raises just the hidden event.
            if (rewarded && completed) Metica::Rewarded::OnAdRewarded.Raise(ad);
            (rewarded ? Metica::Rewarded::OnAdHidden : Metica::Interstitial::OnAdHidden).Raise(ad);
        });
    });
}

void Note(std::string kind, std::string unit, std::string detail = "") {
    std::lock_guard<std::mutex> g(St().mu);
    St().notes.push_back({std::move(kind), std::move(unit), std::move(detail)});
}

}  // namespace

const char* ToString(MeticaAssignmentStatus s) {
    switch (s) {
        case MeticaAssignmentStatus::Unknown: return "Unknown";
        case MeticaAssignmentStatus::Normal: return "Normal";
        case MeticaAssignmentStatus::Holdout: return "Holdout";
    }
    return "?";
}

void Metica::SetLogEnabled(bool on) { std::lock_guard<std::mutex> g(St().mu); St().log = on; }
bool Metica::logEnabled() { std::lock_guard<std::mutex> g(St().mu); return St().log; }
void Metica::SetCurrentUserId(const std::string& id) { std::lock_guard<std::mutex> g(St().mu); St().userId = id; }
std::string Metica::currentUserId() { std::lock_guard<std::mutex> g(St().mu); return St().userId; }

Task<MeticaInitResult> Metica::InitializeAsync(MeticaInitConfig) {
    Task<MeticaInitResult> task(&St().worker);
    // The settings are copied now, so a Configure made during the wait does not alter this result.
    Settings set = settings();
    St().worker.PostAfter(set.initLatency, [task, set] {
        if (set.initFails) {
            task.SetError(set.initError);
            return;
        }
        {
            // The flag is set before the task completes, so whoever awaits the result already
            // finds IsInitialized true. It is set even when adsEnabled is false; only a failed
            // start leaves it unset.
            std::lock_guard<std::mutex> g(St().mu);
            St().initialized = true;
        }
        task.SetResult(MeticaInitResult{set.adsEnabled, set.status});
    });
    return task;
}
bool Metica::IsInitialized() { std::lock_guard<std::mutex> g(St().mu); return St().initialized; }

void Metica::LoadInterstitial() { Load(false); }
bool Metica::IsInterstitialReady() { return Ready(false); }
void Metica::ShowInterstitial() { Show(false); }
void Metica::LoadRewarded() { Load(true); }
bool Metica::IsRewardedReady() { return Ready(true); }
void Metica::ShowRewarded() { Show(true); }

void Metica::NotifyAdLoadAttempt(const std::string& u) { Note("loadAttempt", u); }
void Metica::NotifyAdLoadFailed(const std::string& u, const std::string& m) { Note("loadFailed", u, m); }
void Metica::NotifyAdLoadSuccess(const MeticaAd& ad) { Note("loadSuccess", ad.adUnitId); }
void Metica::NotifyAdShowSuccess(const MeticaAd& ad) { Note("showSuccess", ad.adUnitId); }
// Filled by position, so the order must follow the fields of MeticaAd: placement lands in
// placementTag and the format comes last.
MeticaAd Metica::ToMeticaAd(const MaxAdInfo& i) { return {i.adUnitIdentifier, i.revenue, i.networkName, i.placement, i.adFormat}; }

void Metica::Configure(Settings s) { std::lock_guard<std::mutex> g(St().mu); St().settings = std::move(s); }
Metica::Settings Metica::settings() { std::lock_guard<std::mutex> g(St().mu); return St().settings; }
UnitTable& Metica::Units() { return St().units; }
std::vector<MeticaNotification> Metica::Notifications() { std::lock_guard<std::mutex> g(St().mu); return St().notes; }
Worker& Metica::worker() { return St().worker; }

void Metica::Reset() {
    auto& s = St();
    // Worker tasks lock the mutex themselves, so the worker is stopped before it is taken; waiting
    // for a task with it held would deadlock.
    s.worker.Stop();
    {
        std::lock_guard<std::mutex> g(s.mu);
        s.log = s.initialized = false;
        s.userId.clear();
        s.settings = Settings{};
        s.inter = s.rewarded = Slot{};
        s.notes.clear();
    }
    s.units.Clear();
    // These nine share one event type and fit one loop; the four failure events have other
    // signatures and are cleared one by one.
    for (auto* e : {&Interstitial::OnAdLoadSuccess, &Interstitial::OnAdShowSuccess, &Interstitial::OnAdHidden,
                    &Interstitial::OnAdRevenuePaid, &Rewarded::OnAdLoadSuccess, &Rewarded::OnAdShowSuccess,
                    &Rewarded::OnAdHidden, &Rewarded::OnAdRevenuePaid, &Rewarded::OnAdRewarded})
        e->Clear();
    Interstitial::OnAdLoadFailed.Clear();
    Rewarded::OnAdLoadFailed.Clear();
    Interstitial::OnAdShowFailed.Clear();
    Rewarded::OnAdShowFailed.Clear();
}

}  // namespace sdk
