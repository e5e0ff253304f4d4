// Level 6: a flame climbs the rope that holds the dog; one tap fires the extinguisher, whose water must meet the flame.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level6 : public TrickLevel {
public:
    Level6() : TrickLevel("Level6") {}
    engine::Ref<engine::GameObject> RescueDog;   // its own tween (a struggle) stops at the end
    engine::Ref<engine::GameObject> FireRope;    // the flame, climbing towards the hook
    engine::Ref<engine::GameObject> WaterSplash; // hidden until the tap; carries Water_Level6
    std::vector<engine::Ref<engine::SpriteRenderer>> ObjsToDisable;
    engine::Color disableColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> FireExtinguisherSound, BombSound;
    bool flag = true;
    float ropeTopY = 3.11f;   // the flame's local y at the hook
    float burnSeconds = 10;

    void SafeRescue();
    void WrongRescue();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override {}  // no countdown: the rope is the clock

private:
    void StopTweens();
};

class Water_Level6 : public engine::Behaviour {
public:
    engine::Ref<Level6> level6;
    engine::Ref<engine::GameObject> fire;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace levels
