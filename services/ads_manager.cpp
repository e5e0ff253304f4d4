// Ads service registration and its entry points; the networks behind them come with the ads service itself.
#include "services/ads_manager.h"

using engine::Debug;

engine::Ref<AdsManager> AdsManager::instance;

void AdsManager::Rewarded::operator()() const {
    if (!fn_) return;
    if (hasOwner_ && !(owner_ && *owner_)) {
        Debug::Log("Reward dropped: the object that asked for it is gone");
        return;
    }
    fn_();
}

void AdsManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::ShowInterstitial() { Debug::Log("AdsManager.ShowInterstitial: no ad network started"); }
void AdsManager::ShowRewardedAd() { Debug::Log("AdsManager.ShowRewardedAd: no ad network started"); }
