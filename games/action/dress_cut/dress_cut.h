// Dress cut: scissors sweep beside a garment; one tap cuts across, clean inside the marked band, crooked
// outside it.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class DOTweenAnimation;
}  // namespace engine
class SpriteCutter;

class DressCut : public engine::Behaviour {
  public:
    engine::Ref<SpriteCutter> cutter;
    engine::Ref<engine::Transform> knife;
    engine::Ref<engine::DOTweenAnimation> knifeSweep;  // the knife's sweeping tween animation
    bool isUpdating = true;
    engine::Ref<engine::GameObject> BlueArea;
    engine::Ref<engine::Transform> uperRange, lowerRange;
    engine::Ref<engine::Animator> siscor;
    std::vector<engine::Ref<engine::GameObject>> faceExp;  // 0 frowning, 1 smiling
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> honeyDrop, slash, siscorSource;

    DressCut();
    void Start() override;
    void Update() override;
    void LevelFail();
    void PlaySisscor();
    void StopSisscor();
    void PlaySlash();
    bool clean = false;  // the cut made was inside the band

  private:
    void Cut(bool inside);
    void Slice1Fade();
    engine::Ref<engine::GameObject> lowerSlice_;
};

class DressCutManager : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> levels;
    static int levelIndex;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Camera> in_game_cam;

    void Awake() override;
    void Start() override;
};
