// Settings panel: the stored switches, the microphone window slider and the privacy link, and the panel's
// widgets.
#include "shell/settings.h"
#include "services/notice.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/tween/tweens.h"
#include "services/services_settings.h"
#include "shell/common/sound_system.h"
#include "shell/levels_manager.h"
#include "shell/state/game_manager.h"
#include "shell/ui_kit.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {
// Index 0 is the on picture and 1 the off picture. When the picture is missing, the image keeps
// the one it has and the gap is logged.
void SetSprite(const Ref<Image>& img, const std::vector<SpritePtr>& sprites, size_t i, const char* what) {
    if (!img) return;
    if (i >= sprites.size() || !sprites[i]) {
        Debug::Log(Str("SettingScript: no ", i == 0 ? "on" : "off", " picture for ", what));
        return;
    }
    img->set_sprite(sprites[i]);
}

// Returns null when there is no LevelsManager or it has no music source. Callers then skip the
// object but still store the switch and change the button.
GameObject* MusicObject() {
    LevelsManager* lm = LevelsManager::instance.get();
    return lm && lm->bgSource ? lm->bgSource->gameObject() : nullptr;
}
}  // namespace

// Drops the fraction first and then limits the result: 800.7 gives 800, 0.4 becomes 0 and then 1,
// and 50000 gives 44099.
int SettingScript::ClampNoise(float v) {
    // NaN would fail both comparisons below and reach the cast, where converting it to int is
    // undefined.
    if (!std::isfinite(v)) return kMinNoise;
    float t = std::trunc(v);
    if (t < kMinNoise) return kMinNoise;
    if (t > kMaxNoise) return kMaxNoise;
    return (int)t;
}

void SettingScript::Start() {
    auto& gm = GameManager::Instance();
    if (!gm.MusicOn()) {
        if (GameObject* m = MusicObject()) m->SetActive(false);
        // Only the off picture is set here, since BuildSettingsPanel creates the button with the
        // on picture.
        SetSprite(MusicBtn, MusicSprites, 1, "music");
    } else if (GameObject* m = MusicObject()) {
        m->SetActive(true);
    }
    SetSprite(SoundBtn, SoundSprites, gm.SoundOn() ? 0 : 1, "sound");
    SetSprite(ViberationBtn, ViberationSprites, gm.ViberationOn() ? 0 : 1, "vibration");
    // A window stored by an older build may lie outside what the microphone clip holds; mend it here,
    // the only writer, so every voice game reads a usable one.
    int stored = gm.NoiseValue();
    // Every value in the allowed range is far below 2^24, so the trip through float and back
    // changes none of them. Only a stored value outside the range differs and is written again.
    int usable = ClampNoise((float)stored);
    if (usable != stored) {
        Debug::Log(Str("SettingScript: stored microphone window ", stored, " mended to ", usable));
        gm.set_NoiseValue(usable);
    }
    // Setting the value without notifying keeps the listener from writing it straight back. A
    // stored 20000 therefore stays stored, although the slider built below only reaches 4000.
    if (noiseSlider) noiseSlider->SetValueWithoutNotify((float)usable);
}

// The card is the panel's first child, so nothing else may be placed before it. Null means there
// is no panel or it is empty: opening treats that as an error, closing hides the panel at once.
Transform* SettingScript::Card() const {
    if (!SettingPanel || SettingPanel->transform()->childCount() == 0) return nullptr;
    return SettingPanel->transform()->GetChild(0);
}

void SettingScript::Click() {
    if (GameManager::Instance().SoundOn() && BtnSound) BtnSound->Play();
}

void SettingScript::OpenSettingPanel() {
    try {
        GameManager::Instance().isUIPanelOn = true;
        SettingPanel->SetActive(true);
        Transform* card = Card();
        if (!card) throw MissingObject("settings card");
        // A closing tween may still be running. Its completion would hide the panel that has just
        // been opened again.
        DOTween::Kill(card);
        // Unscaled: a game that stopped the clock must not leave the panel half open.
        DOScale(card, Vector3{0.9f, 0.9f, 0.9f}, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
        Click();
    } catch (...) {
    }
}

// Shrinks the card first and hides the panel when that ends. isUIPanelOn stays set during the
// shrink, so whatever waits on that flag stays held for the same 0.25 s.
void SettingScript::CloseSettingPanel() {
    Click();
    Transform* card = Card();
    // The completion runs later, so it captures the panel by Ref rather than using this. The flag
    // is cleared even if the panel has gone by then.
    Ref<GameObject> panel = SettingPanel;
    auto done = [panel] {
        if (panel) panel->SetActive(false);
        GameManager::Instance().isUIPanelOn = false;
    };
    // Without a card no tween would run to call done, and the panel would stay open.
    if (!card) {
        done();
        return;
    }
    // Stops an opening tween that is still running, which would otherwise pull the scale the other
    // way. The card ends at scale zero, where the next opening starts.
    DOTween::Kill(card);
    DOScale(card, Vector3{0, 0, 0}, 0.25f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
}

void SettingScript::MusicBtnFunc() {
    Click();
    auto& gm = GameManager::Instance();
    bool on = !gm.MusicOn();
    gm.set_MusicOn(on);
    if (GameObject* m = MusicObject()) {
        m->SetActive(on);
        // The listener's pause is global: while it is set, the music stays silent even with its
        // object active.
        if (on) AudioListener::pause = false;
    }
    SetSprite(MusicBtn, MusicSprites, on ? 0 : 1, "music");
    // Called after the new value is stored, so that a check that reads the switch sees the new
    // state.
    CheckPooledSounds();
}

void SettingScript::SoundBtnFunc() {
    Click();  // before the flip: turning sound on is silent, turning it off clicks
    auto& gm = GameManager::Instance();
    bool on = !gm.SoundOn();
    gm.set_SoundOn(on);
    SetSprite(SoundBtn, SoundSprites, on ? 0 : 1, "sound");
    CheckPooledSounds();
}

void SettingScript::ViberationBtnFunc() {
    Click();
    auto& gm = GameManager::Instance();
    if (gm.ViberationOn()) {
        gm.set_ViberationOn(false);
        SetSprite(ViberationBtn, ViberationSprites, 1, "vibration");
    } else {
        gm.set_ViberationOn(true);
        SetSprite(ViberationBtn, ViberationSprites, 0, "vibration");
        // Switching on answers with a buzz, so the player feels the change at once; switching off
        // only changes the picture.
        Haptics::Play(HapticTypes::HeavyImpact);
    }
}

void SettingScript::SetTheNoiseValue() {
    if (!noiseSlider) {
        Debug::Log("SettingScript: no microphone slider; window left as stored");
        return;
    }
    // The slider delivers fractions, and ClampNoise drops them: 1234.9 is stored as 1234.
    GameManager::Instance().set_NoiseValue(ClampNoise(noiseSlider->value()));
}

void SettingScript::PrivacyFunc() {
    if (PrivacyLink_Android.empty()) {
        Notice::Show(kNoPrivacyPage);
        return;
    }
    Application::OpenURL(PrivacyLink_Android);
}

void SettingScript::CheckPooledSounds() {
    if (SoundSystem* s = FindObjectOfType<SoundSystem>()) s->CheckAllAudio();
}

// ---- the panel's widgets ----
SettingScript* BuildSettingsPanel(const SettingsDef& def) {
    using kit::Anchor;
    using kit::Box;
    const Color ink = Color::Hex(0x2D2A32);
    const Color blue = Color::Hex(0x2F80ED);

    // The script sits on an always-active holder, so it starts (and shows the stored switches) while the
    // panel is hidden.
    RectTransform* holder = kit::MakeRect("Settings", def.canvas, Box{{0, 0}, {0, 0}, Anchor::Stretch()});
    Image* dim = kit::MakePanel("SettingPanel", holder, {0, 0, 0, 0.6f});
    Image* card = kit::MakeCard("Card", dim->transform(), Box{{0, 0}, {900, 1300}});
    // Closed cards rest at scale zero, so the first opening grows from nothing like the later
    // ones.
    card->transform()->set_localScale({0, 0, 0});
    Transform* c = card->transform();
    kit::MakeText("Title", c, Box{{0, 540}, {800, 120}}, "Settings", 84, ink);

    // Added before the widgets, because the rows below keep pointers to its fields and the buttons
    // need it as their target.
    auto* script = holder->gameObject()->AddComponent<SettingScript>();
    Ref<SettingScript> self = script;
    // Turns a member function into a button callback. It checks the Ref at the press, so a button
    // that outlives the script does nothing.
    auto call = [self](void (SettingScript::*fn)()) {
        return [self, fn] {
            if (self) (self.get()->*fn)();
        };
    };

    // One switch of the panel. image and sprites point at the script's own fields, which the loop
    // fills so that Start and the button handlers can change the picture later.
    struct SwitchRow {
        const char* name;
        const char* label;
        const char* on;
        const char* off;
        void (SettingScript::*fn)();
        Ref<Image>* image;
        std::vector<SpritePtr>* sprites;
    };
    SwitchRow rows[] = {
        {"Music", "Music", "emoji:🎵", "emoji:🔕", &SettingScript::MusicBtnFunc, &script->MusicBtn,
         &script->MusicSprites},
        {"Sound", "Sound", "emoji:🔊", "emoji:🔇", &SettingScript::SoundBtnFunc, &script->SoundBtn,
         &script->SoundSprites},
        {"Vibration", "Vibration", "emoji:📳", "emoji:📴", &SettingScript::ViberationBtnFunc,
         &script->ViberationBtn, &script->ViberationSprites},
    };
    // The rows step down by 200, to 330, 130 and -70, which keeps them above the slider's label at
    // -260.
    float y = 330;
    for (const SwitchRow& r : rows) {
        kit::MakeText(std::string(r.name) + "Label", c, Box{{-150, y}, {480, 120}}, r.label, 64, ink);
        Button* b = kit::MakeSpriteButton(r.name, c, Box{{250, y}, {170, 170}}, r.on, call(r.fn));
        *r.image = b->GetComponent<Image>();
        *r.sprites = {Sprites::Get(r.on), Sprites::Get(r.off)};
        y -= 200;
    }

    // The microphone window: how many samples the voice games average.
    kit::MakeText("NoiseLabel", c, Box{{0, -260}, {800, 90}}, "Microphone window", 54, ink);
    Image* track = kit::MakeImage("NoiseSlider", c, Box{{0, -370}, {700, 40}}, "panel", Color::Hex(0xD9D2C3));
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea =
        kit::MakeRect("FillArea", track->transform(), Box{{0, 0}, {0, 0}, Anchor::Stretch()});
    Image* fill = kit::MakeImage("Fill", fillArea, Box{{0, 0}, {0, 0}, Anchor::Stretch()}, "panel", blue);
    // Fill and handle ignore touches, so a press over them lands on the track, which carries the
    // slider.
    fill->set_raycastTarget(false);
    RectTransform* handleArea =
        kit::MakeRect("HandleArea", track->transform(), Box{{0, 0}, {0, 0}, Anchor::Stretch()});
    Image* handle = kit::MakeImage("Handle", handleArea, Box{{0, 0}, {80, 80}}, "circle", Color::white());
    handle->set_raycastTarget(false);
    slider->set_targetGraphic(handle);
    slider->set_fillRect(static_cast<RectTransform*>(fill->transform()));
    slider->set_handleRect(static_cast<RectTransform*>(handle->transform()));
    // The slider offers a narrower range than ClampNoise accepts, so each value it gives passes
    // through with only its fraction dropped.
    slider->set_minValue(100);
    slider->set_maxValue(4000);
    slider->set_wholeNumbers(false);  // the handler drops the fraction
    // A starting position only: SettingScript::Start replaces it with the stored window.
    slider->SetValueWithoutNotify(800);
    slider->onValueChanged.AddListener([self](float) {
        if (self) self->SetTheNoiseValue();
    });
    script->noiseSlider = slider;

    kit::MakeButton("Privacy", c, Box{{0, -480}, {560, 110}}, "Privacy policy",
                    call(&SettingScript::PrivacyFunc), blue, 50);
    kit::MakeButton("CloseSettings", c, Box{{-70, -70}, {120, 120}, Anchor::TopRight()}, "✕",
                    call(&SettingScript::CloseSettingPanel), Color::Hex(0xEB5757), 64);

    script->SettingPanel = dim->gameObject();
    script->BtnSound = def.click;
    script->PrivacyLink_Android = ServicesSettings::current().privacyPolicyUrl;
    for (const auto& g : def.gears) {
        if (!g.parent) continue;
        // Passing the same anchor twice pins the gear to one point of its parent, so it keeps its
        // size when the parent stretches.
        kit::MakeSpriteButton(g.name, g.parent, Box{g.pos, {130, 130}, {g.anchor, g.anchor}}, "emoji:⚙️",
                              call(&SettingScript::OpenSettingPanel));
    }
    dim->gameObject()->SetActive(false);
    return script;
}
