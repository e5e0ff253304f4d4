// The countdown a timed game carries, and the haptic pattern player of the scene.
#pragma once
#include <functional>

#include "platform/core/engine.h"

class FailTimer : public engine::Behaviour {
public:
    static engine::Ref<FailTimer> inst;
    std::function<void()> failAction;
    float timerEnd = 30;
    bool updateTime = true;
    float time = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void StopTimer() { updateTime = false; }
    void PlayTimer() { updateTime = true; }
};
