// Level 32: tap each parrot to fly it straight to its nest; two parrots that touch lose.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level32Bird;

class Level32Manager : public TrickLevel {
public:
    Level32Manager() : TrickLevel("Level32Manager") {}
    std::vector<engine::Ref<Level32Bird>> birds;
    std::vector<engine::Ref<engine::SpriteRenderer>> paths;  // the painted routes
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> tap, wrongBird;

    void CheckBirds();
    void LevelFailed();
    void InputOff();

protected:
    void OnTimeUp() override { LevelFailed(); }
};

class Level32Bird : public engine::Behaviour {
public:
    engine::Ref<Level32Manager> manager;
    bool allowInput = true;
    bool isComplete = false;
    static bool failOnce;
    engine::Ref<engine::Transform> target;
    static constexpr float kSpeed = 3;  // units per second

    void Start() override { failOnce = false; }
    void OnMouseDown() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void MoveToTarget();
    void PathComplete();
};

}  // namespace levels
