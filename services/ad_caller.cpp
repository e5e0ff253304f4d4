// Pacing countdowns and the interstitial gate.
#include "services/ad_caller.h"

#include <charconv>

#include "services/ad_caller_script.h"
#include "services/ads_manager.h"
#include "services/firebase_manager.h"
#include "shell/state/game_manager.h"

using engine::Debug;

// Decides when an interstitial may be shown by running one of two static countdowns each frame. In
// loop mode it shows a panel under three seconds and requests the ad itself at zero; in level mode
// it only opens isShowAd and waits for a call to ShowInterstitial. That call closes the gate and
// restarts the current mode's countdown.
engine::Ref<AdCaller> AdCaller::_instance;
float AdCaller::timeLeft = 30;
float AdCaller::timeLeft2 = 50;

namespace {
// Shortest text that reads back as the same float: 12.5 -> "12.5".
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so r.ptr marks where the text ends.
    return std::string(buf, r.ptr);
}
}  // namespace

float AdCaller::LevelInterval() {
    auto v = FirebaseManager::AdTimer;
    return (float)(v > 0 ? v : FirebaseManager::kDefaultAdTimer);
}
float AdCaller::LoopInterval() {
    auto v = FirebaseManager::AdTimer2;
    return (float)(v > 0 ? v : FirebaseManager::kDefaultAdTimer2);
}

void AdCaller::Awake() {
    if (!_instance) _instance = this;
}

void AdCaller::Update() {
    float dt = engine::Time::deltaTime();
    if (isTimeForNoEnd) LoopStep(dt);
    else LevelStep(dt);
}

void AdCaller::LoopStep(float dt) {
    if (!TimerOn) TimerOn = true;
    if (!isStopTimer && timeLeft2 > 0) {
        timeLeft2 -= dt;
        isShowAd = false;
    }
    // Outside the stop check: a countdown stopped at 2.4 still refreshes the panel every frame.
    if (timeLeft2 < 3) {
        if (auto s = AdCallerScript::instance.get()) {
            s->OnTimerPanel(timeLeft2);
            warnedNoPanel_ = false;
        } else if (!warnedNoPanel_) {
            Debug::Log("AdCaller: no AdCallerScript, countdown panel skipped");
            warnedNoPanel_ = true;
        }
    }
    if (timeLeft2 <= 0) {
        if (auto s = AdCallerScript::instance.get()) s->PanelInactive();
        // ShowInterstitial turns back while the gate is shut, so it has to open first.
        isShowAd = true;
        TimerOn = false;
        GameManager::Instance().isUIPanelOn = false;
        ShowInterstitial();
        timeLeft2 = LoopInterval();
    }
}

void AdCaller::LevelStep(float dt) {
    if (!TimerOn || isStopTimer) return;
    if (timeLeft > 0) {
        timeLeft -= dt;
        isShowAd = false;
    } else {
        // With 0.01 left and a dt of 0.02, timeLeft becomes -0.01 and the gate stays shut; the
        // next step lands here, clamps to 0 and opens it.
        timeLeft = 0;
        isShowAd = true;
        TimerOn = false;
    }
}

void AdCaller::ShowInterstitial() {
    if (!isShowAd) {
        Debug::Log("wait" + FloatText(timeLeft) + "sec for ad");
        return;
    }
    // Restart before the request, so an ad that fails or is skipped still costs a full interval.
    if (isTimeForNoEnd) timeLeft2 = LoopInterval();
    else timeLeft = LevelInterval();
    isShowAd = false;
    TimerOn = true;
    try {
        if (isRequireInthisLevel) {
            if (auto s = AdCallerScript::instance.get()) s->OnthePanel();
            else Debug::Log("AdCaller: no AdCallerScript, online-only interstitial skipped");
            return;
        }
        if (auto ads = AdsManager::instance.get()) ads->ShowInterstitial();
        else Debug::Log("AdCaller: no AdsManager, interstitial skipped");
        if (auto s = AdCallerScript::instance.get()) s->PanelInactive();
    } catch (const std::exception& e) {
        Debug::Log(std::string("AdCaller: interstitial failed: ") + e.what());
    } catch (...) {
        Debug::Log("AdCaller: interstitial failed");
    }
}

// Leaves isStopTimer alone, so a stopped countdown is refilled but stays frozen.
void AdCaller::resetTime() {
    isShowAd = false;
    TimerOn = true;
    timeLeft = LevelInterval();
}

void AdCaller::ResetLoopTimer() {
    isShowAd = false;
    TimerOn = true;
    timeLeft2 = LoopInterval();
}
