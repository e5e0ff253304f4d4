// Funny face: the six parts of a face drop one by one; taps stop each part where it belongs.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace engine {
// Holds the state of one game and the two triggers that feed it. The moves in PartsMovement share
// mode, tapCount and facePartCount; FaceTrigger and PartsTrigger each hold a Ref to the game and
// report tagged parts to it. The lists indexed by selCharacter must keep the same order.
class Animator;
class AudioSource;
class Camera;
class Collider2D;
class Image;
class ParticleSystem;
}  // namespace engine

struct Characters {
    std::string name;
    std::vector<engine::Ref<engine::GameObject>> faceParts;  // in drop order; six are used
};

// With limits -2.4 and 2.4, {1, 0} swings to 2.4 first, then to -2.4.
struct Values {
    std::vector<int> givenValue;  // two indices into limitXvalue: the ends of a swing
};

class PartsMovement : public engine::Behaviour {
  public:
    enum class Mode { Easy = 0, Normal = 1, Hard = 2 };
    std::vector<Characters> characters;
    std::vector<Values> values;
    static int selCharacter;
    int facePartCount = 0, tapCount = 0;
    Mode mode = Mode::Easy;
    // These are seconds for the 16 units of fall, so a smaller number is faster.
    float speedEasy = 2.6f, speedNormal = 2.2f, speedHard = 1.9f, takeSpeed = 0;
    // True means that a tap is accepted, whatever the name suggests.
    bool isTapNoActive = false;
    std::vector<float> limitXvalue;
    int giveValue = 0;
    // Set by the first stop on Normal or Hard; before that, a tap has no placed part to close.
    bool isNormalFirst = false;
    engine::Ref<engine::ParticleSystem> starBurst;
    engine::Ref<engine::AudioSource> sfxsoruce, wrongSfx;
    engine::Ref<engine::GameObject> modeSelPanel, bFade;
    std::vector<engine::Ref<engine::GameObject>> characterGb;
    engine::Ref<engine::Animator> animator;
    bool isStart = false;
    engine::Ref<engine::GameObject> tapToPlaygb;
    engine::Ref<engine::Image> modeImg;
    std::vector<engine::SpritePtr> modeSpr;
    bool isIntheFace = false;
    // Must match the number of hearts in heartGb, which are hidden from the last one down.
    int countHeart = 2;
    std::vector<engine::Ref<engine::GameObject>> heartGb;
    engine::Ref<engine::Camera> cam;
    bool isHitBottom = false;
    engine::Ref<engine::Image> ref_img;
    std::vector<engine::SpritePtr> ref_sp;
    bool isDone = false;

    void Start() override;
    void Update() override;
    void SelMode(int num);
    void tapBtn(bool fromBottom = false);
    void activeTap();
    void FaceComplete();
    void LosePanel();
    void DecreaseLives();
    void PartAtBottom(engine::GameObject* part);

  private:
    engine::Routine ModeRoutine();
    engine::Routine AfterBottom();
    void StartGame();
    void FirstMove();
    void SecondMove();
    void ThirdMove();
    void Effects();
    void Drop(int i);
    void Swing();
    void KillOwnTweens();
    engine::Transform* Current();
    const Characters* character() const;
};

class FaceTrigger : public engine::Behaviour {
  public:
    int count = 0;
    engine::Ref<PartsMovement> partsMovement;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    std::set<const engine::GameObject*> seen_;  // a part counts once, however often it crosses
};

// Turns a tagged part that meets the bottom line into a miss.
class PartsTrigger : public engine::Behaviour {
  public:
    int count = 0;
    engine::Ref<PartsMovement> partsMovement;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
