// AdMob: start-up and its sequential loader, banner, interstitial, rewarded, app-open and the foreground rule.
#include "services/admob.h"
#include "services/notice.h"

#include <exception>

#include "platform/store/prefs.h"
#include "services/ad_revenue.h"
#include "services/ads_manager.h"
#include "services/am_analytics.h"
#include "services/big_banner.h"
#include "services/events_manager.h"
#include "services/services_settings.h"

using engine::Debug;
using engine::Prefs;

// Loads, shows and reloads the AdMob formats, and decides on each return to the foreground whether
// an app-open ad may appear. Once start-up completes, a coroutine requests the formats half a
// second apart; after that each ad's closed event asks for its successor. Load results go through
// ThreadDispatcher and test an alive flag before touching the component, since a load can outlast
// it. Paid events end in AdRevenue::ReportAdmob. The two components share isPausedDuetoAd, which
// stops an app-open ad from following another full-screen ad, and the banner methods defer to
// AdsManager when its MAX banner has loaded.
engine::Ref<Admob> Admob::_instance;
std::shared_ptr<sdk::BannerView> Admob::bannerView;
std::shared_ptr<sdk::InterstitialAd> Admob::interstitial;
std::shared_ptr<sdk::RewardedAd> Admob::rewardedAd;
engine::Ref<AppOpen_Code> AppOpen_Code::instance;
bool AppOpen_Code::isForPermission = false;
PermissionType AppOpen_Code::_permission = PermissionType::_camer;

namespace {
// A missing key reads as 0, so AdMob runs until AdsStop is stored as 1. The switch is read afresh
// at each call, so a change takes effect without a restart.
bool AdsStopped() { return Prefs::GetInt("AdsStop", 0) == 1; }

// Keeps an exception from an SDK call inside this component: it is logged and the caller carries
// on. Only the synchronous part of fn is covered; a callback registered inside it runs later,
// outside this try.
template <typename F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Log(std::string("Admob: ") + what + " failed: " + e.what());
    } catch (...) {
        Debug::Log(std::string("Admob: ") + what + " failed");
    }
}
}  // namespace

// Copies the unit ids once, at construction. Test and production ids are both kept, and Unit picks
// between them at request time, so isTestIdOn may still change before a load.
Admob::Admob() {
    const auto& s = ServicesSettings::current();
    isTestIdOn = s.admobUseTestUnits;
    test_bannerID = s.admobTestBannerUnit;
    test_interstitialID = s.admobTestInterstitialUnit;
    test_rewardID = s.admobTestRewardedUnit;
    bannerID = s.admobBannerUnit;
    interstitialID = s.admobInterstitialUnit;
    rewardID = s.admobRewardedUnit;
}

void Admob::Awake() {
    // A later copy leaves the first instance in place and is not destroyed here.
    if (!_instance) _instance = this;
    _appOpen = GetComponent<AppOpen_Code>();
}

void Admob::InitializeAdmob() {
    if (AdsStopped()) return;
    Guarded("start", [&] {
        sdk::MobileAds::SetiOSAppPauseOnBackground(true);
        // The start-up answer may arrive after this component is gone. The flag is captured by
        // value and tested before this is used.
        auto alive = subs_.alive();
        sdk::MobileAds::Initialize([this, alive](const sdk::InitializationStatus&) {
            ThreadDispatcher::Enqueue([this, alive] {
                if (*alive) StartCoroutine(LoadAdsSequentially());
            });
        });
        // Subscribed without waiting for Initialize to answer. A foreground event before the first
        // app-open load finds no ad and shows none.
        subs_.On(sdk::AppStateEventNotifier::AppStateChanged, [this](sdk::AppState s) { OnAppStateChanged(s); });
    });
}

// Spreads the requests out so they don't all start in one frame: banner at 0 s, interstitial at
// 0.5 s, app-open at 1 s, medium rectangle at 1.5 s, rewarded at 2 s. A missing component skips
// its own step only; the waits and later steps still run.
engine::Routine Admob::LoadAdsSequentially() {
    RequestBanner();
    co_await engine::Wait(0.5f);
    RequestInterstitial();
    co_await engine::Wait(0.5f);
    if (auto a = _appOpen.get()) a->CallingAppOpen();
    else Debug::Log("Admob: no AppOpen_Code beside it, app-open ad skipped");
    co_await engine::Wait(0.5f);
    if (auto b = _bigBan.get()) b->toSenRquest();
    else Debug::Log("Admob: no BigBanner set, medium rectangle not requested");
    co_await engine::Wait(0.5f);
    RequesRewardAd();
}

// ---- banner ----

void Admob::RequestBanner() {
    if (AdsStopped()) return;
    Guarded("banner request", [&] {
        // The old view is destroyed before its replacement is created, so two banners never share
        // the position.
        if (bannerView) bannerView->Destroy();
        bannerView = sdk::BannerView::Create(Unit(test_bannerID, bannerID), sdk::AdSize::Banner(), adPosition);
        auto alive = subs_.alive();
        // A successful load ends the run of failures, so the next failure counts from 1 again.
        SubscribeOnMain(bannerView->OnBannerAdLoaded, alive, [this] { bannerRetryAttempt = 0; });
        SubscribeOnMain(bannerView->OnBannerAdLoadFailed, alive, [this](const sdk::LoadAdError&) {
            // Not at once: an unfilled unit would otherwise spin in a request loop.
            ++bannerRetryAttempt;
            // The attempt number is passed on to set the retry. The flag is tested again when the
            // retry fires, because the component can go away during the wait.
            ScheduleAdRetry(bannerRetryAttempt, [this, alive = subs_.alive()] {
                if (*alive) RequestBanner();
            });
        });
        SubscribeOnMain(bannerView->OnAdPaid, alive, [this](const sdk::AdValue& v) {
            paidEvent(v, AdmobImpressionData{bannerID, "Banner"});
        });
        bannerView->LoadAd(sdk::AdRequest{});
    });
    // Runs while the load is still pending. It settles at once which network's banner has the
    // slot, so a new AdMob view is hidden when the MAX one has loaded.
    bannerShow();
}

// MAX has priority: when its banner has loaded, that one is shown and the AdMob view hidden.
// Otherwise the AdMob view is shown, or requested if there is none, as after DestroyBanner.
void Admob::bannerShow() {
    if (AdsStopped()) return;
    Guarded("banner show", [&] {
        auto ads = AdsManager::instance.get();
        if (ads && ads->isBannerShowing) {
            ads->ShowBanner();
            if (bannerView) bannerView->Hide();
        } else if (bannerView) {
            bannerView->Show();
        } else {
            RequestBanner();
        }
    });
}

// Hides the view but keeps it, so bannerShow can bring it back without a new load.
void Admob::bannerHide() {
    if (AdsStopped() || !bannerView) return;
    Guarded("banner hide", [&] { bannerView->Hide(); });
}

void Admob::DestroyBanner() {
    if (AdsStopped() || !bannerView) return;
    Guarded("banner destroy", [&] {
        bannerView->Destroy();
        // Clearing the pointer is what makes a later bannerShow request a new banner instead of
        // showing a destroyed one.
        bannerView.reset();
    });
}

// ---- interstitial ----

void Admob::RequestInterstitial() {
    if (AdsStopped()) return;
    Guarded("interstitial request", [&] {
        if (interstitial) interstitial->Destroy();
        // Cleared before the load starts, so availability checks answer false until the new ad has
        // arrived.
        interstitial.reset();
        auto alive = subs_.alive();
        sdk::InterstitialAd::Load(
            Unit(test_interstitialID, interstitialID), sdk::AdRequest{},
            [this, alive](std::shared_ptr<sdk::InterstitialAd> ad, const std::optional<sdk::LoadAdError>& error) {
                if (error || !ad) return;  // no retry until the next request
                // The shared ad pointer and its event subscriptions are set from the dispatcher's
                // queue, not in the SDK's callback. The queued copy of ad keeps it alive until
                // then.
                ThreadDispatcher::Enqueue([this, alive, ad] {
                    if (!*alive) return;
                    interstitial = ad;
                    SubscribeOnMain(ad->OnAdPaid, alive, [this](const sdk::AdValue& v) {
                        paidEvent(v, AdmobImpressionData{interstitialID, "Interstitial"});
                    });
                    // Closing the ad is what counts as a view: both counters go up here, not at
                    // Show. The next ad is requested at once, to be ready for the next break.
                    SubscribeOnMain(ad->OnAdFullScreenContentClosed, alive, [this] {
                        ++EventsManager::interstitialCount;
                        ++EventsManager::interstitialCount_perLvl;
                        RequestInterstitial();
                        if (auto am = AMAnalytics::inst.get()) am->ReportEvent("Ads", "Inter", "Admob");
                    });
                });
            });
    });
}

// Not a pure query: with no showable ad it also starts a load, so a later call may succeed.
bool Admob::HasAdmobInterstialAvaible() {
    if (AdsStopped()) return false;
    if (!interstitial || !interstitial->CanShowAd()) {
        RequestInterstitial();
        return false;
    }
    return true;
}

// Tests only that an ad is held, not that it can still be shown. Call HasAdmobInterstialAvaible
// first, as AdsManager::CallAdmob does.
void Admob::ShowInterstialAd() {
    if (AdsStopped() || !interstitial) return;
    Guarded("interstitial show", [&] {
        interstitial->Show();
        // Closing this ad can bring a foreground event. The flag makes ShowAppOpenAdIfAvailable
        // skip that one.
        isPausedDuetoAd = true;
    });
}

// ---- rewarded ----

void Admob::RequesRewardAd() {
    if (AdsStopped()) return;
    Guarded("rewarded request", [&] {
        if (rewardedAd) rewardedAd->Destroy();
        // An ad that was already shown must not be offered again, so the pointer is emptied before
        // the new load.
        rewardedAd.reset();
        auto alive = subs_.alive();
        sdk::RewardedAd::Load(
            Unit(test_rewardID, rewardID), sdk::AdRequest{},
            [this, alive](std::shared_ptr<sdk::RewardedAd> ad, const std::optional<sdk::LoadAdError>& error) {
                if (error || !ad) return;
                ThreadDispatcher::Enqueue([this, alive, ad] {
                    if (!*alive) return;
                    rewardedAd = ad;
                    SubscribeOnMain(ad->OnAdPaid, alive, [this](const sdk::AdValue& v) {
                        paidEvent(v, AdmobImpressionData{rewardID, "Rewarded"});
                    });
                    // Reloads whenever the ad closes, whether or not a reward was earned.
                    SubscribeOnMain(ad->OnAdFullScreenContentClosed, alive, [this] { RequesRewardAd(); });
                });
            });
    });
}

// Like the interstitial check, it starts a load when it has to answer false.
bool Admob::HasRewardedAvaiable() {
    if (AdsStopped()) return false;
    if (!rewardedAd || !rewardedAd->CanShowAd()) {
        RequesRewardAd();
        return false;
    }
    return true;
}

void Admob::ShowRewardAd() {
    Debug::Log("Admob.ShowRewardAd");
    if (AdsStopped()) {
        Notice::Show(kAdsOff);
        return;
    }
    Guarded("rewarded show", [&] {
        // Checked again here although AdsManager tests first, because this method is public and
        // the ad can lapse between the two calls.
        if (!rewardedAd || !rewardedAd->CanShowAd()) {
            Notice::Show(kNoRewardedAd);
            RequesRewardAd();  // nothing shows and no reward this time
            return;
        }
        auto alive = subs_.alive();
        // Runs only when the reward is earned. An ad closed early leaves the counters and the
        // reward callback untouched.
        rewardedAd->Show([this, alive](const sdk::Reward&) {
            ThreadDispatcher::Enqueue([this, alive] {
                if (!*alive) return;
                ++EventsManager::RewardedCount_perLvl;
                ++EventsManager::RewardedCount;
                // The reward is given 0.2 s after it is earned, and _rewarded is looked up at that
                // moment. It must therefore stay set until then; replacing it earlier changes what
                // is called.
                Invoke("giveReward", 0.2f, [] {
                    if (auto ads = AdsManager::instance.get()) ads->_rewarded();
                    else Debug::Log("Admob: no AdsManager, reward dropped");
                });
                // Fires before the reward, at 0.1 s against 0.2 s, so the next load doesn't wait
                // for the game's reward code.
                Invoke("DelayRequest", 0.1f, [this] {
                    if (!AdsStopped()) RequesRewardAd();
                });
            });
        });
        isPausedDuetoAd = true;
    });
}

void Admob::OnAppStateChanged(sdk::AppState state) {
    Debug::Log(std::string("App state changed: ") + sdk::ToString(state));
    // Going to the background is logged and otherwise ignored; only a return can show an ad.
    if (state != sdk::AppState::Foreground) return;
    if (auto a = _appOpen.get()) a->ShowAppOpenAdIfAvailable();
}

void Admob::paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data) {
    Debug::Log("Received paid event. (currency: " + adValue.CurrencyCode + ", value: " + std::to_string(adValue.Value));
    AdRevenue::ReportAdmob(adValue, data);
}

// Drops the shared pointers without calling Destroy on the ads. The permission state is put back
// too, as statics would otherwise carry over from one test to the next.
void Admob::ResetForTests() {
    _instance = nullptr;
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    AppOpen_Code::instance = nullptr;
    AppOpen_Code::isForPermission = false;
    AppOpen_Code::_permission = PermissionType::_camer;
}

// ---- app-open ----

AppOpen_Code::AppOpen_Code() { AppOpenId = ServicesSettings::current().admobAppOpenUnit; }

// Replaces any earlier instance, unlike Admob, where the first one stays.
void AppOpen_Code::Awake() { instance = this; }

void AppOpen_Code::OnApplicationFocus(bool) {
    if (_permission == PermissionType::_mic && isForPermission) isForPermission = false;
}

// Returns at once; the load and the first show happen later, in the coroutine.
void AppOpen_Code::CallingAppOpen() { StartCoroutine(LoadAndCallFirstAd()); }

// Loads after 0.5 s, then gives the ad 3 s to arrive. Started by Admob at 1 s, it loads at about
// 1.5 s and tries to show at about 4.5 s. If the ad is late, this attempt shows none and the ad
// stays for the next foreground event.
engine::Routine AppOpen_Code::LoadAndCallFirstAd() {
    co_await engine::Wait(0.5f);
    LoadOpenApp();
    co_await engine::Wait(3);
    if (Prefs::GetInt("firstTimeAppOpen", 0) == 1) ShowAppOpenAdIfAvailable();
    else Prefs::SetInt("firstTimeAppOpen", 1);  // the very first launch shows none
}

void AppOpen_Code::LoadOpenApp() {
    // Tests NoAds, a different key from the AdsStop that the show path tests.
    if (Prefs::GetInt("NoAds", 0) == 1) return;
    Guarded("app-open request", [&] {
        if (_ad) _ad->Destroy();
        _ad.reset();
        auto alive = subs_.alive();
        sdk::AppOpenAd::Load(
            AppOpenId, sdk::AdRequest{},
            [this, alive](std::shared_ptr<sdk::AppOpenAd> ad, const std::optional<sdk::LoadAdError>& error) {
                if (error || !ad) return;
                ThreadDispatcher::Enqueue([this, alive, ad] {
                    if (!*alive) return;
                    _ad = ad;
                    // The lifetime counts from arrival, not from the request: an ad received at
                    // 09:00 is refused from 13:00 on.
                    _expireTime = engine::Context::get().WallNow() + TIMEOUT;
                    // Clears the screen of the MAX banner, the AdMob banner and the medium
                    // rectangle, since more than one network may have a view up.
                    SubscribeOnMain(ad->OnAdFullScreenContentOpened, alive, [this] {
                        isShowingAd = true;
                        if (auto ads = AdsManager::instance.get()) ads->HideBanner();
                        if (auto a = Admob::_instance.get()) a->bannerHide();
                        if (auto b = BigBanner::instance.get()) b->bannerBigBannerHide();
                    });
                    SubscribeOnMain(ad->OnAdFullScreenContentClosed, alive, [this] {
                        // Dropped before LoadOpenApp, so the used ad can't be offered again while
                        // the next one loads.
                        _ad.reset();
                        isShowingAd = false;
                        LoadOpenApp();
                        // The rectangle returns only if isBigBanner is set; the banner below is
                        // restored without that test, and bannerShow picks the network.
                        if (BigBanner::isBigBanner)
                            if (auto b = BigBanner::instance.get()) b->bannerBigBannerShow();
                        if (auto a = Admob::_instance.get()) a->bannerShow();
                    });
                    // An ad that failed to show is spent as well: it is dropped, the banner is put
                    // back and a new load starts.
                    SubscribeOnMain(ad->OnAdFullScreenContentFailed, alive, [this](const sdk::AdError&) {
                        _ad.reset();
                        if (auto a = Admob::_instance.get()) a->bannerShow();
                        LoadOpenApp();
                    });
                    SubscribeOnMain(ad->OnAdPaid, alive, [this](const sdk::AdValue& v) {
                        paidEvent(v, AdmobImpressionData{AppOpenId, "App_Open"});
                    });
                });
            });
    });
}

void AppOpen_Code::ShowAppOpenAdIfAvailable() {
    if (AdsStopped()) return;
    // The flag is used up by one call, even when no app-open ad is held. After an interstitial,
    // the first return to the foreground only clears it, and the second may show an ad.
    if (auto a = Admob::_instance.get(); a && a->isPausedDuetoAd) {
        a->isPausedDuetoAd = false;  // the return from the app's own full-screen ad
        return;
    }
    // The expiry moment itself counts as expired. A refused ad is left in place; this method does
    // not start a new load.
    if (!_ad || isShowingAd || engine::Context::get().WallNow() >= _expireTime) return;
    Guarded("app-open show", [&] { _ad->Show(); });
}

void AppOpen_Code::paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data) {
    AdRevenue::ReportAdmob(adValue, data);
}
