// Level 1: defuse a bomb. The wires are shuffled; a needle sweeps over the current wire, ever faster from wire
// to wire; a tap on its blue mark cuts the wire, a tap off it sets the bomb off.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level1;

struct Wire {
    engine::Ref<engine::GameObject> wire;
    std::vector<engine::Ref<engine::SpriteRenderer>> WiresRenderer;  // its two halves
    engine::SpritePtr WireCutSprite;
    engine::Ref<engine::SpriteRenderer> RectangleBlueWire;
    engine::Ref<engine::GameObject> Niddle;
};

class Niddle_Level1 : public engine::Behaviour {
public:
    engine::Ref<Level1> level1;
    engine::Tween tween;
    float xPos = 3.6f;
    float time = 0;
    bool isBlueRectangle = false;
    bool canCutWire = true;

    void Start() override;
    void Update() override;
    void Movement();
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class Level1 : public TrickLevel {
public:
    Level1() : TrickLevel("Level1") {}
    engine::Ref<engine::GameObject> UIPanelOverlay;
    std::vector<Wire> wire;
    std::vector<engine::Ref<engine::GameObject>> Nidles;  // the first two carry tweens that stop on the win
    std::vector<engine::Ref<engine::GameObject>> ObjsToDisable;
    engine::Ref<engine::AudioSource> wireCutSound, bombSound, bombTimerSound;
    engine::Ref<engine::ParticleSystem> BombParticle;
    std::vector<engine::Ref<engine::Transform>> wires_pos;
    float time = 3.2f;  // the sweep time the next needle takes
    int index = 0;

    void InitLvl();
    void CheckTheCompletedWire();
    void LevelCompleted();
    void LevelFailed();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    void SetTickVolume();
    friend class Niddle_Level1;
};

}  // namespace levels
