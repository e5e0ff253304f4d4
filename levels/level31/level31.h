// Level 31: ice blocks hang above a pillar in the sea; each tap drops one, and none may fall into the water.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace levels {

class Level31Ice;

// The judge, on the water under the pillar.
class Level31Trigger : public TrickLevel {
public:
    Level31Trigger() : TrickLevel("Level31Trigger") {}
    std::vector<engine::Ref<Level31Ice>> ices;
    bool isEnd = false;
    engine::Color GrayColor = engine::Color::gray();

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    // A block was dropped: the final check waits 2 s more.
    void CheckIce();
    void StopIces();
    void InputState(bool allow);
    void FinalCheck();
    void LevelFail();

protected:
    void OnTimeUp() override { LevelFail(); }
};

class Level31Ice : public engine::Behaviour {
public:
    engine::Ref<Level31Trigger> trigger;
    engine::Ref<engine::Collider2D> standCol;
    bool allowInput = true;
    bool isDropped = false;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::Collider2D> col;
    bool onceSound = false;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> drop, hit, hitIce;

    void Start() override;
    void OnMouseDown() override;
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void Drop();
    void Stop();
    void PlayHit();
    void PlayHitIce();
    void PlayDrop();
};

}  // namespace levels
