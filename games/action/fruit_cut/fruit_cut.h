// Knife fruit cut: an endless toy; the knife flies at the target, a fruit gives 5 and loses a piece, a ball
// knocks it back.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace engine {
class Text;
class AudioSource;
class AudioClip;
}  // namespace engine

class KnifeController : public engine::Behaviour {
  public:
    bool isEnemy = false;
    engine::Ref<engine::Transform> start_transform, end_transform, rot_Target;
    float rotationSpeed = 12;
    bool isRotate = false, isreturn = false;
    int score = 0;
    engine::UnityEvent<int> OnScoreChnaged;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> throwClip, cutClip, clangClip;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void AddScore(int amount);
    void Move();

  private:
    void ReturnHome(bool respawn);
    bool struck_ = false;  // this throw met a fruit or a ball already
    void Sound(const std::shared_ptr<engine::AudioClip>& clip);
};

class FruitController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> piece;
    engine::Ref<engine::Collider2D> col;
    void Effect(bool isEnemy);
};

class FruitCutController : public engine::Behaviour {
  public:
    static engine::Ref<FruitCutController> instance;
    std::vector<engine::Template> fruits, balls;
    engine::Ref<engine::Text> score_txt;
    engine::Ref<KnifeController> p_knife, e_knife;
    bool isSpawned = false;
    int rand = 0;
    engine::Ref<engine::GameObject> spawn_Obj, child_Obj;
    int fruit_Index = 0, ball_Index = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void UpdateScore(int score);
    engine::Routine _spawn();

  private:
    int listener_ = 0;
};
