// Interstitial pacing: the level and loop countdowns in game time and the one interstitial entry point.
#pragma once
#include "platform/core/engine.h"

class AdCaller : public engine::Behaviour {
public:
    static engine::Ref<AdCaller> _instance;  // the first copy to wake
    static float timeLeft;   // level countdown, seconds
    static float timeLeft2;  // loop countdown, seconds

    bool isShowAd = true;
    bool TimerOn = false;
    bool isStopTimer = false;
    bool isTimeForNoEnd = false;
    bool isRequireInthisLevel = false;

    void Awake() override;
    void Update() override;

    void ShowInterstitial();
    void resetTime();
    void ResetLoopTimer();

    // Remote intervals; 0 or less would fire every frame, so those read as the defaults.
    static float LevelInterval();
    static float LoopInterval();

private:
    void LoopStep(float dt);
    void LevelStep(float dt);
    bool warnedNoPanel_ = false;
};
