// Splash, the alternative splash, the unsupported-phone guard and the low-memory response.
#include "shell/splash.h"

#include "platform/device/device.h"
#include "platform/sdk/metica.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "services/ad_caller.h"
#include "services/consent.h"
#include "shell/state/game_manager.h"

using namespace engine;

// Runs the opening splash and adapts the game to the device's memory. Splash sets a frame rate,
// waits splashTime while its bar fills, then loads scene 1; SplashScript loads the same scene on
// an animation message. CheckOneGbDevice halts game time on phones below its limit, and
// LowMemoryHandler turns memory warnings into a response started from Update.
bool Splash::IsHighEndDevice() {
    return Device::systemMemorySize() >= 4000 && Device::processorCount() >= 4 && Device::graphicsMemorySize() >= 2000;
}

void Splash::Awake() { sdk::Metica::SetLogEnabled(true); }

void Splash::Start() {
    Application::set_targetFrameRate(IsHighEndDevice() ? 120 : 60);
    Ref<Image> bar = fillbar;
    // Captures nothing, so it doesn't depend on the splash object. The saved level is restored
    // before the load so that scene 1 finds it.
    auto done = [] {
        if (AdCaller::_instance) AdCaller::_instance->TimerOn = true;
        GameManager::Instance().CurrentLevelNumber = Prefs::GetInt("level", 0);
        SceneManager::LoadScene(1);
    };
    if (bar) {
        // Both lambdas test bar on each call, as the image may go before the tween ends; the
        // getter then reports the final value, 1.
        DOTween::To([bar] { return bar ? bar->fillAmount() : 1.f; },
                    [bar](float v) {
                        if (bar) bar->set_fillAmount(v);
                    },
                    1.f, splashTime)
            .SetEase(Ease::Linear)
            .OnComplete(done);
    } else {
        // Without a bar the same delay still leads to the game.
        Invoke("LoadGame", splashTime, done);
    }
    if (Device::systemMemorySize() <= 2048) QualitySettings::SetQualityLevel(0, true);
}

void SplashScript::Awake() {
    int mem = Device::systemMemorySize();
    // The limits nest: a device at 1024 gets both settings, one at 2048 only the second.
    if (mem <= 1024) Prefs::SetInt("NoAds", 1);
    if (mem <= 2048) Prefs::SetInt("MaxAdStop", 1);
    Application::set_targetFrameRate(1000);
    OnMessage("AnimaEvent", [this] { AnimaEvent(); });
}
void SplashScript::AnimaEvent() { SceneManager::LoadScene(1); }

void CheckOneGbDevice::Awake() {
    FirstRunPanels::phoneUnsupported = Device::systemMemorySize() <= 1536;
    if (!FirstRunPanels::phoneUnsupported) return;
    if (supportedPanel) supportedPanel->SetActive(true);
    Time::set_timeScale(0);
    for (auto& g : gb)
        if (g) g->SetActive(false);
}
void CheckOneGbDevice::yesQuit() { Application::Quit(); }

void LowMemoryHandler::Start() {
    listener_ = Device::AddLowMemoryListener([this] { OnLowMemory(); }, this);
}
void LowMemoryHandler::OnDisable() {
    if (listener_) Device::RemoveLowMemoryListener(listener_);
    // Zero means no listener, so a second OnDisable removes nothing.
    listener_ = 0;
}
void LowMemoryHandler::OnLowMemory() {
    float now = Time::unscaledTime();
    // Unscaled time keeps the cooldown running while the game is paused. After a warning at 10 s,
    // one at 14 s is dropped and one at 15 s accepted.
    if (now - _lastHandledTime < COOLDOWN) return;
    _lastHandledTime = now;
    _pendingLowMemoryResponse = true;
}
void LowMemoryHandler::Update() {
    // A warning accepted during a response stays pending until that one ends.
    if (_pendingLowMemoryResponse && !_isHandlingLowMemory) {
        _pendingLowMemoryResponse = false;
        StartCoroutine(Respond());
    }
}
Routine LowMemoryHandler::Respond() {
    _isHandlingLowMemory = true;
    ++responses;
    if (QualitySettings::GetQualityLevel() > 0) QualitySettings::SetQualityLevel(0, false);
    co_await NextFrame();
    Resources::UnloadUnusedAssets();
    _isHandlingLowMemory = false;
}
