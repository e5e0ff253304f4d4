// Pulses of haptic patterns.
#include "shell/my_vibrator.h"

#include "platform/device/device.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Plays haptic pulses from a coroutine, once or repeatedly, through one shared instance.
Ref<MyVibrator> MyVibrator::instance;

void MyVibrator::Awake() {
    // A second copy destroys its own object and leaves the first in place.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
}

void MyVibrator::Vibrate(VibrationType::vibType type, bool isLoop) {
    curVibType = type;
    isVibContinued = isLoop;
    StartCoroutine(Pulse());
}

Routine MyVibrator::Pulse() {
    for (;;) {
        // Pattern, switch and loop flag are read after the wait, so changes made during the gap
        // apply to the coming pulse.
        co_await Wait(gapTime);
        if (!GameManager::Instance().ViberationOn()) co_return;
        HapticTypes p = HapticTypes::Warning;
        switch (curVibType) {
            case VibrationType::vibType::rigid: p = HapticTypes::Warning; break;
            case VibrationType::vibType::success: p = HapticTypes::Success; break;
            case VibrationType::vibType::selection: p = HapticTypes::Selection; break;
            case VibrationType::vibType::failure: p = HapticTypes::Failure; break;
            case VibrationType::vibType::warning: p = HapticTypes::Warning; break;
        }
        Haptics::Play(p);
        // Tested after the pulse, so StopVibration during a gap still lets one more play.
        if (!isVibContinued) co_return;
    }
}
