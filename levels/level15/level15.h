// Level 15: a strawberry rides a spoon the player drags about; it must not touch the floor before 30 s are up.
#pragma once
#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level15 : public TrickLevel {
public:
    Level15() : TrickLevel("Level15") {}
    engine::Ref<engine::GameObject> Spoon, Strawbery, BrokenStrawbery;
    engine::Ref<engine::AudioSource> BreakSound;

    // The strawberry touched its break target: the loss is decided here, the panel follows after 1 s.
    void StrawberyBreak();
    void LevelFailed();
    void LevelCompleted();
    void Update() override;

protected:
    void OnLevelStart() override;
    // Running out the clock with the strawberry safe is the win.
    void OnTimeUp() override { LevelCompleted(); }

private:
    engine::Ref<engine::SpriteRenderer> berrySprite_;
    engine::Ref<engine::Rigidbody2D> berryBody_;
};

// On the spoon: a press releases its position, a drag moves it by physics, the release freezes it again.
class SpoonDragLevel15 : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    bool isDragging = false;
    engine::Vector2 offset{};

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
};

// On the strawberry: the trigger contact with targetHitObj breaks it.
class StrawberyLevel15 : public engine::Behaviour {
public:
    engine::Ref<Level15> level15;
    engine::Ref<engine::GameObject> targetHitObj;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace levels
