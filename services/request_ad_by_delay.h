// Delayed calls for the ad reload retries, in real or game time.
#pragma once
#include <functional>

#include "platform/core/engine.h"

class RequestAdByDelay : public engine::Behaviour {
public:
    static engine::Ref<RequestAdByDelay> _inst;

    void Awake() override;
    // Runs action once after delay seconds: real time when ignoreTimeScale, else game time.
    void Add(std::function<void()> action, float delay, bool ignoreTimeScale);

private:
    engine::Routine Run(std::function<void()> action, float delay, bool ignoreTimeScale);
};
