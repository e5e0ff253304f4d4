// Countdown panel, online-only interstitials and the banner switches for pop-up panels.
#include "services/ad_caller_script.h"

#include <cfenv>
#include <cmath>

#include "platform/device/device.h"
#include "services/ads_manager.h"
#include "services/big_banner.h"
#include "shell/state/game_manager.h"

using engine::Debug;

// Shows the countdown number, requests interstitials that need a network, and takes the big banner
// away while a pop-up freezes the game. hidebanner and showbanner work as a pair: the first stops
// the clock and leaves a routine in co, the second runs the clock again and, for a win or lose
// panel, cancels that routine and shows the banner.
engine::Ref<AdCallerScript> AdCallerScript::instance;

namespace {
void HideBigBanner() {
    if (auto b = BigBanner::instance.get()) b->bannerBigBannerHide();
    else Debug::Log("AdCallerScript: no BigBanner to hide");
}
}  // namespace

void AdCallerScript::Start() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

std::string AdCallerScript::PanelText(float timer) {
    // nearbyint follows the rounding mode, which is to-nearest-even unless someone changed it.
    auto old = std::fegetround();
    // lrint rounds by the current mode: here 2.6 gives 3, and the ties 2.5 and 1.5 both give 2.
    // The old mode is put back right after.
    std::fesetround(FE_TONEAREST);
    long v = std::lrint(timer);
    std::fesetround(old);
    return std::to_string(v);
}

void AdCallerScript::OnTimerPanel(float timer) {
    if (uiText) uiText(PanelText(timer));
    if (adPanel) {
        adPanel->SetActive(true);
        warnedNoPanel_ = false;
    } else if (!warnedNoPanel_) {
        Debug::Log("AdCallerScript: no countdown panel set");  // once, not every frame of the countdown
        warnedNoPanel_ = true;
    }
    GameManager::Instance().isUIPanelOn = true;
}

// Hides the panel only; isUIPanelOn is left to the caller, as in LoopStep and ShowOnline.
void AdCallerScript::PanelInactive() {
    if (adPanel) adPanel->SetActive(false);
}

void AdCallerScript::OnthePanel() {
    // Offline: no ad; the countdown has restarted anyway.
    if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) return;
    StartCoroutine(ShowOnline());
}

engine::Routine AdCallerScript::ShowOnline() {
    GameManager::Instance().isUIPanelOn = true;
    if (auto ads = AdsManager::instance.get()) ads->ShowInterstitial();
    else Debug::Log("AdCallerScript: no AdsManager, interstitial skipped");
    PanelInactive();
    GameManager::Instance().isUIPanelOn = false;
    // Everything above runs without a pause; the co_await is what makes this body a coroutine.
    co_await engine::NextFrame();
}

void AdCallerScript::hidebanner() {
    HideBigBanner();
    BigBanner::isBigBanner = false;
    GameManager::Instance().isUIPanelOn = true;
    co = StartCoroutine(HideBannerRoutine());
    // From here the routine's waits stand still, so its two extra hides come only once the clock
    // runs again.
    engine::Time::set_timeScale(0);
}

engine::Routine AdCallerScript::HideBannerRoutine() {
    // Game time: frozen while the pop-up holds the clock at 0.
    co_await engine::Wait(0.1f);
    HideBigBanner();
    co_await engine::Wait(0.1f);
    HideBigBanner();
    BigBanner::isBigBanner = false;
}

void AdCallerScript::showbanner() {
    if (isWinLosePanel) {
        // Cancel before showing: the routine's pending hides would otherwise take the banner away
        // again after the clock restarts.
        if (co) StopCoroutine(co);
        co = {};
        if (auto b = BigBanner::instance.get()) b->bannerBigBannerShow();
        else Debug::Log("AdCallerScript: no BigBanner to show");
    }
    GameManager::Instance().isUIPanelOn = false;
    engine::Time::set_timeScale(1);
}
