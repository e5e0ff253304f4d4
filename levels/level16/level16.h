// Level 16: a drill slides above a board; a tap over a bolt drives it in, a tap elsewhere drills the board and
// loses. Stages with more bolts and their own time follow one another through "LVL16_INDEX".
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider2D;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level16;

// One bolt place of the board.
class Bolt : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider2D> col;     // a trigger tagged "P_6"
    engine::Ref<engine::SpriteRenderer> sp;     // the place's marker
    engine::Ref<engine::Transform> bolt_transform;
    engine::Ref<engine::GameObject> bolt_Obj;
    engine::Ref<engine::ParticleSystem> ps;
    bool shown = false;
    void Show();
};

class DrillLevel16 : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> mid_pos, max_pos, min_pos;
    engine::Ref<Level16> level16;
    bool canDrill = true;
    float speed = 2;
    float journeyLength = 0, distance = 0, moveTimer = 0;
    bool ismove = false;
    bool isBlueRectangle = false;
    engine::Ref<Bolt> _bolt;

    void Start() override;
    void Update() override;
    void SetTheMidPoint();
    void Movement();
    void Reset();  // after a driven bolt: the slide and taps come back 0.1 s later
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class Level16 : public TrickLevel {
public:
    Level16() : TrickLevel("Level16") {}
    std::vector<float> stageTimes;  // seconds per stage
    std::vector<int> bolt_index;    // bolts per stage
    std::vector<engine::Ref<Bolt>> bolt_group;
    engine::Ref<DrillLevel16> DrillMachine;
    std::vector<engine::Ref<engine::SpriteRenderer>> ObjsToDisable;
    engine::Color disableColor = engine::Color::gray();
    engine::Ref<engine::ParticleSystem> DrillParticle;
    engine::Ref<engine::AudioSource> DrillSound;
    int lvl16_index = 0;
    int boltIndex = 0;
    int boltsThisStage = 0;  // the stage's bolts, no more than the board has places
    int randIndex = 0;

    int Lvl16_Index();
    void SpawnBolt();
    void DrillCorrect(Bolt* bolt);
    void DrillWrong();
    void FailedToDrill();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { FailedToDrill(); }

private:
    void Vibrate(bool on);
};

}  // namespace levels
