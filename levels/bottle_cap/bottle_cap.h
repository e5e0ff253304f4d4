// The bottle-cap level: pull a bottle's cap upward far enough and it pops off with a splash.
#pragma once
#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class DOTweenAnimation;
}  // namespace engine

namespace levels {

class BottleCapOpener : public TrickLevel {
public:
    BottleCapOpener() : TrickLevel("BottleCapOpener") {}
    engine::Ref<engine::Transform> capTransform;      // carries a 2D collider
    engine::Ref<engine::DOTweenAnimation> capTween;   // the cap's wiggle while it is pulled
    float dragThreshold = 2;
    float maxCapMoveSpeed = 0.05f;
    float resistanceFactor = 2, openSpeed = 2;  // kept on the template, not read
    float capMoveLimit = 0.5f;  // the pull, in hundreds of screen points, that opens the cap
    engine::Vector3 initialCapPosition{};
    bool isOpened = false, isDragging = false;
    engine::Vector2 touchStartPosition{};
    engine::Ref<engine::GameObject> WaterSplash_1, WaterSplash_2;
    engine::Ref<engine::AudioSource> CapOpenSound, FoamingSound;

    void OnTouchBegin(engine::Vector2 screen);
    void OnTouchDrag(engine::Vector2 screen);
    void OnTouchEnd();
    void OpenCap();
    void LevelFail();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }

private:
    engine::Routine SmoothOpen();
};

}  // namespace levels
