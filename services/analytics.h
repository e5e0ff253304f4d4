// The kept component that starts the level-progression analytics service.
#pragma once
#include "platform/core/engine.h"

class Analytics : public engine::Behaviour {
public:
    static engine::Ref<Analytics> inst;
    void Awake() override;
};
