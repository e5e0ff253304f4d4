// The second ad network's component: its singleton, the paused-for-ad flag and the rewarded entry point.
#pragma once
#include "platform/core/engine.h"

class Admob : public engine::Behaviour {
public:
    static engine::Ref<Admob> _instance;
    bool isPausedDuetoAd = false;

    void Awake() override;
    void ShowRewardAd();
};
