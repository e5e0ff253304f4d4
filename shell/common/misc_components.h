// Small components: self-disabling cues, event lists, a random win title, camera filter switches, frame-rate displays, shelves.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/effects.h"
#include "platform/ui/graphic.h"

// Components whose one operation, called by an animation event or a button, hides their own object.
class DisbleOwn : public engine::Behaviour {
public:
    DisbleOwn();
    void DisableItself();
};
class Error : public engine::Behaviour {
public:
    Error();
    void DisableItSelf();
};
class SettingOfObject : public engine::Behaviour {
public:
    SettingOfObject();
    void InactiveSelf();
};
class AnimationEventCleaing : public engine::Behaviour {
public:
    AnimationEventCleaing();
    void DeActiveCurrent();
};
class DisableObjects : public engine::Behaviour {
public:
    DisableObjects();
    void OnDisableOwn();
};

class AnimationEventList : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    std::vector<std::function<void()>> events;  // set on the object
    void Awake() override;
    void InvokeEvent(int index);
};

class WinText : public engine::Behaviour {
public:
    engine::Ref<engine::Image> title;
    std::vector<engine::SpritePtr> sprites;
    int sel = 0;
    void OnEnable() override;
};

// The camera filter switches: at most one filter on at a time.
class ScreenEffectsManager : public engine::Behaviour {
public:
    engine::Ref<engine::ThermalVisionEffect> thermalVision;
    engine::Ref<engine::NightVisionEffect> nightVision3;
    engine::Ref<engine::FogSmokeEffect> fogSmoke;
    engine::Ref<engine::SnowEffect> snow;
    engine::Ref<engine::RainEffect> rain;
    engine::Ref<engine::SuperHexagonEffect> superHexagon;
    engine::Ref<engine::GoldenEdgeEffect> goldenEdge;
    engine::Ref<engine::SobelEdgeEffect> sobelEdge;
    engine::Ref<engine::BluePrintEffect> bluePrint;
    engine::Ref<engine::DrunkEffect> drunk2;
    engine::Ref<engine::EarthquakeEffect> earthquake;
    engine::Ref<engine::FlagEffect> flag;

    ScreenEffectsManager();
    void Start() override;
    void EffectsState(bool on);
    void PlayThermalVision();
    void PlayNightVision3();
    void PlayFogSmoke();
    void PlaySnow();
    void PlayRain();
    void PlaySuperHexagon();
    void PlayGoldenEdge();
    void PlaySobelEdge();
    void PlayBluePrint();
    void PlayDrunk2();
    void PlayEarthQuake();
    void PlayFlag();

private:
    std::vector<engine::ScreenEffect*> All() const;
    void Only(engine::ScreenEffect* e, const char* name);
};

// Frame rate on a text widget; kept across scene loads.
class FpsDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::Text> fpsText;
    float deltaTime = 0;
    void Awake() override;
    void Update() override;
};

// Frame time and rate drawn over the whole screen.
class FPSDisplay : public engine::Behaviour {
public:
    float deltaTime = 0;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string Label() const;

private:
    int layer_ = 0;
};

class Shelf : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> childRend;
    int layer = 0;
    void Start() override;
};
