// The password game: a password shows for a short countdown, a hand covers it, the player types it back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioSource;
class AudioClip;
class Canvas;
class Text;
}  // namespace engine

namespace code_memory {

class PasswordGuessController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::GameObject> cameraBtn;
    engine::Ref<engine::GameObject> alert;
    engine::Ref<engine::GameObject> number_group;
    engine::Ref<engine::Animator> hand_anim;
    std::vector<engine::Ref<engine::Text>> password_txt;  // the entry slots; their number is the length
    engine::Ref<engine::Text> random_txt;
    engine::Ref<engine::Text> counter_txt;
    std::vector<int> password_str;
    std::string generated_password;
    bool EnterTheNumber = false;
    engine::Ref<engine::GameObject> cam_face, _bg;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> tap_clip, page_clip, alert_clip;
    float timer = 3.3f;
    bool isTimer = false;
    int index = 0;
    std::string entered_st;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    void Start() override;
    void Update() override;

    void GenerateNumber();
    void EnteredNumber(const std::string& st);
    void CameraChange();

private:
    engine::Routine _init();
    engine::Routine _lvlComplete(bool islvlComplete);
};

// On the hand: the hand animation raises DisableAnim once the password is covered, which opens the keypad.
class AnimationEvent : public engine::Behaviour {
public:
    engine::Ref<PasswordGuessController> passwordGuessController;
    void Awake() override;
    void DisableAnim();
};

}  // namespace code_memory
