// Level 30: knives thrown up at a coconut turning in random eased steps; every peel must go, the nut itself loses.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/easing.h"
#include "levels/frame/trick_level.h"
#include "platform/core/context.h"
#include "platform/core/routine.h"

namespace engine {
class AudioSource;
class AudioClip;
class Rigidbody2D;
}  // namespace engine

namespace levels {

// Sits on peels and on the nut alike; type decides whether a knife's hit takes a peel off or loses
// the level.
class Level30Hit : public engine::Behaviour {
public:
    enum class Type { Peel = 0, Coconut = 1 };
    Type type = Type::Peel;
    bool isPeeled = false;
    void ColliderOff();
};

struct Level30Group {
    engine::Ref<engine::GameObject> lvl;
    engine::Ref<engine::Transform> coconut;
    std::vector<engine::Ref<Level30Hit>> peels;
};

class Level30Manager;

class Level30Knife : public engine::Behaviour {
public:
    // Set by CreateKnifePool for every knife in the pool. Without it a knife still flies but its
    // hits are ignored.
    Level30Manager* manager = nullptr;
    float speed = 20;
    bool isMoving = false, hitOnce = false;
    engine::Vector3 startPos{};
    engine::Ref<engine::Rigidbody2D> rb;
    float f = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// Below the screen: takes away the knives that fall into it.
class Level30Trigger : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Level30Manager : public TrickLevel {
public:
    Level30Manager() : TrickLevel("Level30Manager") {}
    std::vector<Level30Group> _lvl30Group;
    engine::Ref<Level30Knife> knife;
    engine::Template knifeModel;  // builds the copies of the first knife
    // isUpdating lets taps through until the level is decided, isKnifeReady covers the pause after
    // each throw, and isPlaying keeps the nut drawing new turns.
    bool isUpdating = true, isKnifeReady = true, isPlaying = false;
    // index is the next knife to throw and so also the number thrown; once it reaches
    // knives.size() taps do nothing.
    int knifeCount = 13, index = 0;
    std::vector<engine::Ref<Level30Knife>> knives;
    int minRotatingAngle = 30, maxRotatingAngle = 90;
    // In degrees per second. OnLevelStart replaces this value with a random one; at zero or below,
    // each turn is done in a single frame.
    float TargetRotatingSpeed = 60;
    std::vector<LerpType> LerpTypes;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> _throw, slash;

    int Lvl30_Index() const;
    Level30Group* Current();
    void CreateKnifePool();
    void ThrowKnife();
    void ReadyKnife();
    void CheckPeels();
    void LevelFailed();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    engine::Routine RotatingTarget();
    // Chosen once at the start, so Current() keeps giving the layout in play even after a win
    // moves the stage key on.
    int layout_ = 0;
};

}  // namespace levels
