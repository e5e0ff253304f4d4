// Crocodile teeth toy: press the teeth out one by one; the trap tooth snaps the mouth shut.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
// Holds the toy's state: the manager keeps a list of set-ups, each with its teeth and its open and
// closed mouth objects, and draws one tooth of the shown set-up to carry the isBlast flag that
// marks the trap.
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
}  // namespace engine
class CamerShake;

class TeethBlast : public engine::Behaviour {
  public:
    bool isBlast = false;
};

struct ToothGroup {
    engine::Ref<engine::GameObject> toothObj;
    std::vector<engine::Ref<TeethBlast>> teethBlasts;
    engine::Ref<engine::GameObject> mouthOpen, mouthClose;
};

class TeethBurstManager : public engine::Behaviour {
  public:
    std::vector<ToothGroup> _toothGroup;
    engine::Ref<engine::GameObject> explosion;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> clipTeethPop, mouthCloseclip;
    // The leading :: names the global class, because the member has the same name as the class.
    engine::Ref<::CamerShake> CamerShake;
    // True from the trap press until Bite ends; Update ignores presses meanwhile.
    bool isDone = false;
    engine::Ref<engine::Camera> cam;
    float size = 9.6f;
    engine::Vector3 vector{}, point{};
    engine::Ref<engine::Collider2D> collider2Ds;

    static int ToothIndex();
    static void set_ToothIndex(int v);

    void Start() override;
    void Update() override;
    void RandomlyActivateObject();
    void checkTouch(engine::Vector3 pos);
    int shown() const { return shown_; }  // the set-up on screen

  private:
    engine::Routine Bite();
    ToothGroup* group();
    int shown_ = 0;
};
