// Haptic patterns of the menu-and-play scene, gated by the vibration switch.
#pragma once
#include "platform/core/engine.h"

// Names the haptic patterns and declares the component that plays them; Vibrate stores its choice
// in fields that the pulse coroutine reads.
struct VibrationType {
    enum class vibType { rigid = 0, success = 1, selection = 2, failure = 3, warning = 4 };
};

class MyVibrator : public engine::Behaviour {
public:
    static engine::Ref<MyVibrator> instance;
    VibrationType::vibType curVibType = VibrationType::vibType::rigid;
    // Seconds before each pulse, the first included.
    float gapTime = 0.08f;
    bool isVibContinued = false;

    void Awake() override;
    void Vibrate(VibrationType::vibType type, bool isLoop);
    void StopVibration() { isVibContinued = false; }

private:
    engine::Routine Pulse();
};
