// Dance show (scripted sequences of animated objects ending in a win) and monkey dance (a swipe toy).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "shell/common/sound_system.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
}  // namespace engine

// The show's cue player; every cue goes through the pooled sound system.
class DanceSounds : public engine::Behaviour {
public:
    engine::Ref<SoundSystem> soundSystem;
    SoundData bgm, baloon, canHit, lightSwitch, trunkOpen, trunkClose, carrotChop, woodBreak, thiefHit;

    void PlayBGM() { Play(bgm); }
    void PlayBaloon() { Play(baloon); }
    void PlayCanHit() { Play(canHit); }
    void PlayLightSwitch() { Play(lightSwitch); }
    void PlayTrunkOpen() { Play(trunkOpen); }
    void PlayTrunkClose() { Play(trunkClose); }
    void PlayCarrotChop() { Play(carrotChop); }
    void PlayWoodBreak() { Play(woodBreak); }
    void PlayThiefHit() { Play(thiefHit); }
    // The cue named by an animation event ("PlayBaloon" ...); false for an unknown name.
    bool PlayCue(const std::string& name);

private:
    void Play(const SoundData& d);
};

struct Sequence {
    int loopCount = 1;  // loops to play; 0 counts as 1
    int loops = 0;
    std::vector<engine::Ref<engine::GameObject>> objects;  // hidden on the template
};

class DanceManager : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    engine::Ref<DanceSounds> sounds;
    int currentIndex = 0;
    std::vector<Sequence> sequences;

    DanceManager();
    void Start() override;
    void StartSequence(int index);
    void EndSequence();
    void CheckForLastSequence();
    void LoopEnd();
    void FirstStart() { StartSequence(0); }
    void ReturnToHome();
};

// On each animated object of the show: hands its animation's events to the show.
class DanceEvents : public engine::Behaviour {
public:
    engine::Ref<DanceManager> manager;
    DanceEvents();
};

class MonkeyDanceInput : public engine::Behaviour {
public:
    float xValue = 12, yValue = 12, checkValue = 25;  // per-frame movement, screen pixels
    engine::Vector2 deltaPos{}, checkPos{};
    bool isSwiping = false;
    engine::Ref<engine::Camera> cam;

    // OnSwipeAction: a handler is added at most once per owner and tag.
    void Subscribe(engine::Behaviour* owner, int tag, std::function<void(engine::Vector2)> fn);
    void Unsubscribe(engine::Behaviour* owner, int tag);
    int subscribers() const { return (int)handlers_.size(); }

    void Start() override;
    void Update() override;

private:
    struct Entry {
        engine::Behaviour* owner;
        int tag;
        std::function<void(engine::Vector2)> fn;
    };
    std::vector<Entry> handlers_;
};

class MonkeyDanceManager : public engine::Behaviour {
public:
    engine::Ref<MonkeyDanceInput> input;
    engine::Ref<engine::Animator> animator;  // its object hidden on the template
    engine::Ref<engine::GameObject> swipeTutorial;
    std::string rightToLeft = "RightToLeft", leftToRight = "LeftToRight";
    int rightToLeftID = 0, leftToRightID = 0;
    bool isLeft = true;
    // One-shots: the monkey coming out, each move, and a swipe that makes no move (once a touch).
    engine::Ref<engine::AudioSource> sound;
    std::shared_ptr<engine::AudioClip> appearClip, leftToRightClip, rightToLeftClip, missClip;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FirstSwipe(engine::Vector2 direction);
    void SwipeDirection(engine::Vector2 direction);
    void SwipeEnd();
    bool started() const { return firstDone_; }

private:
    enum { kFirst = 1, kDance = 2 };
    void Miss();
    bool firstDone_ = false;
    bool missHeard_ = false;  // this touch's wrong-way swipe was answered
    int savedFrameRate_ = 0;
    bool frameRateSet_ = false;
};

// On the monkey's animated object: hands the end of each move to the toy.
class MonkeyEvents : public engine::Behaviour {
public:
    engine::Ref<MonkeyDanceManager> manager;
    MonkeyEvents();
};
