// Level 38: a knife moves up and down a sausage; one tap cuts it, the lower piece drops onto a scale that counts
// up its weight. A cut on the layout's mark gives the target weight and wins; "CUT_IT_RIGHT_INDEX" picks the layout.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

class Level38;

class Level38Knife : public engine::Behaviour {
public:
    engine::Ref<Level38> level38;
    engine::Ref<engine::GameObject> BlueRectangle;  // set by the level at start
    bool isBlueRectangle = false;
    bool canCut = true;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class Level38 : public TrickLevel {
public:
    Level38() : TrickLevel("Level38") {}
    engine::Ref<engine::TextMesh> WeightTxt;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Transform> slicePointTransform;
    engine::Ref<engine::GameObject> slice1, slice2;  // lower and upper piece
    engine::Ref<engine::GameObject> knife;           // carries the sweep tween
    engine::Ref<Level38Knife> _lvl38Knife;
    engine::Ref<engine::SpriteRenderer> ChefSpriteRenderer;
    engine::SpritePtr ChefSprite;
    std::vector<engine::Ref<engine::GameObject>> lvls;
    engine::Ref<engine::AudioSource> KnifeSound, FallingInBoxSound;
    engine::Ref<engine::GameObject> CenterPos;

    bool isTimer = true;
    bool isWin = false;
    int counter1 = 0, targetNumber1 = 3;
    int slicePixelPoint = 0;
    engine::SpritePtr sprite1, sprite2;

    int CutIndex() const { return StageKey(); }
    // The weight a cut shows, by layout and where the knife stood.
    static int WeightFor(int cutIndex, bool onMark, bool below);

    void CutWood(bool onMark);
    void SliceSprite();
    void LevelCompleted();
    void LevelFailed();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    engine::Routine RepositionSlices();
    engine::Routine CountUp();
};

}  // namespace levels
