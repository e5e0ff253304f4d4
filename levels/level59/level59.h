// Level 59: a hand swings a mint over a bottle; one tap inside the window dips it in, outside it falls beside.
#pragma once
#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
}

namespace levels {

class Level59 : public TrickLevel {
public:
    Level59() : TrickLevel("Level59") {}
    engine::Ref<engine::GameObject> Hand;  // carries its swing tween
    engine::Ref<engine::GameObject> Mint;  // a 2D body, no gravity until it misses
    engine::Ref<engine::GameObject> Bottle;
    engine::Ref<engine::GameObject> Bubbles_1, Bubbles_2;
    engine::Ref<engine::GameObject> BlueRectange;
    float mintRangeX = -0.4f, maxRangeX = 0.4f;
    bool inRange = false;
    engine::Color DisableColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> DipSound, MissSound, FoamingSound;
    bool isFlag = true;

    void OnMouseDown() override;
    void DisableBottleColor();
    void LevelCompleted();
    void LevelFailed();

protected:
    void OnTimeUp() override { LevelFailed(); }
};

}  // namespace levels
