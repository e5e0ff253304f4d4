// Memory switches: written by every copy before the singleton test, only ever set to 1.
#include "services/ads_ids.h"

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/store/prefs.h"

engine::Ref<AdsIds> AdsIds::instance;

void AdsIds::Awake() {
    int mb = engine::Device::systemMemorySize();
    if (mb <= kAdsStopMaxMB) engine::Prefs::SetInt("AdsStop", 1);
    if (mb <= kMaxAdStopMaxMB) engine::Prefs::SetInt("MaxAdStop", 1);
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    engine::Screen::sleepTimeout = engine::Screen::NeverSleep;
}
