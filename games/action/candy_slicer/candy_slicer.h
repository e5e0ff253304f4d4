// Candy slicer: an endless toy; each tap presses the slicer, the end slice of the candy bar drops off and the
// bar moves on; the next candy slides in when one is used up. Candies beyond the first unlock by rewarded ad.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Collision;
class Rigidbody;
}  // namespace engine

class CandyObj;
class CandyDestruction;

class CandyBreakGameController : public engine::Behaviour {
public:
    static engine::Ref<CandyBreakGameController> instance;

    engine::Ref<engine::Animator> scrapper_anim;
    std::vector<engine::Template> candies;
    engine::Ref<engine::GameObject> currentCandy;
    engine::Ref<CandyObj> _candyObj;
    engine::Ref<engine::Transform> startPoint, spawnPoint;
    bool isPlaying = false;
    int index = 0;
    std::vector<engine::Ref<engine::GameObject>> selBtn;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> scrapperClip, moveCandyClip;
    engine::Ref<engine::Camera> cam2;
    engine::Ref<engine::Camera> cam;
    engine::Touch touch{};
    int selIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SpawnCandy();
    // A locked candy's button offers a rewarded ad; its reward unlocks that candy (the one offered, whatever
    // was chosen since) and brings it in.
    void Selection(int _index);
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void Vibration();
    // Detaches a slice from its bar and lets it drop.
    void Release(CandyDestruction* slice);

private:
    void MakeCandy();
    void AdvanceIndex();
};

// On each candy: its slices in order, the end slice last.
class CandyObj : public engine::Behaviour {
public:
    std::vector<engine::Ref<CandyDestruction>> Candy_des;
};

class CandyDestruction : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> audiosource;
    std::shared_ptr<engine::AudioClip> hitClip;
    int index = 0;
    float mass = 0;

    void OnCollisionEnter(engine::Collision& c) override;
    void SoundFx(const std::shared_ptr<engine::AudioClip>& clip);
    void DestroyItself();
    engine::Routine _des();
};

// On the slicer: the animation's event at the bottom of each stroke.
class Scrapper : public engine::Behaviour {
public:
    engine::Ref<CandyDestruction> candyDes;
    void Awake() override;
    void BreakTheCandy();
    void ReSpawn();
};
