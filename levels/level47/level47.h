// Level 47: rows of balloons slide in under a reference picture; an arrow slides below and flies up on a tap.
// Five hits on the pictured balloon win, one wrong balloon loses.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/context.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

class Ballon : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> sp;
    engine::Ref<engine::Collider2D> circleCollider;
    bool isHittable = false;
};

// A pop effect: it grows for a moment and then hides itself, free for the next pop.
class Level47Pop : public engine::Behaviour {
public:
    float life = 0.35f;
    void OnEnable() override { age_ = 0; }
    void Update() override;

private:
    float age_ = 0;
};

class BallonGroup : public engine::Behaviour {
public:
    std::vector<engine::SpritePtr> ballon_sp;  // at least two pictures
    std::vector<engine::Ref<Ballon>> _ballon;
    int mainIndex = 0, ballonIndex = 0, rand_number = 0;

    void Start() override { SpawnBallon(); }
    void SpawnBallon();
    int GenerateRandom();
};

class ArrowLevel47 : public engine::Behaviour {
public:
    float speed_leftRight = 2, distance = 0, speed = 5, journeyLength = 0, moveTimer = 0;
    bool ismove = false, moveToStart = false, ismoveUp = false, hitted = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    engine::Routine _spawnAgain();
};

class Level47 : public TrickLevel {
public:
    Level47() : TrickLevel("Level47") {}
    static Level47* Instance;

    engine::Ref<BallonGroup> _ballonGroup;
    engine::Template ballon_group, Arrow;
    engine::Ref<engine::Transform> start_pos, mid_pos, end_pos;
    engine::Ref<engine::Transform> mid_arrow, min_arrow, max_arrow, arrow_end_pos;
    int ballon_count = 0, Count = 0;
    engine::Ref<engine::SpriteRenderer> ref_img;
    engine::Ref<engine::TextMesh> ballon_count_txt;
    engine::Ref<engine::AudioSource> BallonSound;
    std::vector<engine::Ref<engine::GameObject>> BallonParticle;
    engine::Ref<engine::GameObject> spawnBallon_obj, arrow_obj;
    bool ismoving = false, isStart = false;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void spawnBallon();
    void SpawnArrow();
    // The first pop effect not showing; with all of them showing, the one shown longest ago.
    engine::GameObject* GetTheFx();
    void ShowCount(int n);
    void LevelCompleted();
    void LevelFailed();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    std::vector<float> fxShownAt_;
};

}  // namespace levels
