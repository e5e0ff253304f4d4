// Scene 0: the splash that tunes the device, fills its bar and opens the game; the device guards.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class Image;
}

class Splash : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fillbar;
    float splashTime = 2;
    void Awake() override;
    void Start() override;
    static bool IsHighEndDevice();
};

class SplashScript : public engine::Behaviour {
public:
    void Awake() override;
    void AnimaEvent();
};

class CheckOneGbDevice : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> supportedPanel;
    std::vector<engine::Ref<engine::GameObject>> gb;
    void Awake() override;
    void yesQuit();
};

class LowMemoryHandler : public engine::Behaviour {
public:
    bool _pendingLowMemoryResponse = false;
    bool _isHandlingLowMemory = false;
    static constexpr float COOLDOWN = 5;
    float _lastHandledTime = -1e30f;
    int responses = 0;  // how many responses ran, for tests

    void Start() override;
    void OnDisable() override;
    void Update() override;
    void OnLowMemory();

private:
    engine::Routine Respond();
    int listener_ = 0;
};
