// Level 61: a knife slides along a cucumber and every tap chops a slice; the stage's count must be cut before the
// knife reaches the end or the time runs out. Each win moves "Lvl61Index" on to the next stage.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

class Level61 : public TrickLevel {
public:
    Level61() : TrickLevel("Level61") {}
    std::vector<float> stageTimes;  // seconds per stage; the running stage's is counted down in TimeLeft
    std::vector<int> score_Counter;  // slices per stage
    engine::Ref<engine::GameObject> Knife;
    engine::Ref<engine::GameObject> mask;  // the cut mark each slice leaves (hidden): its parent and height
    engine::Template maskModel;            // builds the copy of mask each slice leaves
    bool canThrow = true;
    std::vector<float> speed;  // the knife's speed per stage, units a second
    float targetX = 10;        // world x at which the knife has reached the end
    engine::Ref<engine::TextMesh> CountingText, max_count_txt;
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    std::vector<engine::Ref<engine::GameObject>> lvls;  // one object per stage, hidden on the template
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> SliceSound;
    bool isEndReached = false;
    int counter = 0;

    // The stage: stored "Lvl61Index", read as 0 when it lies outside the stages.
    int Lvl61Index() const;
    int stage() const { return stage_; }
    void KifeThrowFunc();
    void LevelCompleted();
    void LevelFailed();
    void OnEndReachedKnife() { LevelFailed(); }

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    int stage_ = 0;
};

}  // namespace levels
