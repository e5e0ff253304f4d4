// Level 35: a claw swings over the crabs; a tap casts a ray along it, grabs the crab it finds and carries it back.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace engine {
class AudioSource;
class AudioClip;
class SpriteRenderer;
}  // namespace engine

namespace levels {

// Marks a crab the claw can grab.
class Level35Crab : public engine::Behaviour {};

class Level35Catcher : public TrickLevel {
public:
    Level35Catcher() : TrickLevel("Level35Catcher") {}
    std::vector<engine::Ref<Level35Crab>> crabs;
    engine::Ref<engine::Transform> refPoint;  // the claw's tip: where the ray starts and which way it goes
    engine::Ref<engine::Transform> leftPart, rightPart;
    engine::Tween doAnim;                      // the swing
    float leftAngleOpen = 20, rightAngleOpen = -20, leftAngleClose = -10, rightAngleClose = 10;
    bool allowInput = true;
    engine::Vector2 startPos{}, offset{}, targetPos{};
    engine::Ref<Level35Crab> crab;
    int count = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> clawSprites;  // the claw and its jaws, greyed on a loss
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> pick, miss;

    void SendRay();
    void CheckCrabs();
    void FailLevel();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { FailLevel(); }

private:
    engine::Routine CatchCrab();
    engine::Routine CatchNothing();
    void Jaws(bool close, float seconds);
    bool lastCrab_ = false;
};

}  // namespace levels
