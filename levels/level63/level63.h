// Level 63: tap fish in a pond; a hand reaches out for each one, the eighth catch wins.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
}

namespace levels {

class Level63;

class Fish : public engine::Behaviour {
public:
    engine::Ref<Level63> _level63;
    int index = 0;
    engine::Ref<engine::GameObject> Hand;     // the hand that catches this fish
    engine::Ref<engine::GameObject> HandPos;  // where that hand reaches to
    engine::Vector3 initialPos{};

    void Start() override;
    void CatchFishFunc();
};

class Level63 : public TrickLevel {
public:
    Level63() : TrickLevel("Level63") {}
    std::vector<engine::Ref<Fish>> fishes;
    std::vector<engine::Ref<engine::GameObject>> Hand;
    bool canCatch = true;
    int counter = 0;
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> CatchSound, CatchSound2;
    bool isFailed = false;

    void CheckCounter();
    void LevelFail();

protected:
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }
};

}  // namespace levels
