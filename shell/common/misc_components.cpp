// Small components: self-disabling cues, event lists, win title, filter switches, frame-rate displays, shelves.
#include "shell/common/misc_components.h"

#include <cmath>
#include <cstdio>

#include "platform/input/input.h"
#include "platform/render/render_system.h"

using namespace engine;

// The message name is a plain string, so renaming the method does not change it; a sender has to
// use exactly this spelling.
DisbleOwn::DisbleOwn() { OnMessage("DisableItself", [this] { DisableItself(); }); }
void DisbleOwn::DisableItself() { gameObject()->SetActive(false); }
// Here the S of Self is a capital, so this is a different string from the one DisbleOwn registers.
Error::Error() { OnMessage("DisableItSelf", [this] { DisableItSelf(); }); }
void Error::DisableItSelf() { gameObject()->SetActive(false); }
SettingOfObject::SettingOfObject() { OnMessage("InactiveSelf", [this] { InactiveSelf(); }); }
void SettingOfObject::InactiveSelf() { gameObject()->SetActive(false); }
AnimationEventCleaing::AnimationEventCleaing() { OnMessage("DeActiveCurrent", [this] { DeActiveCurrent(); }); }
void AnimationEventCleaing::DeActiveCurrent() { gameObject()->SetActive(false); }
DisableObjects::DisableObjects() { OnMessage("OnDisableOwn", [this] { OnDisableOwn(); }); }
void DisableObjects::OnDisableOwn() { gameObject()->SetActive(false); }

void AnimationEventList::Awake() { animator = GetComponent<Animator>(); }
void AnimationEventList::InvokeEvent(int index) {
    // The range test comes first because it guards the subscript. An empty slot is skipped too,
    // since calling an empty std::function throws.
    if (index < 0 || index >= (int)events.size() || !events[(size_t)index]) return;
    events[(size_t)index]();
}

void WinText::OnEnable() {
    if (sprites.empty() || !title) {
        Debug::LogWarning(Str("WinText on ", gameObject()->name(), ": no title or sprites"));
        return;
    }
    // The draw is used as an index without a further check, so it relies on the upper bound being
    // excluded: three sprites give 0, 1 or 2.
    sel = Random::Range(0, (int)sprites.size());
    title->set_sprite(sprites[(size_t)sel]);
    // This has to follow the sprite change, because the native size is that of the sprite now
    // shown.
    title->SetNativeSize();
}

// ---- ScreenEffectsManager ----
ScreenEffectsManager::ScreenEffectsManager() {
    OnMessage("PlayThermalVision", [this] { PlayThermalVision(); });
    OnMessage("PlayNightVision3", [this] { PlayNightVision3(); });
    OnMessage("PlayFogSmoke", [this] { PlayFogSmoke(); });
    OnMessage("PlaySnow", [this] { PlaySnow(); });
    OnMessage("PlayRain", [this] { PlayRain(); });
    OnMessage("PlaySuperHexagon", [this] { PlaySuperHexagon(); });
    OnMessage("PlayGoldenEdge", [this] { PlayGoldenEdge(); });
    OnMessage("PlaySobelEdge", [this] { PlaySobelEdge(); });
    OnMessage("PlayBluePrint", [this] { PlayBluePrint(); });
    OnMessage("PlayDrunk2", [this] { PlayDrunk2(); });
    OnMessage("PlayEarthQuake", [this] { PlayEarthQuake(); });
    OnMessage("PlayFlag", [this] { PlayFlag(); });
}

// EffectsState reaches the filters only through this list. A new filter must be added here as
// well, or it would stay on when another one is chosen.
std::vector<ScreenEffect*> ScreenEffectsManager::All() const {
    return {thermalVision, nightVision3, fogSmoke, snow, rain, superHexagon, goldenEdge, sobelEdge, bluePrint,
            drunk2,        earthquake,   flag};
}

// Filters left enabled in the scene go off here, and so does one that was switched on before Start
// ran.
void ScreenEffectsManager::Start() { EffectsState(false); }

void ScreenEffectsManager::EffectsState(bool on) {
    for (ScreenEffect* e : All())
        if (e) e->set_enabled(on);
}

// Switches everything off before enabling the chosen filter, which keeps two from being on
// together. When the chosen one is unset, the screen is left with no filter and a warning is
// logged.
void ScreenEffectsManager::Only(ScreenEffect* e, const char* name) {
    EffectsState(false);
    if (e) e->set_enabled(true);
    else Debug::LogWarning(Str("ScreenEffectsManager: no ", name, " effect set"));
}

void ScreenEffectsManager::PlayThermalVision() { Only(thermalVision, "thermal vision"); }
void ScreenEffectsManager::PlayNightVision3() { Only(nightVision3, "night vision"); }
void ScreenEffectsManager::PlayFogSmoke() { Only(fogSmoke, "fog and smoke"); }
void ScreenEffectsManager::PlaySnow() { Only(snow, "snow"); }
void ScreenEffectsManager::PlayRain() { Only(rain, "rain"); }
void ScreenEffectsManager::PlaySuperHexagon() { Only(superHexagon, "hexagon"); }
void ScreenEffectsManager::PlayGoldenEdge() { Only(goldenEdge, "golden edge"); }
void ScreenEffectsManager::PlaySobelEdge() { Only(sobelEdge, "Sobel edge"); }
void ScreenEffectsManager::PlayBluePrint() { Only(bluePrint, "blueprint"); }
void ScreenEffectsManager::PlayDrunk2() { Only(drunk2, "drunk"); }
void ScreenEffectsManager::PlayEarthQuake() { Only(earthquake, "earthquake"); }
void ScreenEffectsManager::PlayFlag() { Only(flag, "flag"); }

// ---- frame-rate displays ----
void FpsDisplay::Awake() { DontDestroyOnLoad(gameObject()); }
void FpsDisplay::Update() {
    // Moves a tenth of the way to the newest frame time, which steadies the number. From 0 with
    // 0.02 s frames it goes 0.002, 0.0038 and so on, so the rate shown starts far too high and
    // settles towards 50. Unscaled time keeps it independent of the game's time scale.
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    // The average is 0 until a frame with a length has been counted, and the test avoids dividing
    // by it.
    if (fpsText && deltaTime > 0) fpsText->set_text(Str("FPS: ", std::lround(1.f / deltaTime)));
}

void FPSDisplay::Update() { deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Label() const {
    char b[64];
    // An average of 0.02 gives "20.0 ms (50 fps)"; an average of 0 prints a rate of 0 instead of
    // dividing by it.
    std::snprintf(b, sizeof b, "%.1f ms (%.0f fps)", deltaTime * 1000.f, deltaTime > 0 ? 1.f / deltaTime : 0.f);
    return b;
}

void FPSDisplay::OnEnable() {
    // The layer's callback holds a Ref and tests it on each draw, so it does nothing once the
    // component is gone.
    Ref<FPSDisplay> self(this);
    layer_ = Render().AddLayer(1000, [self](Painter& p, Camera* cam) {
        // Calls that come with a camera are skipped, so the label is not repeated for each camera.
        if (cam || !self) return;
        // Two percent of the screen height in whole numbers: 1080 rows give 2160 / 100 = 21.
        const float H = (float)(Screen::height() * 2 / 100);
        const TextStyle style{.size = H, .color = Color::white(), .align = TextAlign::UpperLeft, .wrap = false};
        // Painter rects are bottom-left based: the label's band is the top H points.
        p.DrawText(self->Label(), Rect{0, (float)Screen::height() - H, (float)Screen::width(), H}, style);
    });
}

void FPSDisplay::OnDisable() {
    // Zero means that no layer is held, so clearing the number afterwards keeps a second call from
    // removing the layer again.
    if (layer_) Render().RemoveLayer(layer_);
    layer_ = 0;
}

void Shelf::Start() {
    for (auto& r : childRend) {
        if (!r) continue;
        r->gameObject()->SetActive(true);
        // Scale and position are local, so each renderer lands on its own parent's origin whatever
        // it was set to before.
        r->transform()->set_localScale({100, 100, 100});
        r->transform()->set_localPosition({0, 0, 0});
    }
}
