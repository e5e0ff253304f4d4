// Medium rectangle: the MAX one when loaded, else the AdMob view, which is requested hidden and shown on the next call.
#include "services/big_banner.h"

#include "platform/store/prefs.h"
#include "services/ad_revenue.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/services_settings.h"

using engine::Debug;
using engine::Prefs;

// Shows or hides one medium rectangle taken from either of two ad sources. The static Show and
// Hide forward to the instance that last ran Awake; the show path prefers the MAX rectangle and
// otherwise uses the AdMob view, which is static and so shared by all instances. The stored NoAds
// and AdsStop flags both stop requests and shows, while a hide is stopped by NoAds alone.
engine::Ref<BigBanner> BigBanner::instance;
bool BigBanner::isBigBanner = false;
std::shared_ptr<sdk::BannerView> BigBanner::bannerView;

namespace {
bool NoAds() { return Prefs::GetInt("NoAds", 0) == 1; }
// A phone with too little memory for ads shows no medium rectangle either.
bool Off() { return NoAds() || Prefs::GetInt("AdsStop", 0) == 1; }
// The live Admob object's switch wins; the settings value counts only while there is no such
// object.
bool TestUnits() {
    auto a = Admob::_instance.get();
    return a ? a->isTestIdOn : ServicesSettings::current().admobUseTestUnits;
}
}  // namespace

BigBanner::BigBanner() {
    test_bannerID = ServicesSettings::current().admobTestMrecUnit;
    bannerID = ServicesSettings::current().admobMrecUnit;
}

void BigBanner::Awake() { instance = this; }

void BigBanner::toSenRquest() { RequestBanner(); }

void BigBanner::RequestBanner() {
    if (Off()) return;
    try {
        if (bannerView) bannerView->Destroy();
        bannerView = sdk::BannerView::Create(TestUnits() ? test_bannerID : bannerID, sdk::AdSize::MediumRectangle(),
                                             adsPosition);
        // The view is static and can outlive this object, while the paid handler captures this;
        // hence the alive token passed with each subscription.
        auto alive = subs_.alive();
        SubscribeOnMain(bannerView->OnAdFullScreenContentOpened, alive, [] {
            if (auto a = Admob::_instance.get()) a->isPausedDuetoAd = true;
        });
        SubscribeOnMain(bannerView->OnAdPaid, alive, [this](const sdk::AdValue& v) {
            paidEvent(v, AdmobImpressionData{bannerID, "Mrec"});
        });
        bannerView->LoadAd(sdk::AdRequest{});
        bannerView->Hide();  // stays hidden until a show call
    } catch (const std::exception& e) {
        Debug::Log(std::string("BigBanner: request failed: ") + e.what());
    }
}

void BigBanner::bannerBigBannerShow() {
    Debug::Log("BigBanner.bannerBigBannerShow");
    if (Off()) return;
    auto ads = AdsManager::instance.get();
    // MaxAdStop at 1 forces the AdMob path even when the MAX rectangle is ready.
    if (Prefs::GetInt("MaxAdStop", 0) != 1 && ads && ads->isMrecShowing) {
        ads->ShowMRECBanner();
        isBigBanner = true;
        return;
    }
    if (bannerView) bannerView->Show();
    else RequestBanner();
}

void BigBanner::bannerBigBannerHide() {
    Debug::Log("BigBanner.bannerBigBannerHide");
    // AdsStop is not checked, so a rectangle already up when that flag gets set can still be taken
    // down.
    if (NoAds()) return;
    if (bannerView) bannerView->Hide();
    // Both sources are hidden without asking which one is up.
    if (auto ads = AdsManager::instance.get(); ads && ads->isMaxInitialized) ads->HideMRECBanner();
}

void BigBanner::Show() {
    if (auto b = instance.get()) b->bannerBigBannerShow();
}
void BigBanner::Hide() {
    if (auto b = instance.get()) b->bannerBigBannerHide();
    // Cleared even when no instance is registered or NoAds made the instance return early.
    isBigBanner = false;
}

void BigBanner::paidEvent(const sdk::AdValue& adValue, const AdmobImpressionData& data) {
    Debug::Log("BigBanner view paid " + std::to_string(adValue.Value) + " " + adValue.CurrencyCode + ".");
    AdRevenue::ReportAdmob(adValue, data);
}
