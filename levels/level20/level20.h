// Level 20: a saw sweeps along a plank; one tap saws it where the saw stands. On the blue mark the halves are
// exactly 50/50 and the level is won; anywhere else the two shares in per cent show the miss.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
class TweenComponent;
}  // namespace engine

namespace levels {

class Level20;

class SawLevel20 : public engine::Behaviour {
public:
    engine::Ref<Level20> level20;
    engine::Ref<engine::GameObject> BlueRectangle;
    bool isBlueRectangle = false;
    bool canCut = true;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class Level20 : public TrickLevel {
public:
    Level20() : TrickLevel("Level20") {}
    engine::Ref<engine::GameObject> Saw;
    engine::Ref<engine::TweenComponent> SawAnimator;  // the sawing stroke
    engine::Ref<engine::ParticleSystem> SawParticle;
    engine::Ref<engine::AudioSource> SawSound;
    engine::Ref<engine::GameObject> CenterPos;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // the plank
    engine::Ref<engine::Transform> slicePointTransform;
    engine::Ref<engine::GameObject> slice1, slice2;       // left and right piece

    bool isTimer = true;
    bool isWin = false;
    int counter1 = 0, targetNumber1 = 50;
    int counter2 = 0;
    float targetNumber2 = 100;

    // Work fields of the cut.
    float normalizedSlicePointX = 0;
    int slicePixelPoint = 0, height = 0, width1 = 0, width2 = 0;
    engine::SpritePtr sprite1, sprite2;

    void CutWood(bool onMark);
    void SliceSprite();
    float GetCutPercentageVertical();
    void LevelCompleted();
    void LevelFailed();
    void StartSawAnimationFunc();
    void StopSawAnimationFunc();

protected:
    void OnTimeUp() override { LevelFailed(); }

private:
    engine::Routine RepositionSlices();
    engine::Routine CountUp1();
    engine::Routine CountUp2();
    bool CutFraction(float& t);  // false when a reference or the sprite is missing
};

}  // namespace levels
