// Level 44: forty taps drive a nail home with a hammer before the 30 s run out.
#pragma once
#include "levels/frame/trick_level.h"

class ShakerScript;

namespace engine {
class AudioSource;
class ParticleSystem;
class TextMesh;
}  // namespace engine

namespace levels {

class Level44 : public TrickLevel {
public:
    Level44() : TrickLevel("Level44") {}
    engine::Ref<engine::GameObject> Hammer;
    engine::Ref<engine::GameObject> Nail;  // child 0: the nail driven home, hidden until the last blow
    engine::Ref<engine::TextMesh> NailCounterTxt;
    int counter = 40;
    engine::Ref<ShakerScript> shaker;
    engine::Ref<engine::AudioSource> HammerSound;
    engine::Ref<engine::ParticleSystem> HammerParticle;
    float nailY = 0, hammerY = 0;

    static constexpr float kStep = 0.04925f;  // each blow's depth and each tween's length

    void OnMouseDown() override;

protected:
    void OnTimeUp() override { Lose(); }

private:
    void Blow();
};

}  // namespace levels
