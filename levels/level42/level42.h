// Level 42: a rat runs to and fro under a cat; one tap makes the cat strike, which must catch it.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class AudioClip;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level42Rat : public engine::Behaviour {
public:
    bool isUpdating = true, isMoving = true;
    float xRange = 3.4f, speed = 5;
    engine::Vector2 startPos{}, targetPos{};

    void Start() override;
    void Update() override;
    void Stop(bool isDead);
    void Turn();
};

// On the striking paw.
class Level42Trigger : public engine::Behaviour {
public:
    bool isHit = false;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Level42Cat : public TrickLevel {
public:
    Level42Cat() : TrickLevel("Level42Cat") {}
    engine::Ref<Level42Trigger> trigger;
    engine::Ref<Level42Rat> rat;
    engine::Ref<engine::Transform> paw;  // what the strike moves: the cat's first child
    engine::Vector3 pawRest{};
    float strikeDepth = 5.8f;            // how far down the paw reaches
    engine::Ref<engine::SpriteRenderer> DotLine;
    std::vector<engine::Ref<engine::SpriteRenderer>> ColorsToDisable;
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> forkHit, attackHit;
    bool striking = false;

    void Attack();
    void AnimatorOff();
    void CheckComplete();
    void FailLevel();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { FailLevel(); }
};

}  // namespace levels
