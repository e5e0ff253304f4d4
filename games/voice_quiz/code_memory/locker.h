// The locker: a spinning three-digit card freezes into the code, which the player types on a keypad.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "shell/camera_change.h"

namespace engine {
class AudioSource;
class AudioClip;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace code_memory {

class LockerGameController : public engine::Behaviour {
public:
    static engine::Ref<LockerGameController> instance;

    int num1 = 0, num2 = 0, num3 = 0;     // the code, written by the card when it freezes
    int enum1 = 0, enum2 = 0, enum3 = 0;  // the digits typed
    engine::Ref<engine::Text> numtxt1, numtxt2, numtxt3;
    engine::Ref<engine::Image> lockerImg;
    std::vector<engine::SpritePtr> unlockImg;
    engine::Ref<engine::GameObject> num;
    std::shared_ptr<engine::AudioClip> buttonpress, unlock, unlockfailed;
    engine::Ref<engine::AudioSource> audiosource, count_audiosource;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::GameObject> alertScreen;
    bool isStart = false;
    int count = 0;
    bool isLoop = false;
    engine::Ref<engine::GameObject> cam_face, _bg;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    // The index of the opened-locker picture, over the stored "lockerGameIndex".
    static int lockerGameIndex();
    static void set_lockerGameIndex(int v);

    void Awake() override;
    void Start() override;
    void Update() override;

    void PressCount(int index);
    void CameraChange();

private:
    engine::Routine _CheckComplete();
};

// The digit card: spins while it rises, then freezes and hands its digits to the locker as the code.
class PauseNumberCount : public engine::Behaviour {
public:
    engine::Ref<engine::Text> numbtxt1, numbtxt2, numbtxt3;
    bool ispuase = false;
    int num1 = 0, num2 = 0, num3 = 0;
    // How long the frozen code stays on show; then the card hides and the keypad opens, so the code is typed
    // from memory.
    float showCodeFor = 2.5f;

    void Start() override;
    void Update() override;

private:
    void Freeze();
};

// Hides its own object when an animation event or a widget of the template calls it.
class DeActive : public engine::Behaviour {
public:
    void Awake() override;
    void DeActiveItSelf();
};

}  // namespace code_memory
