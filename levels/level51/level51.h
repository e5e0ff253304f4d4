// Level 51: a duck walks to and fro laying eggs; the player slides a nest to catch the stage's eggs in time.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/context.h"
#include "platform/render/sprite.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

struct TimeRange {
    float min = 1, max = 2;
};

class Level51Nest;

class Level51Duck : public TrickLevel {
public:
    Level51Duck() : TrickLevel("Level51Duck") {}
    engine::Ref<engine::SpriteRenderer> main_spr, rightLeg_spr, leftLeg_spr;
    std::vector<engine::SpritePtr> main_sp, rightLeg_sp, leftLeg_sp;
    engine::Ref<Level51Nest> nest;
    engine::Template egg;
    engine::Ref<engine::Transform> eggPoint;
    bool isUpdating = true, isMoving = true;
    float xRange = 3, speed = 2;
    std::vector<TimeRange> timer;
    float time = 0;
    engine::Vector2 startPos{}, targetPos{};
    float _timer = 1;
    bool updateTime = true;
    std::vector<float> _time;
    engine::Ref<engine::Animator> animator;

    // The stage: the stored "Lvl51Index", or the first stage when it lies outside the stages.
    int Lvl51Index() const;
    void DropEgg();
    void Turn();
    void StopAnimtor();
    void Update() override;

protected:
    void OnLevelStart() override;
    void OnTimeUp() override;
};

class Level51Nest : public engine::Behaviour {
public:
    engine::Ref<Level51Duck> duck;
    engine::Ref<engine::TextMesh> text;
    std::vector<engine::Ref<engine::GameObject>> eggImgs;
    bool isUpdating = true;
    float xRange = 4;
    std::vector<int> totalApples;
    engine::Ref<engine::Camera> cam;
    bool isMoving = false;
    engine::Vector2 mousePos{};
    engine::Vector3 startPos{};
    int eggCount = 0;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> pop1, pop2, hit;

    void Start() override;
    void Update() override;
    void CheckCount();
    void EggText();
    void FailLevel();
};

class Level51Egg : public engine::Behaviour {
public:
    engine::Ref<Level51Nest> nest;
    void Close();
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// On the ground: an egg that reaches it is hidden.
class Level51Trigger : public engine::Behaviour {};

}  // namespace levels
