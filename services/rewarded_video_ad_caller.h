// Rewarded-ad buttons: one unlocks its object or skips the mini-game, the other fires the event set on it.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/engine.h"

// Binds a click listener to the button on an object; false when it has none. The widget layer installs the real one.
using ClickBinder = std::function<bool(engine::GameObject*, std::function<void()>)>;

class RewardedVideoAdCaller : public engine::Behaviour {
public:
    static ClickBinder addClickListener;
    // Goes on to the next mini-game; the shell sets it at start (services never include the shell).
    static std::function<void()> SkipLevelFunc;

    bool isUnlock = false;
    bool skipLevel = false;

    void Start() override;
    void WatchRewardedVideo();
    void VideoWatches();
};

class RewardedVideoAdCaller1 : public engine::Behaviour {
public:
    bool isVorrel = false;
    bool isSugarfold = false;
    bool isAction = false;
    std::vector<std::function<void()>> rewardEvent;  // set on the object
    std::function<void()> action;                    // made at each request

    void WatchRewardedVideo();
    void VideoWatches();

private:
    void InvokeRewardEvent();
};
