// The voice runner: a runner steered by loudness down a corridor of gates that each ask for one picture.
#pragma once
#include "shell/camera_change.h"
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "shell/microphone_meter.h"

namespace engine {
class Animator;
class Canvas;
class Camera;
class Collider;
class Slider;
class SpriteRenderer;
}  // namespace engine

namespace voice_runner {

class GateManager;
class AnimalChanger;
class CountMove;

// The picture index each gate (or wall) of a corridor asks for, in gate order.
struct RandomGroup {
    std::vector<int> index;
};

// Upper bounds of the loudness bands; a value on a bound belongs to the band below it.
inline constexpr float kSilence = 0.01f;
inline constexpr float kAnimalBands[5] = {0.048f, 0.096f, 0.144f, 0.192f, 0.24f};
inline constexpr float kNumberBands[8] = {0.03f, 0.06f, 0.09f, 0.12f, 0.15f, 0.18f, 0.21f, 0.24f};
inline constexpr float kSliderMax = 0.24f;
// The band of slider value v: -1 for silence, else 0-based.
int VoiceBand(float v, bool numberGame);

// The hub: one per template, reached by the runner and the buttons through instance.
class AnimalVoiceController : public engine::Behaviour {
public:
    static engine::Ref<AnimalVoiceController> instance;

    int currentIndex = -1;
    bool isMoving = false;
    std::vector<engine::Ref<GateManager>> gateManegr;
    std::vector<RandomGroup> _randomGroup;
    bool isAnimalGame = true;
    bool isBrainrotGame = false;
    engine::Ref<AnimalChanger> changer;
    engine::Ref<CountMove> _counMove;
    engine::Ref<engine::GameObject> gamePlay, particles;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> defaultLvl;
    std::vector<engine::Ref<engine::GameObject>> lvls;
    engine::Ref<engine::Animator> selection;
    engine::Ref<engine::GameObject> tapToPlay, error;
    engine::Ref<engine::GameObject> camerShow_texture, otherEnv;
    int _index = 0;
    CameraToggle cameraToggle;  // its isEnable is the busy lock
    engine::Ref<engine::Canvas> canvas, canvas1;

    void Awake() override;
    void Start() override;

    // Bound to the template's buttons.
    void Selectionlvl(int index);
    void StartTheGame();
    void ShowMobileCam();
    // The reward of a corridor offer.
    void SelectionOnReward();

private:
};

// One gate of the animal and meme games.
class GateManager : public engine::Behaviour {
public:
    int animalIndex = 0;
    engine::Ref<engine::SpriteRenderer> _sp;
    std::vector<engine::SpritePtr> animalsp;
    bool isBrainRoot = false;
    std::vector<engine::Ref<engine::GameObject>> ch, title;
    float time = 0;

    void SetTheSprite();
    void Rotate();
    bool rotating() const { return rotating_; }

private:
    engine::Routine _rotate();
    bool rotating_ = false;
};

// One wall of the number game.
class CountWalls : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> countWalls;
    int index = 0;
    void Show();  // only the object at index stays visible
};

// The number game's wall setup of one corridor, drawn when the corridor starts.
class CountLvlManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<CountWalls>> _countwalls;
    std::vector<RandomGroup> _rand;
    int rand = 0;
    void Start() override;
};

// What both runners share: the microphone, the eased slider, the walk, the gates and the finish.
class VoiceRunner : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> gamePlaySlider;
    float MicLoud = 0;
    float speed = 1.8f;          // units per second along the runner's forward
    float pushBack = 2.5f;       // units back from a wrong gate
    float pushBackTime = 0.2f;   // seconds
    float winDelay = 0.5f;       // seconds from the finish to the win panel
    MicrophoneMeter mic;         // holds audioSRC, _sampleWindow and waveData

    explicit VoiceRunner(MicrophoneMeter::Options o) : mic(std::move(o)) {}

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Tap to play: the slider's range becomes 0 to the loudest band.
    void Init();
    // The band's picture on the runner; -1 is silence.
    virtual void Display(int band) = 0;
    virtual bool numberGame() const = 0;
    bool finished() const { return finished_; }

protected:
    virtual void OnWall(engine::Collider* other, AnimalVoiceController& hub) = 0;
    void PushBack(AnimalVoiceController& hub);

private:
    void Finish(AnimalVoiceController& hub);
    engine::Routine ShowWinLater();
    float eased_ = 0;  // the slider value, kept when the template has no slider
    bool finished_ = false;
};

// The runner of the animal and meme games.
class AnimalChanger : public VoiceRunner {
public:
    AnimalChanger() : VoiceRunner({.resumeStep = true}) {}
    engine::Ref<engine::SpriteRenderer> sp;
    std::vector<engine::SpritePtr> animalsprite;
    engine::SpritePtr questionmark;
    bool isBrainRot = false;
    engine::Ref<engine::GameObject> default_obj;
    std::vector<engine::Ref<engine::GameObject>> default_obj2;
    engine::Ref<GateManager> gate;

    void Display(int band) override;
    bool numberGame() const override { return false; }

protected:
    void OnWall(engine::Collider* other, AnimalVoiceController& hub) override;
};

// The runner of the number game.
class CountMove : public VoiceRunner {
public:
    CountMove() : VoiceRunner({}) {}
    std::vector<engine::Ref<engine::GameObject>> CountObj;
    engine::Ref<engine::GameObject> zeroObj;

    void Display(int band) override;
    bool numberGame() const override { return true; }

protected:
    void OnWall(engine::Collider* other, AnimalVoiceController& hub) override;
};

}  // namespace voice_runner
