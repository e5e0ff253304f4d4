// The AppLovin MAX stand-in: state behind one lock, results raised on the MAX thread.
#include "platform/sdk/max.h"

#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/sdk/presenter.h"

namespace sdk {
namespace {

// Plays the AppLovin MAX ad life cycle without real ads: initialization, loads, shows and the
// events they lead to. Full-screen ads and views keep their slots per ad unit in one process-wide
// state, and the public methods mostly just choose between rewarded and interstitial or between
// banner and MREC. Slots change under the mutex, while events are raised on the worker with the
// lock released, so a handler can call back into Max. A load succeeds only if initialization has
// finished by the time its delayed job runs.
struct FullSlot {
    bool loading = false;
    bool ready = false;
    MaxAdInfo info;
};
// A view earns revenue once, when it is first both shown and loaded; paid remembers that, so
// hiding and showing it again does not pay twice. gen tells this view from a later one created
// under the same unit.
struct ViewSlot {
    MaxAdViewPosition position = MaxAdViewPosition::BottomCenter;
    engine::Color background{0, 0, 0, 1};
    bool shown = false, loaded = false, paid = false;
    long gen = 0;
    MaxAdInfo info;
};
struct MaxState {
    // Guards the flags, key, latency, slot maps and generation counter; units and worker are used
    // without it.
    std::mutex mu;
    bool initialized = false, initializing = false, mainThread = false;
    std::string key;
    double initLatency = 0.3;
    std::map<std::string, FullSlot> inter, rewarded;
    std::map<std::string, ViewSlot> banners, mrecs;
    long nextGen = 0;
    UnitTable units;
    Worker worker{"AppLovin MAX"};
};
MaxState& St() { static MaxState s; return s; }

// The placement is left unset because it is known only at show time, when ShowFull fills it in.
MaxAdInfo MakeInfo(const std::string& unit, const char* format, const UnitSettings& us) {
    MaxAdInfo i;
    i.adUnitIdentifier = unit;
    i.adFormat = format;
    i.networkName = us.network;
    i.networkPlacement = "test-placement";
    i.revenue = us.revenue;
    return i;
}

// Only the latency is fixed at the call. Whether the load succeeds is decided when the job runs,
// so a load requested before initialization can still succeed if initialization finishes first.
void LoadFull(bool rewarded, const std::string& unit) {
    auto& s = St();
    UnitSettings us = s.units.Get(unit);
    {
        std::lock_guard<std::mutex> g(s.mu);
        auto& slot = (rewarded ? s.rewarded : s.inter)[unit];
        // The extra call gets no event of its own. ready stays set until ShowFull uses the ad, so
        // a further load does nothing until then.
        if (slot.loading || slot.ready) return;  // one load in flight or one ad waiting per unit
        slot.loading = true;
    }
    s.worker.PostAfter(us.latencySeconds, [rewarded, unit] {
        auto& s = St();
        int code = 0;
        std::string msg;
        UnitSettings used;
        bool ok;
        MaxAdInfo info;
        {
            std::lock_guard<std::mutex> g(s.mu);
            ok = s.initialized && !unit.empty();
            if (!s.initialized) code = Max::kNotInitialized, msg = "SDK not initialized";
            else if (unit.empty()) code = -1, msg = "Empty ad unit";
        }
        // Reached only with the SDK initialized and a unit named, so a load refused for either
        // reason never asks the unit table. It runs between two locked blocks, not under the lock.
        if (ok) ok = s.units.TakeLoad(unit, Max::kNoFill, code, msg, used);
        {
            std::lock_guard<std::mutex> g(s.mu);
            // Looked up again instead of keeping a reference from the call, because the lock was
            // released in between and Reset may have emptied the map.
            auto& slot = (rewarded ? s.rewarded : s.inter)[unit];
            // Cleared on failure as well, or the unit could never be loaded again.
            slot.loading = false;
            slot.ready = ok;
            // Also copied to the local info, so that the event below can be raised without the
            // lock.
            if (ok) slot.info = info = MakeInfo(unit, rewarded ? "REWARDED" : "INTER", used);
        }
        if (ok) (rewarded ? Max::Rewarded::OnAdLoadedEvent : Max::Interstitial::OnAdLoadedEvent).Raise(unit, info);
        else (rewarded ? Max::Rewarded::OnAdLoadFailedEvent : Max::Interstitial::OnAdLoadFailedEvent).Raise(unit, MaxErrorInfo{code, msg});
    });
}

bool ReadyFull(bool rewarded, const std::string& unit) {
    auto& s = St();
    std::lock_guard<std::mutex> g(s.mu);
    auto& m = rewarded ? s.rewarded : s.inter;
    // find, not the index operator, so that asking about an unknown unit does not create a slot
    // for it.
    auto it = m.find(unit);
    return s.initialized && it != m.end() && it->second.ready;
}

void ShowFull(bool rewarded, const std::string& unit, const std::string& placement) {
    auto& s = St();
    MaxAdInfo info;
    bool ready;
    {
        std::lock_guard<std::mutex> g(s.mu);
        auto& slot = (rewarded ? s.rewarded : s.inter)[unit];
        ready = s.initialized && slot.ready;
        if (ready) {
            // The ad is used up at once, under the lock: a second show fails with "Ad not ready",
            // and the next load may start while this ad is still on screen.
            slot.ready = false;
            info = slot.info;
        } else {
            info.adUnitIdentifier = unit;
            info.adFormat = rewarded ? "REWARDED" : "INTER";
        }
        // Set on the local copy, which the events carry; the slot's own info stays as loaded.
        info.placement = placement;
    }
    if (!ready) {
        // Failure is posted too, so the caller gets it as an event on the SDK thread and not from
        // inside its own call.
        s.worker.Post([rewarded, unit, info] {
            (rewarded ? Max::Rewarded::OnAdDisplayFailedEvent : Max::Interstitial::OnAdDisplayFailedEvent)
                .Raise(unit, MaxErrorInfo{Max::kDisplayFailed, "Ad not ready"}, info);
        });
        return;
    }
    // Posted before the presenter starts, so these two events are queued ahead of the reward and
    // hidden ones, however quickly the presenter finishes.
    s.worker.Post([rewarded, unit, info] {
        (rewarded ? Max::Rewarded::OnAdDisplayedEvent : Max::Interstitial::OnAdDisplayedEvent).Raise(unit, info);
        (rewarded ? Max::Rewarded::OnAdRevenuePaidEvent : Max::Interstitial::OnAdRevenuePaidEvent).Raise(unit, info);
    });
    AdKind kind = rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    Presenter::Current().Show(kind, Presenter::Countdown(kind), [rewarded, unit, info](bool completed) {
        // The presenter's callback only posts, so the events are raised on the MAX thread
        // whichever thread it calls back on.
        St().worker.Post([rewarded, unit, info, completed] {
            // The reward comes before the hidden event. A rewarded ad that was not completed gives
            // only the hidden event; for an interstitial completed has no effect.
            if (rewarded && completed) Max::Rewarded::OnAdReceivedRewardEvent.Raise(unit, MaxReward{}, info);
            (rewarded ? Max::Rewarded::OnAdHiddenEvent : Max::Interstitial::OnAdHiddenEvent).Raise(unit, info);
        });
    });
}

// ---- banner and MREC views ----
using ViewMap = std::map<std::string, ViewSlot>;
// Holds what differs between banners and MRECs, so one set of view functions serves both. map is a
// pointer to member, applied to the state as s.*k.map. The event pointers refer to static events,
// so copies of this struct stay usable inside posted jobs.
struct ViewKind {
    ViewMap MaxState::*map;
    const char* format;
    Max::AdEvent* loaded;
    Max::LoadFailedEvent* failed;
    Max::AdEvent* paid;
};
// The order must match the fields of ViewKind: loaded and paid have the same type, so swapping
// them would still compile.
ViewKind BannerKind() { return {&MaxState::banners, "BANNER", &Max::Banner::OnAdLoadedEvent, &Max::Banner::OnAdLoadFailedEvent, &Max::Banner::OnAdRevenuePaidEvent}; }
ViewKind MRecKind() { return {&MaxState::mrecs, "MREC", &Max::MRec::OnAdLoadedEvent, &Max::MRec::OnAdLoadFailedEvent, &Max::MRec::OnAdRevenuePaidEvent}; }

// Creating a view also starts its load, but the view stays hidden until ShowView.
void CreateView(ViewKind k, const std::string& unit, MaxAdViewPosition pos) {
    auto& s = St();
    long gen;
    {
        std::lock_guard<std::mutex> g(s.mu);
        auto& m = s.*k.map;
        if (m.count(unit)) return;  // already created: the real SDK ignores a second create
        ViewSlot v;
        v.position = pos;
        // If a unit is created as 1, destroyed and created again as 2 before the first load ends,
        // the first job finds 2 where it expects 1 and returns without an event.
        v.gen = gen = ++s.nextGen;
        m[unit] = v;
    }
    UnitSettings us = s.units.Get(unit);
    s.worker.PostAfter(us.latencySeconds, [k, unit, gen] {
        auto& s = St();
        int code = 0;
        std::string msg;
        UnitSettings used;
        bool ok = s.units.TakeLoad(unit, Max::kNoFill, code, msg, used);
        bool payNow = false;
        MaxAdInfo info;
        {
            std::lock_guard<std::mutex> g(s.mu);
            auto& m = s.*k.map;
            auto it = m.find(unit);
            if (it == m.end() || it->second.gen != gen) return;  // destroyed meanwhile
            // Overrides whatever the unit table answered, so the missing initialization is the
            // error reported.
            if (!s.initialized) ok = false, code = Max::kNotInitialized, msg = "SDK not initialized";
            it->second.loaded = ok;
            if (ok) {
                it->second.info = info = MakeInfo(unit, k.format, used);
                // Covers a view that was shown before its load ended; ShowView covers the opposite
                // order.
                payNow = it->second.shown && !it->second.paid;
                if (payNow) it->second.paid = true;
            }
        }
        if (ok) k.loaded->Raise(unit, info);
        else k.failed->Raise(unit, MaxErrorInfo{code, msg});
        // Raised after the loaded event, so handlers hear of the ad before its revenue.
        if (payNow) k.paid->Raise(unit, info);
    });
}

void ShowView(ViewKind k, const std::string& unit, bool show) {
    auto& s = St();
    MaxAdInfo info;
    bool payNow = false;
    {
        std::lock_guard<std::mutex> g(s.mu);
        auto& m = s.*k.map;
        auto it = m.find(unit);
        if (it == m.end()) return;  // not created: nothing to show or hide
        it->second.shown = show;
        if (show && it->second.loaded && !it->second.paid) {
            // Marked under the lock, so this call and a load job finishing at the same moment
            // cannot both pay.
            it->second.paid = payNow = true;
            info = it->second.info;
        }
    }
    if (payNow) s.worker.Post([k, unit, info] { k.paid->Raise(unit, info); });
}

// Erasing the slot also drops a pending load's result, through the generation check in CreateView.
// A view created later under the unit starts unpaid and can earn again.
void DestroyView(ViewKind k, const std::string& unit) {
    auto& s = St();
    std::lock_guard<std::mutex> g(s.mu);
    (s.*k.map).erase(unit);
}

bool ViewVisible(ViewKind k, const std::string& unit) {
    auto& s = St();
    std::lock_guard<std::mutex> g(s.mu);
    auto& m = s.*k.map;
    auto it = m.find(unit);
    // A view shown before its load has ended, or whose load failed, does not count as visible.
    return it != m.end() && it->second.shown && it->second.loaded;
}

}  // namespace

void Max::SetSdkKey(const std::string& key) { std::lock_guard<std::mutex> g(St().mu); St().key = key; }
// The setting is kept only to be read back; raising events does not look at it. The inner braces
// release the lock before the warning is logged.
void Max::SetInvokeEventsOnMainThread(bool on) {
    { std::lock_guard<std::mutex> g(St().mu); St().mainThread = on; }
    if (on) engine::Debug::LogWarning("AppLovin MAX stand-in: events are always raised on the SDK thread");
}
bool Max::invokeEventsOnMainThread() { std::lock_guard<std::mutex> g(St().mu); return St().mainThread; }

void Max::InitializeSdk() {
    auto& s = St();
    double latency;
    {
        std::lock_guard<std::mutex> g(s.mu);
        // Both flags are needed: initializing covers the time until the job has run. A repeated
        // call returns without raising a second event.
        if (s.initialized || s.initializing) return;
        s.initializing = true;
        latency = s.initLatency;
    }
    s.worker.PostAfter(latency, [] {
        {
            std::lock_guard<std::mutex> g(St().mu);
            St().initializing = false;
            // Set before the event is raised, so a handler that starts loading from it already
            // finds the SDK initialized.
            St().initialized = true;
        }
        OnSdkInitializedEvent.Raise(MaxSdkConfiguration{});
    });
}
bool Max::IsInitialized() { std::lock_guard<std::mutex> g(St().mu); return St().initialized; }

void Max::LoadInterstitial(const std::string& unit) { LoadFull(false, unit); }
bool Max::IsInterstitialReady(const std::string& unit) { return ReadyFull(false, unit); }
// The unnamed third argument is ignored, here and for rewarded ads.
void Max::ShowInterstitial(const std::string& unit, const std::string& placement, const std::string&) { ShowFull(false, unit, placement); }
void Max::LoadRewardedAd(const std::string& unit) { LoadFull(true, unit); }
bool Max::IsRewardedAdReady(const std::string& unit) { return ReadyFull(true, unit); }
void Max::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string&) { ShowFull(true, unit, placement); }

void Max::CreateBanner(const std::string& unit, MaxAdViewPosition p) { CreateView(BannerKind(), unit, p); }
void Max::SetBannerBackgroundColor(const std::string& unit, engine::Color c) {
    std::lock_guard<std::mutex> g(St().mu);
    auto it = St().banners.find(unit);
    // A colour set before the banner is created is dropped, so CreateBanner has to come first.
    if (it != St().banners.end()) it->second.background = c;
}
void Max::ShowBanner(const std::string& unit) { ShowView(BannerKind(), unit, true); }
void Max::HideBanner(const std::string& unit) { ShowView(BannerKind(), unit, false); }
void Max::DestroyBanner(const std::string& unit) { DestroyView(BannerKind(), unit); }
void Max::CreateMRec(const std::string& unit, MaxAdViewPosition p) { CreateView(MRecKind(), unit, p); }
void Max::ShowMRec(const std::string& unit) { ShowView(MRecKind(), unit, true); }
void Max::HideMRec(const std::string& unit) { ShowView(MRecKind(), unit, false); }
void Max::DestroyMRec(const std::string& unit) { DestroyView(MRecKind(), unit); }

// Hands out the table itself, so changes made through it apply to later loads.
UnitTable& Max::Units() { return St().units; }
void Max::SetInitLatency(double s) { std::lock_guard<std::mutex> g(St().mu); St().initLatency = s; }
bool Max::BannerVisible(const std::string& unit) { return ViewVisible(BannerKind(), unit); }
std::vector<ShownView> Max::ShownViews() {
    // Keeps only the vertical place: TopLeft and TopRight both become Top, and a position not
    // named here becomes Center.
    auto place = [](MaxAdViewPosition p) {
        switch (p) {
            case MaxAdViewPosition::TopLeft:
            case MaxAdViewPosition::TopCenter:
            case MaxAdViewPosition::TopRight: return ShownView::Place::Top;
            case MaxAdViewPosition::BottomLeft:
            case MaxAdViewPosition::BottomCenter:
            case MaxAdViewPosition::BottomRight: return ShownView::Place::Bottom;
            default: return ShownView::Place::Center;
        }
    };
    std::vector<ShownView> out;
    // One lock covers both maps, so the list is a single snapshot. Banners come first, then MRECs,
    // each in order of unit name.
    std::lock_guard<std::mutex> g(St().mu);
    // The first element fixes the pair type, which lets the second be written with plain braces;
    // this works because both maps have the same type.
    for (auto [map, format] : {std::pair{&St().banners, ShownView::Format::Banner}, {&St().mrecs, ShownView::Format::Mrec}})
        for (auto& [unit, v] : *map)
            if (v.shown && v.loaded) out.push_back({format, place(v.position), "AppLovin MAX", unit});
    return out;
}
bool Max::MRecVisible(const std::string& unit) { return ViewVisible(MRecKind(), unit); }
engine::Color Max::BannerBackground(const std::string& unit) {
    std::lock_guard<std::mutex> g(St().mu);
    auto it = St().banners.find(unit);
    // An unknown unit gives a default-constructed Color, while a banner whose colour was never set
    // gives the starting one from ViewSlot.
    return it == St().banners.end() ? engine::Color{} : it->second.background;
}
Worker& Max::worker() { return St().worker; }

void Max::Reset() {
    auto& s = St();
    // Stopped before the lock is taken, because jobs lock the same mutex, and before the handlers
    // are cleared, because jobs raise those events.
    s.worker.Stop();
    {
        std::lock_guard<std::mutex> g(s.mu);
        // nextGen is deliberately absent from what is reset here: generations keep rising, so a
        // number from before the reset never matches a new view.
        s.initialized = s.initializing = s.mainThread = false;
        s.key.clear();
        s.initLatency = 0.3;
        s.inter.clear();
        s.rewarded.clear();
        s.banners.clear();
        s.mrecs.clear();
    }
    s.units.Clear();
    // The events are static and outlive whoever subscribed, so handlers left in place would be
    // called in the next run too. An event added to Max needs its own Clear here.
    OnSdkInitializedEvent.Clear();
    Interstitial::OnAdLoadedEvent.Clear();
    Interstitial::OnAdLoadFailedEvent.Clear();
    Interstitial::OnAdDisplayedEvent.Clear();
    Interstitial::OnAdDisplayFailedEvent.Clear();
    Interstitial::OnAdHiddenEvent.Clear();
    Interstitial::OnAdRevenuePaidEvent.Clear();
    Rewarded::OnAdLoadedEvent.Clear();
    Rewarded::OnAdLoadFailedEvent.Clear();
    Rewarded::OnAdDisplayedEvent.Clear();
    Rewarded::OnAdDisplayFailedEvent.Clear();
    Rewarded::OnAdHiddenEvent.Clear();
    Rewarded::OnAdRevenuePaidEvent.Clear();
    Rewarded::OnAdReceivedRewardEvent.Clear();
    Banner::OnAdLoadedEvent.Clear();
    Banner::OnAdLoadFailedEvent.Clear();
    Banner::OnAdRevenuePaidEvent.Clear();
    MRec::OnAdLoadedEvent.Clear();
    MRec::OnAdLoadFailedEvent.Clear();
    MRec::OnAdRevenuePaidEvent.Clear();
}

}  // namespace sdk
