// Level 33: one tap sets a ball rolling along a two-level track; it must break every glass before the goal.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level33Manager;

class Level33Ball : public engine::Behaviour {
public:
    engine::Ref<Level33Manager> manager;
    bool allowInput = true;
    bool isMoving = false;
    float force = 6;     // the push, every frame while it rolls
    float yPoint = 0;    // above it the push goes left, below it right
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::GameObject> targetTrigger;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void StopMoving();
};

class Level33Glass : public engine::Behaviour {
public:
    engine::Ref<Level33Manager> manager;
    std::vector<engine::Ref<engine::GameObject>> pieces;
    bool isBroken = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Collider2D> col;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void BreakGlass();
};

class Level33Manager : public TrickLevel {
public:
    Level33Manager() : TrickLevel("Level33Manager") {}
    engine::Ref<Level33Ball> ball;
    std::vector<engine::Ref<Level33Glass>> glasses;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> tap, breakGlass, rolling;
    // After the first tap the countdown stops; a ball that never reaches the goal in this long still loses.
    float rollLimit = 15;

    // The first tap on the ball (later ones only replay the tap sound).
    void BallStarted();
    // The ball entered the goal.
    void CheckCompletion();
    void CheckGlasses();
    void GlassMissed();
    void FailLevel();
    void PlayTap();
    void PlayRolling();
    void StopRolling();
    void PlayBreak();

protected:
    void OnTimeUp() override { FailLevel(); }

private:
    bool started_ = false;
};

}  // namespace levels
