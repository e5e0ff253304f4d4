// Singing choir: voice buttons dragged onto choir characters, every voice started on a common tick so all
// stay in step; mute, music (mute the others) and take-off controls; rewarded voices under "LvlMusic".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/ui/event_system.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider2D;
class Image;
class SpriteRenderer;
}  // namespace engine

namespace singing_choir {

class Body;
class Character;

// An 8-bit RGBA colour, as the template sets the tints; each channel / 255 when drawn.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    engine::Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};
class SelectionBtn;
class SelectedCharacter;

class SingingGameController : public engine::Behaviour {
  public:
    static engine::Ref<SingingGameController> instance;

    std::vector<engine::Ref<Character>> _character;
    float Fov = 9.6f;
    engine::Ref<engine::Canvas> canvas;
    std::shared_ptr<engine::AudioClip> audioSource;  // the reference clip: its length is the tick period
    float t = 0;
    std::vector<engine::Ref<Body>> _bodies;
    bool isOn = false;
    int index = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayTheSound();
    void PauseMusic(Character* ch);
    void ResumeMusic(Character* ch);
    void ResetCharacters();
    // The tick period in seconds (the reference clip's length; 4 s without one).
    float TickSeconds() const;

  private:
    void BackgroundTap();
};

class Character : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> sound, music;
    engine::SpritePtr soundOn, soundOff, musicOn, musicOff;
    engine::Ref<engine::GameObject> _panel;
    bool isMusicOn = false;
    bool isSoundOn = false;  // muted by its own mute control, despite the name
    bool isCharacterActive = false;
    engine::Ref<SelectionBtn> _selectioBtn;
    engine::Ref<engine::GameObject> defaultBody;
    std::vector<engine::Ref<engine::GameObject>> musicBodies;
    engine::Ref<Body> currentBody;
    Color32 DefaultColor{255, 255, 255, 255}, alphaColor{255, 255, 255, 90};
    engine::Ref<SelectionBtn> saveBtn;
    int index1 = 0;

    void Start() override;
    void SettingPanel();
    void SetTheSound();
    void SetTheMusic();
    void CancelTheMusic();
    void ResetTheSetting();
    engine::Routine _enableTheSound();
    // Hides every costume body and shows the plain one.
    void ShowDefaultBody();
    void Tint(Color32 c);
};

class Body : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<Character> character;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::SpriteRenderer>> sp;
    int index = 0;
    bool isdefault = false;

    Body();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void EnableSound();
    void EnabelTheSound();
};

class SelectionBtn : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
  public:
    engine::Ref<engine::SpriteRenderer> selected_img;
    engine::Ref<engine::Collider2D> col;
    bool isRewarded = false;
    int index = 0;
    bool isUnlocked = false;
    engine::Ref<engine::GameObject> lockImg;
    engine::Ref<engine::Image> btnImg;
    engine::SpritePtr currentSp;
    bool isplaced = false;
    engine::Ref<Character> CurrentCh;
    bool isDown = false;
    engine::Ref<SelectedCharacter> _selectedCh;

    bool IsUnLocked();
    void set_IsUnLocked(bool v);

    void Awake() override;
    void Start() override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void Onrewarded();
    void ResetTheAudio();
    // Off its character: marker hidden, not placed.
    void Release();

  private:
    engine::GameObject* Badge() const;
};

// The drag image: follows the pointer while shown; its trigger finds the character under it.
class SelectedCharacter : public engine::Behaviour {
  public:
    bool isHitted = false;
    engine::Ref<Character> selectedCharacter;
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void Update() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    // Where the pointer is, on the play field.
    static engine::Vector3 PointerOnField();
};

// On each character panel: its backdrop hides it.
class canvas : public engine::Behaviour {
  public:
    void SetInActiveSelf();
};

}  // namespace singing_choir
