// Level 34: a bottle spins in the air; one tap drops it, and 3.5 s later it must stand near upright.
#pragma once
#include <memory>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class AudioClip;
class Rigidbody2D;
}  // namespace engine

namespace levels {

class Level34Bottle : public TrickLevel {
public:
    Level34Bottle() : TrickLevel("Level34Bottle") {}
    bool isRotating = true;
    bool isCorrect = false;
    float angle = 240;  // degrees per second
    float range = 20;   // degrees either side of upright
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> collide;

    void CheckAndDrop();
    void Complete();
    void Failed();
    void OnCollisionEnter2D(engine::Collision2D& c) override;

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { Failed(); }
};

}  // namespace levels
