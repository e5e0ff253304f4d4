// Ads service: the boot timeline, the MAX banner and MREC, and the show entry points with their AdMob fallbacks.
#include "services/ads_manager.h"
#include "services/notice.h"

#include <exception>

#include "platform/sdk/analytics.h"
#include "platform/store/prefs.h"
#include "services/admob.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/ad_revenue.h"
#include "services/firebase_manager.h"
#include "services/services_settings.h"
#include "services/thread_dispatcher.h"

using engine::Debug;
using sdk::Max;
using namespace Monetization::Runtime::Ads;

// Starts the services on a fixed timeline, runs the MAX banner and MREC, and gives the game one
// entry point each for interstitial and rewarded ads. Boot starts remote configuration, AdMob, MAX
// and analytics in turn; MAX's answer then starts a second coroutine that sets up its formats one
// by one. isMaxInitialized gates the MAX view calls and the rewarded entry, while the stored
// MaxAdStop switch keeps MAX from starting. Banner results decide which network holds the banner
// slot: a MAX load hides AdMob's banner and a MAX failure brings it back.
engine::Ref<AdsManager> AdsManager::instance;
std::string AdsManager::InterstitialAdUnitId;
std::string AdsManager::RewardedAdUnitId;

namespace {
bool MaxStopped() { return engine::Prefs::GetInt("MaxAdStop", 0) == 1; }

template <typename F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Log(std::string("AdsManager: ") + what + " failed: " + e.what());
    } catch (...) {
        Debug::Log(std::string("AdsManager: ") + what + " failed");
    }
}
// Marks the coming pause as caused by an ad, so the return from it doesn't trigger an app-open ad.
// Without an Admob instance there is no flag to set.
void PausedForAd() {
    if (auto a = Admob::_instance.get()) a->isPausedDuetoAd = true;
}
}  // namespace

void AdsManager::Rewarded::operator()() const {
    if (!fn_) return;
    // A callback made with a null owner is dropped as well: hasOwner_ is true but there is no
    // alive flag to read. One made without an owner skips this test.
    if (hasOwner_ && !(owner_ && *owner_)) {
        Debug::Log("Reward dropped: the object that asked for it is gone");
        return;
    }
    fn_();
}

AdsManager::AdsManager()
    : applovinInter(std::make_unique<ApplovinInterstitial>()), applovinRewarded(std::make_unique<ApplovinRewarded>()) {
    const auto& s = ServicesSettings::current();
    maxSdkKey = s.maxSdkKey;
    InterstitialAdUnitId_Android = s.maxInterstitialUnit;
    RewardedAdUnitId_Android = s.maxRewardedUnit;
    BannerAdUnitId = s.maxBannerUnit;
    MRecAdUnitId = s.maxMrecUnit;
}

AdsManager::~AdsManager() = default;

// The first copy survives scene loads; a later one destroys its object and returns before it can
// start a second boot. Boot waits for the end of the frame before its first step, so the
// dispatcher is initialized by then.
void AdsManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    StartCoroutine(Boot());
    ThreadDispatcher::Initialize();
}

engine::Routine AdsManager::Boot() {
    co_await engine::EndOfFrame();
    co_await engine::Wait(1);
    if (auto f = refer.firebaseManager.get()) f->OnFireBase();
    else Debug::Log("AdsManager: no FirebaseManager set, remote configuration skipped");
    co_await engine::Wait(1);
    if (auto a = refer.admob.get()) a->InitializeAdmob();
    else Debug::Log("AdsManager: no Admob set, AdMob skipped");
    co_await engine::Wait(2.5f);
    InitializeMax();
    co_await engine::Wait(1.5f);
    Guarded("GameAnalytics start", [] { sdk::GameAnalytics::Initialize(); });
    co_await engine::Wait(2);
    StartCoroutine(WaitForMaxThenSubscribeILRD());
    Debug::Log("INITIALIZED");
}

void AdsManager::InitializeMax() {
    if (MaxStopped()) return;
    // The static ids stay empty until here, and stay so on a phone with MAX switched off.
    // LoadMaxAdsSequentially reads them later.
    InterstitialAdUnitId = InterstitialAdUnitId_Android;
    RewardedAdUnitId = RewardedAdUnitId_Android;
    Guarded("MAX start", [&] {
        Max::SetSdkKey(maxSdkKey);  // MAX's build setting; the app id argument is not passed on
        appLovin_ = std::make_unique<AdNetworkAppLovin>();
        appLovin_->Initialize(maxSdkKey, [this] { InitializeAds(); }, this);
    });
}

// Goes through the queue with a Ref instead of a bare this, so a manager destroyed in the meantime
// is skipped.
void AdsManager::InitializeAds() {
    // Runs inside a dispatcher drain, so this runs in the same drain.
    ThreadDispatcher::Enqueue([r = engine::Ref<AdsManager>(this)] {
        if (r) r->StartCoroutine(r->LoadMaxAdsSequentially());
    });
}

engine::Routine AdsManager::LoadMaxAdsSequentially() {
    // Set before any format is created, because ShowBanner returns early without it and the
    // banner's load may come at once.
    isMaxInitialized = true;
    InitializeBannerAds();
    co_await engine::Wait(0.5f);
    InitializeMRecAds();
    co_await engine::Wait(0.5f);
    // The formats start 0.5 s apart: banner at 0 s, MREC at 0.5 s, interstitial at 1 s, rewarded
    // at 1.5 s. Each is guarded separately, so a failure in one doesn't stop the next.
    Guarded("MAX interstitial start", [&] { applovinInter->Initialize(InterstitialAdUnitId); });
    co_await engine::Wait(0.5f);
    Guarded("MAX rewarded start", [&] { applovinRewarded->Initialize(RewardedAdUnitId); });
}

void AdsManager::InitializeBannerAds() {
    if (MaxStopped()) return;
    Guarded("MAX banner start", [&] {
        // Subscribed before the create: its load answers on the SDK's thread and may come at once.
        auto mine = [this](const std::string& u) { return u == BannerAdUnitId; };
        bannerSubs_.On(Max::Banner::OnAdLoadedEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo&) {
            if (mine(u)) OnBannerAdLoadedEvent();
        });
        bannerSubs_.On(Max::Banner::OnAdLoadFailedEvent, [this, mine](const std::string& u, const sdk::MaxErrorInfo&) {
            if (mine(u)) OnBannerAdLoadFailedEvent();
        });
        bannerSubs_.On(Max::Banner::OnAdRevenuePaidEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
            if (mine(u)) AdRevenuePaidEvent(u, i);
        });
        Max::CreateBanner(BannerAdUnitId, bannerPosition);
        // Alpha 0 makes the strip behind the banner transparent.
        Max::SetBannerBackgroundColor(BannerAdUnitId, engine::Color(0, 0, 0, 0));
    });
}

void AdsManager::InitializeMRecAds() {
    if (MaxStopped()) return;
    Guarded("MAX MREC start", [&] {
        // Removes an MREC left from an earlier start before a new one is created under the same
        // id.
        Max::DestroyMRec(MRecAdUnitId);
        auto mine = [this](const std::string& u) { return u == MRecAdUnitId; };
        mrecSubs_.On(Max::MRec::OnAdRevenuePaidEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo& i) {
            if (mine(u)) AdRevenuePaidEvent(u, i);
        });
        mrecSubs_.On(Max::MRec::OnAdLoadedEvent, [this, mine](const std::string& u, const sdk::MaxAdInfo&) {
            if (mine(u)) OnMRecAdLoadedEvent();
        });
        mrecSubs_.On(Max::MRec::OnAdLoadFailedEvent, [this, mine](const std::string& u, const sdk::MaxErrorInfo&) {
            if (mine(u)) OnMRecAdFailedEvent();
        });
        Max::CreateMRec(MRecAdUnitId, sdk::MaxAdViewPosition::TopCenter);  // after subscribing, as the banner
    });
}

void AdsManager::OnBannerAdLoadedEvent() {
    // Means loaded, not visible: HideBanner leaves it true. Admob::bannerShow relies on that to
    // bring back the MAX banner after an app-open ad.
    isBannerShowing = true;
    if (auto a = Admob::_instance.get()) a->bannerHide();
    StartCoroutine(ShowBannerDelayed());
}

// Puts the show off to the next frame, after the load handler has finished and the AdMob banner is
// hidden.
engine::Routine AdsManager::ShowBannerDelayed() {
    co_await engine::NextFrame();
    ShowBanner();
}

void AdsManager::OnBannerAdLoadFailedEvent() {
    // Must be cleared before bannerShow, which would otherwise choose the MAX banner again.
    isBannerShowing = false;
    if (auto a = Admob::_instance.get()) a->bannerShow();
}

// As with the banner, the flag follows the load result; showing or hiding the MREC doesn't change
// it.
void AdsManager::OnMRecAdLoadedEvent() { isMrecShowing = true; }
void AdsManager::OnMRecAdFailedEvent() { isMrecShowing = false; }

// MAX answers at an unknown time, so this polls instead of assuming it is ready. Started at 8 s,
// it gives up at about 18 s with a warning.
engine::Routine AdsManager::WaitForMaxThenSubscribeILRD() {
    if (MaxStopped()) co_return;
    // At once, then every 0.5 s up to 10 s: 21 tests at most.
    for (int i = 0; i <= 20; ++i) {
        if (isMaxInitialized) {
            Guarded("revenue subscription", [] { sdk::GameAnalytics::SubscribeMaxImpressions(); });
            Debug::Log("ILRD subscribed");
            co_return;
        }
        // No wait after the last test, since no further test would follow it.
        if (i < 20) co_await engine::Wait(0.5f);
    }
    Debug::LogWarning("Max never initialized \u2014 ILRD not subscribed");
}

// ---- entry points ----

void AdsManager::ShowInterstitial() {
    Debug::Log("AdsManager.ShowInterstitial");
    Guarded("interstitial", [&] {
        // AdMob steps in only when MAX is switched off, not when MAX merely has no ad ready.
        if (MaxStopped()) {
            CallAdmob();
            return;
        }
        // Raised before the show, so the flag is already set when the ad takes over the screen.
        PausedForAd();
        applovinInter->ShowInterstitial("GameFlow");
    });
}

void AdsManager::ShowRewardedAd() {
    Debug::Log("AdsManager.ShowRewardedAd");
    // Before MAX has answered, the player gets a notice instead of silence: ads off if both
    // networks are switched off, otherwise no ad available.
    if (!isMaxInitialized) {
        // A phone without MAX and without AdMob has no ad to offer at all.
        Notice::Show(MaxStopped() && engine::Prefs::GetInt("AdsStop", 0) == 1 ? kAdsOff : kNoRewardedAd);
        return;
    }
    Guarded("rewarded", [&] {
        if (MaxStopped()) {
            callRewardAdmob();
            return;
        }
        if (!applovinRewarded->HasRewarded(false)) Notice::Show(kNoRewardedAd);  // the show below fails and reloads
        PausedForAd();
        applovinRewarded->ShowRewarded(EventsManager::Placement);
    });
}

// Shows an AdMob interstitial if one is ready. If not, this break passes without an ad and a load
// is requested for a later one.
void AdsManager::CallAdmob() {
    auto a = Admob::_instance.get();
    if (!a) {
        Debug::Log("AdsManager: no Admob, interstitial skipped");
        return;
    }
    Guarded("AdMob interstitial", [&] {
        if (a->HasAdmobInterstialAvaible()) {
            a->isPausedDuetoAd = true;
            a->ShowInterstialAd();
        } else {
            a->RequestInterstitial();
        }
    });
}

// The reward comes back through _rewarded, which Admob calls shortly after it is earned. With no
// ad ready, a load is requested and the callback isn't run.
void AdsManager::callRewardAdmob() {
    auto a = Admob::_instance.get();
    if (!a) {
        Debug::Log("AdsManager: no Admob, rewarded ad skipped");
        return;
    }
    Guarded("AdMob rewarded", [&] {
        if (a->HasRewardedAvaiable()) {
            a->isPausedDuetoAd = true;
            a->ShowRewardAd();
        } else {
            a->RequesRewardAd();
        }
    });
}

// Like the other three view calls, does nothing until MAX has started, so callers needn't check
// first.
void AdsManager::ShowBanner() {
    if (MaxStopped() || !isMaxInitialized) return;
    Guarded("banner show", [&] { Max::ShowBanner(BannerAdUnitId); });
}
void AdsManager::HideBanner() {
    if (MaxStopped() || !isMaxInitialized) return;
    Guarded("banner hide", [&] { Max::HideBanner(BannerAdUnitId); });
}
void AdsManager::ShowMRECBanner() {
    if (MaxStopped() || !isMaxInitialized) return;
    Guarded("MREC show", [&] { Max::ShowMRec(MRecAdUnitId); });
}
void AdsManager::HideMRECBanner() {
    if (MaxStopped() || !isMaxInitialized) return;
    Guarded("MREC hide", [&] { Max::HideMRec(MRecAdUnitId); });
}

// Shared by the banner and MREC handlers. Each paid impression goes to two places: the revenue
// reports and the events manager.
void AdsManager::AdRevenuePaidEvent(const std::string& adUnitId, const sdk::MaxAdInfo& adInfo) {
    AdRevenue::ReportMax(adUnitId, adInfo);
    EventsManager::OnAdRevenueMaxEvent(adUnitId, adInfo);
}

// Clears the static state only; members such as isMaxInitialized last as long as their object.
void AdsManager::ResetForTests() {
    instance = nullptr;
    InterstitialAdUnitId.clear();
    RewardedAdUnitId.clear();
    AdNetworkAppLovin::MeticaSDK.reset();
}
