// Rewarded buttons: the stored unlock under the object's name, the memory switches and the reward callbacks.
#include "services/rewarded_video_ad_caller.h"

#include "platform/store/prefs.h"
#include "services/admob.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"

using engine::Debug;
using engine::Prefs;

ClickBinder RewardedVideoAdCaller::addClickListener;
std::function<void()> RewardedVideoAdCaller::SkipLevelFunc;

// Binds the tap, or opens the lock. The object's name is the settings key, so objects with the
// same name share one unlock and renaming one loses it.
void RewardedVideoAdCaller::Start() {
    const std::string& key = gameObject()->name();
    if (Prefs::GetInt(key, 0) != 1 && Prefs::GetInt("AdsStop", 0) != 1) {
        // An empty hook counts as no button, since calling it would throw. The listener holds a
        // Ref and checks it, because it may be called after this object is gone.
        bool bound = addClickListener && addClickListener(gameObject(), [r = engine::Ref<RewardedVideoAdCaller>(this)] {
                         if (r) r->WatchRewardedVideo();
                     });
        if (!bound) Debug::Log("RewardedVideoAdCaller: no button on " + key);
    } else if (isUnlock) {
        gameObject()->SetActive(false);  // already unlocked, or no ads on this phone: the lock is open
    }
}

void RewardedVideoAdCaller::WatchRewardedVideo() {
    EventsManager::Placement = "UnlockItems";
    auto ads = AdsManager::instance.get();
    if (!ads) {
        Debug::Log("RewardedVideoAdCaller: no AdsManager, rewarded ad skipped");
        return;
    }
    // Registered before the ad is requested, so the reward finds it. The callback uses this, which
    // is why the button is also passed as its owner.
    ads->_rewarded = AdsManager::Rewarded(this, [this] { VideoWatches(); });
    if (Prefs::GetInt("MaxAdStop", 0) != 0) {
        if (auto admob = Admob::_instance.get()) admob->ShowRewardAd();
        else Debug::Log("RewardedVideoAdCaller: no Admob, rewarded ad skipped");
    } else {
        ads->ShowRewardedAd();
    }
}

void RewardedVideoAdCaller::VideoWatches() {
    if (isUnlock) {
        // Start finds this 1 the next time the object is created and hides it without an ad.
        Prefs::SetInt(gameObject()->name(), 1);
        gameObject()->SetActive(false);
    }
    if (skipLevel) {
        if (SkipLevelFunc) SkipLevelFunc();
        else Debug::Log("RewardedVideoAdCaller: no LevelsManager to skip the level");
    }
}

// Follows "NoAds" alone: "AdsStop" and "MaxAdStop" are not looked at, so there is no switch to
// AdMob here.
void RewardedVideoAdCaller1::WatchRewardedVideo() {
    if (Prefs::GetInt("NoAds", 0) == 1) return;
    try {
        EventsManager::Placement = "UnlockItems";
        auto ads = AdsManager::instance.get();
        if (!ads) {
            Debug::Log("RewardedVideoAdCaller1: no AdsManager, rewarded ad skipped");
            return;
        }
        ads->_rewarded = AdsManager::Rewarded(this, [this] { VideoWatches(); });
        // Replaces whatever was in action, so a handler assigned from outside lasts only until the
        // next request.
        action = [this] { InvokeRewardEvent(); };
        ads->ShowRewardedAd();
    } catch (const std::exception& e) {
        Debug::Log(std::string("RewardedVideoAdCaller1: rewarded ad failed: ") + e.what());
    } catch (...) {
        Debug::Log("RewardedVideoAdCaller1: rewarded ad failed");
    }
}

void RewardedVideoAdCaller1::InvokeRewardEvent() {
    for (auto& fn : rewardEvent)
        if (fn) fn();
}

void RewardedVideoAdCaller1::VideoWatches() {
    // The two checks are independent: isSugarfold with isAction runs the event twice for one
    // reward.
    if (isVorrel || isSugarfold) InvokeRewardEvent();
    if (isAction && action) action();
}
