// The memory switches that turn ad networks off on small phones, and the never-sleep screen.
#pragma once
#include "platform/core/engine.h"

class AdsIds : public engine::Behaviour {
public:
    static engine::Ref<AdsIds> instance;
    static constexpr int kAdsStopMaxMB = 1024;     // this much or less: no AdMob
    static constexpr int kMaxAdStopMaxMB = 2060;   // this much or less: no MAX

    void Awake() override;
};
