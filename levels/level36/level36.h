// Level 36: drag the spoons into the holder, smallest first; a spoon out of turn loses at once.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider2D;
}  // namespace engine

namespace levels {

class Level36Spoon;

// The holder: counts the spoons that arrive and judges each against the order.
class Level36Trigger : public TrickLevel {
public:
    Level36Trigger() : TrickLevel("Level36Trigger") {}
    std::vector<engine::Ref<Level36Spoon>> spoons;  // in the order they must arrive
    int spoonIndex = 0;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> pick, attach;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void CheckComplete();
    void FailLevel();

protected:
    void OnTimeUp() override { FailLevel(); }
};

class Level36Spoon : public engine::Behaviour {
public:
    engine::Ref<Level36Trigger> trigger;
    bool isUpdating = true;
    bool isMoving = false;
    engine::Vector2 offset{};

    void OnMouseDown() override;
    void Update() override;
    // Into the holder, upright.
    void MoveToPosition(engine::Vector3 to);
};

}  // namespace levels
