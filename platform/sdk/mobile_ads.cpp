// The Google Mobile Ads stand-in: loads decided by the unit table, events on the AdMob thread.
#include "platform/sdk/mobile_ads.h"

#include <cmath>

#include "platform/core/context.h"
#include "platform/sdk/presenter.h"

namespace sdk {
namespace {

// Simulates banner views and full-screen ads whose loads are decided by the unit table after a
// delay and whose events are raised on one worker thread. A full-screen load hands a new ad to its
// callback, and showing it posts the opening events, runs the presenter and posts the closing
// ones. A banner keeps its own load, visibility and payment flags under its own mutex, and pays
// once per load when it is both loaded and shown. Queued tasks hold ads and views weakly, so the
// app must keep them alive to receive events. Initialisation only sets a flag that can be queried;
// loads do not check it.
struct AdsState {
    std::mutex mu;
    bool initialized = false, iosPause = false;
    double initLatency = 0.3;
    long nextGen = 0;
    UnitTable units;
    std::mutex viewsMu;
    std::vector<std::weak_ptr<BannerView>> views;  // every view made, for the screen to draw
    Worker worker{"Google Mobile Ads"};
};
AdsState& St() { static AdsState s; return s; }

// Converts revenue to whole millionths of the currency unit: 0.0125 becomes 12500. Rounding,
// rather than truncating, keeps a floating-point product just under a whole number from losing
// one.
AdValue ValueOf(const UnitSettings& us) {
    AdValue v;
    v.Value = (int64_t)std::llround(us.revenue * 1e6);
    v.CurrencyCode = us.currency;
    return v;
}

// Passes engine pause changes on to the worker, so app state handlers run on the ad thread and not
// on the thread that called OnPause.
class AppStateSystem : public engine::System {
public:
    void OnPause(bool paused) override {
        AppState s = paused ? AppState::Background : AppState::Foreground;
        St().worker.Post([s] { AppStateEventNotifier::AppStateChanged.Raise(s); });
    }
};

// Decides a load after the unit's latency and hands the made ad (or the error) to done.
template <typename Ad, typename Make>
void LoadFullScreen(const std::string& unit, typename Ad::LoadCallback done, Make make) {
    // Only the latency is used from this read. The ad's value comes from the settings TakeLoad
    // reports when the delay ends.
    UnitSettings us = St().units.Get(unit);
    St().worker.PostAfter(us.latencySeconds, [unit, done = std::move(done), make] {
        int code = 0;
        std::string msg;
        UnitSettings used;
        // An empty unit skips TakeLoad, so it uses up nothing in the table, and it gets its own
        // error on the next line.
        bool ok = !unit.empty() && St().units.TakeLoad(unit, MobileAds::kNoFill, code, msg, used);
        if (unit.empty()) code = 1, msg = "Invalid ad unit";
        if (!done) return;
        // The callback gets either an ad or an error, not both. The ad is owned by the shared
        // pointer passed here, so it is destroyed after the callback unless the app keeps a copy.
        if (ok) done(make(unit, ValueOf(used)), std::nullopt);
        else done(nullptr, LoadAdError{code, msg});
    });
}

}  // namespace

const char* ToString(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Without a current engine context nothing is attached, and app state changes are not
    // forwarded until Attach is called with one.
    if (auto* c = engine::Context::current()) AppStateEventNotifier::Attach(*c);
    double latency;
    {
        std::lock_guard<std::mutex> g(St().mu);
        latency = St().initLatency;
    }
    St().worker.PostAfter(latency, [cb = std::move(onComplete)] {
        {
            std::lock_guard<std::mutex> g(St().mu);
            St().initialized = true;
        }
        // Called after the flag is set and the lock released, so the callback can query
        // IsInitialized without deadlock and sees true.
        if (cb) cb(InitializationStatus{});
    });
}
bool MobileAds::IsInitialized() { std::lock_guard<std::mutex> g(St().mu); return St().initialized; }
void MobileAds::SetiOSAppPauseOnBackground(bool on) { std::lock_guard<std::mutex> g(St().mu); St().iosPause = on; }
bool MobileAds::iOSAppPauseOnBackground() { std::lock_guard<std::mutex> g(St().mu); return St().iosPause; }
UnitTable& MobileAds::Units() { return St().units; }
void MobileAds::SetInitLatency(double s) { std::lock_guard<std::mutex> g(St().mu); St().initLatency = s; }
Worker& MobileAds::worker() { return St().worker; }
void MobileAds::Reset() {
    St().worker.Stop();
    {
        std::lock_guard<std::mutex> g(St().mu);
        St().initialized = St().iosPause = false;
        St().initLatency = 0.3;
    }
    St().units.Clear();
    {
        std::lock_guard<std::mutex> g(St().viewsMu);
        // The list holds weak pointers, so this destroys no view; live ones merely stop being
        // reported by ShownViews. The load counter is not reset, so a number held by an older load
        // is not handed out again.
        St().views.clear();
    }
    AppStateEventNotifier::AppStateChanged.Clear();
}

void AppStateEventNotifier::Attach(engine::Context& ctx) { ctx.GetSystem<AppStateSystem>(); }

// ---- banner views ----
BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : unit_(std::move(unit)), size_(size), position_(position) {}
BannerView::~BannerView() = default;

// The caller owns the view and the list only observes it. Expired entries are dropped at each
// creation, which keeps the list from growing as views come and go.
std::shared_ptr<BannerView> BannerView::Create(const std::string& unit, AdSize size, AdPosition position) {
    auto v = std::shared_ptr<BannerView>(new BannerView(unit, size, position));
    std::lock_guard<std::mutex> g(St().viewsMu);
    std::erase_if(St().views, [](auto& w) { return w.expired(); });
    St().views.push_back(v);
    return v;
}

std::vector<ShownView> MobileAds::ShownViews() {
    // Strong pointers are gathered under the list lock and examined after it is released. This
    // keeps each view alive while it is read and avoids holding the list lock while taking a
    // view's own.
    std::vector<std::shared_ptr<BannerView>> live;
    {
        std::lock_guard<std::mutex> g(St().viewsMu);
        for (auto& w : St().views)
            if (auto v = w.lock()) live.push_back(std::move(v));
    }
    std::vector<ShownView> out;
    for (auto& v : live) {
        if (!v->visible()) continue;
        ShownView s;
        s.format = v->size() == AdSize::MediumRectangle() ? ShownView::Format::Mrec : ShownView::Format::Banner;
        switch (v->position()) {
            case AdPosition::Top:
            case AdPosition::TopLeft:
            case AdPosition::TopRight: s.place = ShownView::Place::Top; break;
            case AdPosition::Center: s.place = ShownView::Place::Center; break;
            // Bottom positions, and others not named above, are reported as the bottom.
            default: s.place = ShownView::Place::Bottom;
        }
        s.network = "AdMob";
        s.unit = v->GetAdUnitID();
        out.push_back(std::move(s));
    }
    return out;
}

void BannerView::LoadAd(const AdRequest&) {
    long gen;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (destroyed_) return;
        // Each load gets a new number that marks it as the view's latest. Clearing loaded_ takes a
        // shown banner off screen until the new load succeeds, while visible_ is kept, so it
        // returns without another Show.
        gen = gen_ = ++St().nextGen;
        loaded_ = paid_ = false;
    }
    std::weak_ptr<BannerView> weak = shared_from_this();
    UnitSettings us = St().units.Get(unit_);
    St().worker.PostAfter(us.latencySeconds, [weak, gen] {
        auto self = weak.lock();
        if (!self) return;
        int code = 0;
        std::string msg;
        UnitSettings used;
        bool ok = !self->unit_.empty() && St().units.TakeLoad(self->unit_, MobileAds::kNoFill, code, msg, used);
        if (self->unit_.empty()) code = 1, msg = "Invalid ad unit";
        bool payNow = false;
        AdValue value;
        {
            std::lock_guard<std::mutex> g(self->mu_);
            // Drops a load that was overtaken or whose view was destroyed. If loads 1 and 2
            // overlap, load 1 finds gen_ at 2 and ends without an event, though its result has
            // already been taken from the table.
            if (self->destroyed_ || self->gen_ != gen) return;
            self->loaded_ = ok;
            if (ok) {
                self->value_ = value = ValueOf(used);
                // A banner already shown pays as soon as it loads; a hidden one leaves paid_ false
                // for Show to settle. Setting paid_ under the lock keeps the two paths from both
                // paying for one load.
                payNow = self->visible_ && !self->paid_;
                if (payNow) self->paid_ = true;
            }
        }
        if (ok) self->OnBannerAdLoaded.Raise();
        else self->OnBannerAdLoadFailed.Raise(LoadAdError{code, msg});
        if (payNow) self->OnAdPaid.Raise(value);
    });
}

void BannerView::Show() {
    AdValue value;
    bool payNow = false;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (destroyed_) return;
        visible_ = true;
        // Pays for a load that finished while hidden. With revenue 0.002, the first Show posts a
        // value of 2000; Hide and Show again post nothing, because paid_ stays set until the next
        // LoadAd.
        if (loaded_ && !paid_) paid_ = payNow = true, value = value_;
    }
    if (!payNow) return;
    std::weak_ptr<BannerView> weak = shared_from_this();
    St().worker.Post([weak, value] {
        // Checked again because the view may have been released or destroyed after the task was
        // queued.
        if (auto self = weak.lock(); self && !self->destroyed()) self->OnAdPaid.Raise(value);
    });
}
void BannerView::Hide() { std::lock_guard<std::mutex> g(mu_); visible_ = false; }
// Final: later LoadAd and Show calls return silently, and a pending load is dropped when its delay
// ends. Handlers are removed after the lock is released.
void BannerView::Destroy() {
    {
        std::lock_guard<std::mutex> g(mu_);
        destroyed_ = true;
        visible_ = loaded_ = false;
    }
    ClearEvents();
}
void BannerView::ClearEvents() {
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnAdPaid.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
}
bool BannerView::visible() const { std::lock_guard<std::mutex> g(mu_); return visible_ && loaded_ && !destroyed_; }
bool BannerView::loaded() const { std::lock_guard<std::mutex> g(mu_); return loaded_; }
bool BannerView::destroyed() const { std::lock_guard<std::mutex> g(mu_); return destroyed_; }
void BannerView::SimulateOverlayOpened() {
    std::weak_ptr<BannerView> weak = shared_from_this();
    St().worker.Post([weak] {
        if (auto self = weak.lock(); self && !self->destroyed()) self->OnAdFullScreenContentOpened.Raise();
    });
}

// ---- full-screen ads ----
bool FullScreenAd::CanShowAd() const { std::lock_guard<std::mutex> g(mu_); return !shown_ && !destroyed_; }

// Stops further shows and detaches the handlers, but does not close an ad on screen. A reward
// callback already given to the presenter can still run.
void FullScreenAd::Destroy() {
    {
        std::lock_guard<std::mutex> g(mu_);
        destroyed_ = true;
    }
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdFullScreenContentFailed.Clear();
}

void FullScreenAd::ShowAs(int kindIndex, std::function<void(const Reward&)> onReward) {
    std::weak_ptr<FullScreenAd> weak = shared_from_this();
    if (!CanShowAd()) {
        St().worker.Post([weak] {
            if (auto self = weak.lock()) self->OnAdFullScreenContentFailed.Raise(AdError{MobileAds::kInternal, "The ad cannot be shown"});
        });
        return;
    }
    {
        std::lock_guard<std::mutex> g(mu_);
        // Never cleared again, so an ad object can be shown once; a second attempt raises the
        // failed event, and the app must load a new ad.
        shown_ = true;
    }
    AdValue value = value_;
    St().worker.Post([weak, value] {
        if (auto self = weak.lock()) {
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            self->OnAdPaid.Raise(value);
        }
    });
    AdKind kind = (AdKind)kindIndex;
    Presenter::Current().Show(kind, Presenter::Countdown(kind), [weak, kind, onReward](bool completed) {
        St().worker.Post([weak, kind, onReward, completed] {
            // The reward comes before the closed event and needs only a completed rewarded show.
            // It does not depend on the ad object still existing, unlike the closed event.
            if (kind == AdKind::Rewarded && completed && onReward) onReward(Reward{});
            if (auto self = weak.lock()) self->OnAdFullScreenContentClosed.Raise();
        });
    });
}

void InterstitialAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    LoadFullScreen<InterstitialAd>(unit, std::move(done),
                                   [](const std::string& u, AdValue v) { return std::make_shared<InterstitialAd>(u, v); });
}
void InterstitialAd::Show() { ShowAs((int)AdKind::Interstitial, nullptr); }

void RewardedAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    LoadFullScreen<RewardedAd>(unit, std::move(done),
                               [](const std::string& u, AdValue v) { return std::make_shared<RewardedAd>(u, v); });
}
void RewardedAd::Show(std::function<void(const Reward&)> onReward) { ShowAs((int)AdKind::Rewarded, std::move(onReward)); }

void AppOpenAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    // The load time comes from the engine's clock on the calling thread, plus the latency.
    auto loaded = WallNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(St().units.Get(unit).latencySeconds));
    LoadFullScreen<AppOpenAd>(unit, std::move(done), [loaded](const std::string& u, AdValue v) {
        return std::make_shared<AppOpenAd>(u, v, loaded);
    });
}
// An app open ad also expires: at exactly loadTime_ plus kLifetime it can no longer be shown. A
// load called at 10:00:00 with 0.5 s latency counts its lifetime from 10:00:00.5.
bool AppOpenAd::CanShowAd() const { return FullScreenAd::CanShowAd() && WallNow() < loadTime_ + kLifetime; }
void AppOpenAd::Show() { ShowAs((int)AdKind::AppOpen, nullptr); }

}  // namespace sdk
