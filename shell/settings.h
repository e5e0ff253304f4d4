// The settings panel of the menu-and-play scene: music, sound and vibration switches, microphone window,
// privacy page.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class Image;
class Slider;
}  // namespace engine

class SettingScript : public engine::Behaviour {
  public:
    // The microphone clip holds one second at 44.1 kHz, and a window must end inside it: a whole second
    // would never be read.
    static constexpr int kMinNoise = 1;
    static constexpr int kMaxNoise = 44099;

    engine::Ref<engine::GameObject> SettingPanel;  // its first child is the animated card
    engine::Ref<engine::Image> MusicBtn, SoundBtn, ViberationBtn;
    // Entry 0 shows on, entry 1 shows off.
    std::vector<engine::SpritePtr> MusicSprites, SoundSprites, ViberationSprites;
    engine::Ref<engine::AudioSource> BtnSound;
    std::string PrivacyLink_Android;
    engine::Ref<engine::Slider> noiseSlider;

    void Start() override;
    void OpenSettingPanel();
    void CloseSettingPanel();
    void MusicBtnFunc();
    void SoundBtnFunc();
    void ViberationBtnFunc();
    void SetTheNoiseValue();
    void PrivacyFunc();

    static int ClampNoise(float v);

  private:
    void Click();
    void CheckPooledSounds();
    engine::Transform* Card() const;
};

// Builds the panel (hidden) on the canvas and a gear button that opens it under each of the given parents.
// Gear buttons are named by the caller's names so scripts can press them.
struct SettingsDef {
    engine::Transform* canvas = nullptr;  // the panel's parent: a canvas above the HUD
    engine::Ref<engine::AudioSource> click;
    struct Gear {
        engine::Transform* parent = nullptr;
        std::string name;
        engine::Vector2 pos{};
        engine::Vector2 anchor{1, 1};  // within the parent
    };
    std::vector<Gear> gears;
};
SettingScript* BuildSettingsPanel(const SettingsDef& def);
