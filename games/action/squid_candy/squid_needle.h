// Squid candy needle: scratch along the stamped outline; each outer piece whose sensors the needle has all
// passed breaks off, five inner sensors break the shape; a trail of green and red dots follows the tip.
#pragma once
#include <memory>
#include <vector>

#include "games/action/squid_candy/squid_candy.h"
#include "platform/core/engine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Canvas;
class Collider2D;
}  // namespace engine

class Candy : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> candy_transform;
    engine::Ref<engine::GameObject> outline;  // the outline band, hidden when the play ends
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> breakSfx, congretsFx;
    int currentBreakcount = 0;
    int totalBreakCount = 0;  // the outer pieces
    bool innerBreak = false;
    engine::Ref<engine::Transform> startPoint;
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void Vibration();
};

class CandyPiece : public engine::Behaviour {
  public:
    int collsionCount = 0, currentcollisionCount = 0;
    engine::Ref<engine::Transform> outer;
    engine::Ref<Candy> _candy;
    void Start() override;
    void MoveTheCandy();

  private:
    bool broken_ = false;
    bool completing_ = false;
    engine::Routine _complete();
    engine::Routine _scaleDown();
};

// One sensor of an outer piece: counts the first time the needle leaves it.
class Collide : public engine::Behaviour {
  public:
    engine::Ref<CandyPiece> _cadyPiece;
    bool iscollide = false;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class CandyInner : public engine::Behaviour {
  public:
    int collsionCount = 0, currentcollisionCount = 0;
    int maxValue = 5;
    engine::Ref<engine::Transform> outer;
    engine::Ref<Candy> _candy;
    void Start() override;
    void MoveTheCandy();

  private:
    engine::Routine _scaleDown();
};

class CandyInnerPart : public engine::Behaviour {
  public:
    engine::Ref<CandyInner> _cadyPiece;
    bool iscollide = false;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

// The trail at the tip: green over the outline band, red elsewhere.
class DrawTheCircle : public engine::Behaviour {
  public:
    bool isGreen = false;
    engine::Ref<engine::GameObject> obj;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void Spawn();
};

// Moves the needle by the finger's travel, lays dots and swells the scratch loop while it moves.
class NeedleDrag : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> _needle;
    engine::Ref<engine::AudioSource> bolt_fx;
    engine::Ref<DrawTheCircle> _drawTheCircle;
    float dotSpacing = 0.15f;
    engine::Vector3 lastDotPosition{}, offset{};
    float mZCoord = 0;
    bool isLoop = false;
    bool is_dragable = true, is_allowed_to_return = true;
    void Start() override;
    void Update() override;
    void LoopSoundFx();
    engine::Vector3 GetMouseAsWorldPoint() const;

  private:
    engine::Vector2 touch_{};
};

class SquidGameController : public engine::Behaviour {
  public:
    static engine::Ref<SquidGameController> instance;

    engine::Ref<engine::Canvas> canvas;
    std::vector<const engine::Template*> Candies;
    std::vector<engine::Ref<engine::GameObject>> selection, outlines, locks;
    int currentIndex = 0;
    engine::Ref<engine::Transform> SpawnPOint, spanwMidPOint;
    engine::Ref<engine::GameObject> spanwedObj, prevObj, bg, endFx;
    engine::Ref<engine::Transform> needle_transform;
    std::vector<engine::Ref<engine::GameObject>> dots;
    bool isDone = false;
    engine::Ref<CamerShake1> _cameraShake;
    engine::Ref<::Candy> candy;
    bool isLoop = false;

    static int selectionIndex();
    static void set_selectionIndex(int v);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SelectTheCandy(int index);
    void Next();
    void SpawnCandy(int index);
    void SetOutline(int index);
    void AddDots(engine::GameObject* dot);
    void InActiveAllDots();
    void Vibration(bool isHeavy);

  private:
    void Play(int index);
};
