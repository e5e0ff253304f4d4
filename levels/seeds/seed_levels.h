// Levels 2 and 3: tap the seeds and the hand carries each one to the next free slot; thirty within the countdown win.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class TextMesh;
}  // namespace engine

namespace levels {

class SeedClick;

class SeedLevel : public TrickLevel {
public:
    SeedLevel(std::string mainClass, bool slotTakesRotation);

    engine::Ref<engine::GameObject> Hand;
    std::vector<engine::Ref<engine::GameObject>> SeedsPos;  // filled in this order
    engine::Ref<engine::TextMesh> CountTxt;
    engine::Ref<engine::AudioSource> TapSound;
    int counter = 0;
    int remaining = 30;
    static constexpr int kSeedsToWin = 30;

    void PlaceSeed(SeedClick* seed);
    void LevelCompleted() { Win(); }
    void LevelFailed() { Lose(); }

protected:
    void OnTimeUp() override { LevelFailed(); }

private:
    void FinishCarry(engine::Ref<SeedClick> seed);
    bool slotTakesRotation_;
};

class Level2 : public SeedLevel {
public:
    Level2() : SeedLevel("Level2", false) {}
};
class Level3 : public SeedLevel {
public:
    Level3() : SeedLevel("Level3", true) {}
};

// One on every seed: a press on its collider hands the seed to its level.
class SeedClick : public engine::Behaviour {
public:
    engine::Ref<SeedLevel> level;
    // Taken by a carry; a second press on the same seed is not a second seed.
    bool picked = false;
    void OnMouseDown() override;
};
class Level2SeedClick : public SeedClick {};
class Level3SeedClick : public SeedClick {};

}  // namespace levels
