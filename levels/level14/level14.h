// Level 14: a knife moves up and down beside a honeycomb while a bee flies about; a tap with the knife inside
// the marked band cuts the comb and honey drips (a win); outside it the pieces turn grey (a loss).
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/routine.h"

class SpriteCutter;

namespace engine {
class AudioClip;
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level14Manager;

class Level14Bee : public engine::Behaviour {
public:
    engine::Ref<Level14Manager> manager;
    float speed = 1.5f;
    float xRange = 2.5f, yRange = 1.2f;
    bool isMoving = true;
    engine::Vector2 leftPoint{}, rightPoint{}, startPos{};
    bool isMovingRight = false;

    void Start() override;
    void Update() override;
    void SetLeftPoint();
    void SetRightPoint();
    void Turn();
};

class Level14Manager : public TrickLevel {
public:
    Level14Manager() : TrickLevel("Level14Manager") {}
    engine::Ref<Level14Bee> beeScript;
    engine::Ref<SpriteCutter> cutter;
    engine::Ref<engine::Transform> knife;
    std::vector<engine::Ref<engine::GameObject>> honeys;
    bool isUpdating = true;
    engine::Ref<engine::GameObject> BlueArea;
    engine::Ref<engine::Transform> uperRange, lowerRange;
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::GameObject> MeshMaterial;
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> bee, honeyDrop, slash;
    bool goodCut = false;

    void MoveToCut();
    void CutHoneyFail();
    void CutSprite();
    void LevelFail();
    void Slice1Fade();
    void ChangeColorFunc();
    void LevelFailShow();

    void Update() override;

protected:
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }

private:
    void Cut();  // the steps both cuts share
    engine::Routine HoneyDrop();
};

}  // namespace levels
