// The kept ads service: its singleton, the reward callback slot and the show entry points the pacing calls.
#pragma once
#include <functional>

#include "platform/core/engine.h"

class AdsManager : public engine::Behaviour {
public:
    // The reward callback: no arguments, no result. One made with an owner is dropped once the owner is gone,
    // so a reward that lands after a scene load never reaches a destroyed button.
    class Rewarded {
    public:
        Rewarded() = default;
        Rewarded(std::function<void()> fn) : fn_(std::move(fn)) {}
        Rewarded(const engine::Object* owner, std::function<void()> fn)
            : fn_(std::move(fn)), owner_(owner ? owner->aliveFlag() : nullptr), hasOwner_(true) {}
        // Set and its owner (if any) still alive.
        explicit operator bool() const { return fn_ && (!hasOwner_ || (owner_ && *owner_)); }
        // Calls it when it can; a callback whose owner is gone is logged and dropped.
        void operator()() const;

    private:
        std::function<void()> fn_;
        std::shared_ptr<bool> owner_;
        bool hasOwner_ = false;
    };

    static engine::Ref<AdsManager> instance;
    Rewarded _rewarded;

    void Awake() override;
    void ShowInterstitial();
    void ShowRewardedAd();
};
