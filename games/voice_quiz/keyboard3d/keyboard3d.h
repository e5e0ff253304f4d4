// 3D keyboard: a typing toy; keys pressed by any number of fingers sink, click and type into a text field
// at its caret (Shift, Caps Lock, Backspace, Tab, Enter); models unlocked by rewarded ads under "KeyBoard".
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class InputField;
class Light;
class MeshRenderer;
class Text;
}  // namespace engine

namespace keyboard3d {

enum class SpecialBtns {
    NONE = 0,
    BACKSPACE = 1,
    SPACE = 2,
    Ctrl = 3,
    CAPS_LOCK = 4,
    ENTER = 5,
    TAB = 6,
    DEL = 7,
    WINDOW = 8,
    ALT = 9,
    SHIFT = 10
};

class KeyBoard;

class KeyBoardController : public engine::Behaviour {
  public:
    static engine::Ref<KeyBoardController> instance;

    engine::Ref<engine::Camera> cam1;
    engine::Ref<engine::InputField> txt;
    engine::Ref<engine::Text> text1;
    std::string sresult;
    std::vector<std::string> alphbets;
    bool isCapsPressed = false, isShiftPressed = false;
    engine::Ref<engine::AudioSource> keySounSour;
    std::shared_ptr<engine::AudioClip> clip, enterClip, spaceClip, shiftClip;
    std::vector<engine::Ref<engine::GameObject>> keyboards;
    std::vector<engine::Ref<engine::GameObject>> selectionBtn;
    engine::Ref<KeyBoard> _keyBoard;
    engine::Ref<engine::Camera> cam;
    int selectionIndex = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void KeyBoardSelection(int index);
    void KeyBoardSpawn();
    void UnlockKeyBoard_ByReward();
    void playKeySound(SpecialBtns btns);
    void InsertText(const std::string& s);
    void HandleBackspace();
    void AddCharacterInString_(const std::string& s);
    void AddCharacterInString(const std::string& s) { InsertText(s); }
    void remove() { HandleBackspace(); }

    // What the ray of touch i hits this frame: one ray per touch per frame, shared by every key.
    engine::Collider* HitOf(int touch);

  private:
    int hitFrame_ = -1;
    std::vector<engine::Collider*> hits_;
};

class KeyBoard : public engine::Behaviour {
  public:
    bool isLight = false;
    std::vector<engine::Ref<engine::Light>> _lights;
    engine::Ref<engine::MeshRenderer> mesh;
    engine::MaterialPtr screen_mt;

    KeyBoard();
    void OnEnable() override;
    void Start() override;
    void OnPressColorChange();
    void OnUnPressColorChange();

  private:
    void SetLights(float intensity);
};

class KeyPress : public engine::Behaviour {
  public:
    engine::Vector3 originalPos{};
    engine::Ref<KeyBoardController> keyBoardController;
    SpecialBtns specialBtns = SpecialBtns::NONE;
    engine::Ref<engine::GameObject> onCaps, offCaps;
    bool isNumber = false;
    std::string keyname;
    bool isPressed = false;
    std::string small, Capital;
    bool isalreadypressed = false;
    float pressDepth = 0.005f;  // how far the key sinks, in the model's units
    // The model's press and release events, where the template binds them.
    std::function<void()> onPress, onRelease;

    void Start() override;
    void Update() override;
    void PressEnter();

  private:
    void Press();
    void Release();
    void LetGoShift();
    void Act();
    bool down_ = false;  // sunk, or sinking
};

}  // namespace keyboard3d
