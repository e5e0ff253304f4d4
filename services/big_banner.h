// The medium-rectangle component: its singleton, the meant-to-be-up flag and the show and hide entry points.
#pragma once
#include "platform/core/engine.h"

class BigBanner : public engine::Behaviour {
public:
    static engine::Ref<BigBanner> instance;  // the latest to wake
    static bool isBigBanner;

    void Awake() override;
    void bannerBigBannerShow();
    void bannerBigBannerHide();
};
