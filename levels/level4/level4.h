// Level 4: three sets of stars, each with one slightly darker star; tap the darker one in every set.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

class Level4;

class StarClickLevel4 : public engine::Behaviour {
public:
    enum class StarSetNumber { one = 0, two = 1, three = 2 };
    engine::Ref<Level4> level4;
    StarSetNumber starSetNumber = StarSetNumber::one;
    bool isDarkColor = false;
    bool canTap = true;

    void OnMouseDown() override;
};

class Level4 : public TrickLevel {
public:
    Level4() : TrickLevel("Level4") {}
    engine::Ref<engine::TextMesh> numberTxt;
    engine::Ref<engine::GameObject> StarsSet_1, StarsSet_2, StarsSet_3;
    std::vector<engine::Ref<engine::SpriteRenderer>> StarsOfSet_1, StarsOfSet_2, StarsOfSet_3;
    std::vector<engine::Color> starColors, starColorsDarker;
    engine::Ref<engine::AudioSource> TapSound, TapWrongSound;
    int rand = 0, rand2 = 0;

    // A press on a star of set (0..2); the star has already passed its own canTap test.
    void StarTapped(StarClickLevel4* star);
    void SetUpStarsSet(int set);
    void LevelCompleted();
    void LevelFailed();

protected:
    void OnLevelStart() override { SetUpStarsSet(0); }
    void OnTimeUp() override { LevelFailed(); }

private:
    std::vector<engine::Ref<engine::SpriteRenderer>>& Stars(int set);
    engine::GameObject* SetObject(int set);
    engine::Routine NextSet(int finished);
};

}  // namespace levels
