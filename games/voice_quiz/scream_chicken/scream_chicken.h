// Scream chicken jumper: a chicken walks and jumps by the voice or a held finger over a scrolling chain of platforms.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "shell/camera_change.h"
#include "shell/microphone_meter.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider2D;
class Camera;
class Collider2D;
class Collision2D;
class Image;
class ParticleSystem;
class Rigidbody2D;
class Text;
class TextMesh;
}  // namespace engine

namespace scream_chicken {

enum class ControllerTYpe { BYTAP = 0, BYVOICE = 1 };

// The score that brings the finish platform at a stored level; 0 for a level without one.
int TargetScore(int level);
inline constexpr int kLastLevel = 4;

// On each platform template: where it joins the one before and the one after.
class PlatformInfoHolder : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> startPoint, endPoint;
    // The local position of the start point (zero with a warning when missing).
    engine::Vector3 StartPosition() const;
    // The world position of the end point (zero with a warning when missing).
    engine::Vector3 EndPosition() const;
};

// The controller: builds and scrolls the chain, reads the voice or the finger, moves and scores the chicken.
class GeneratePlatforms : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> generatonEndPointLeft, generatonEndPointRight;
    std::vector<engine::Template> platforms;
    engine::Template platformWin;
    engine::Ref<PlatformInfoHolder> lastGeneratedPlatform;
    float maxDistanceBetweenTwoPlatforms = 1;
    bool stopInstantiatingPlatforms = false;

    float speed = 1;
    float tempSpeed = 0;
    float moveAtLoudness = 0.0008f, jumpAtLoudness = 0.1f, chickenJumpHeight = 5;

    engine::Ref<engine::GameObject> chicken;
    engine::Ref<engine::Rigidbody2D> rigidChicken;
    engine::Ref<engine::Animator> animChicken;
    bool chickenGrounded = true;
    bool movement = false;

    float MicLoud = 0;
    float lastupdate = 0;
    float totalMovement = 0;

    int score = 0;
    engine::Ref<engine::TextMesh> ScoreTxt;
    engine::Ref<engine::Text> levelText;

    ControllerTYpe _controllerType = ControllerTYpe::BYTAP;
    bool isstart = false, ready = false, isend = false;

    std::vector<engine::Ref<engine::GameObject>> ch;
    std::vector<engine::Ref<engine::GameObject>> selection_ch;
    int index = 0;
    engine::Ref<engine::GameObject> ad;

    std::vector<engine::Ref<engine::AudioSource>> JumpSound, DieSound, chicksPlay;
    bool issoundplay = false;

    engine::Ref<engine::GameObject> SpeakToPlay;
    bool canDisableSpeekToPlay = false;
    engine::Ref<engine::GameObject> speakTo_txt, tapTo_txt;
    engine::Ref<engine::Animator> selectionPanel;
    engine::Ref<engine::GameObject> error, howToPlayBox;

    engine::Ref<engine::Image> remarks_img;
    std::vector<engine::SpritePtr> remarks_sp;
    int inndex = 0, index1 = 0;

    engine::Ref<engine::Camera> cam;
    CameraToggle cameraToggle;  // _camera_img, env and isEnable
    MicrophoneMeter mic;        // audioSRC and _sampleWindow

    GeneratePlatforms() : mic({.resumeStep = false}) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Bound to the template's buttons.
    void Selection(int mode);  // 0 touch, 1 voice: start with the shown chicken
    void Selection();          // unlock the shown chicken by a rewarded ad
    void Next();
    void Prev();
    void CameraChange();
    void StartTheGame() { ready = true; }

    // Called by the chicken's ground check.
    void ShowRemarks();
    void IncrementScore();
    void Dead();
    void Win();
    void SetChickenGround(bool g) { chickenGrounded = g; }
    float GetTotalMovement() const { return totalMovement; }

    // The platforms of the chain, left to right.
    const std::vector<engine::Ref<PlatformInfoHolder>>& chain() const { return chain_; }

private:
    void Append(const engine::Template& t);
    void GenerateStep();
    void VoiceStep();
    void TouchStep();
    void MovePlatforms(float dt);
    float StepDelta();
    void Jump(float factor);
    void ShowChoice(int i);
    engine::AudioSource* SoundFor(const std::vector<engine::Ref<engine::AudioSource>>& list) const;
    void Inactive();

    std::vector<engine::Ref<PlatformInfoHolder>> chain_;
    bool firstStep_ = true;
};

// On each chicken: keeps it at its x, reports the ground, scores platforms, dies and wins.
class ChickenGroundCheck : public engine::Behaviour {
public:
    engine::Ref<GeneratePlatforms> platformGenerator;
    bool grounded = true;
    engine::Vector3 defaultPos{};
    engine::Ref<engine::Rigidbody2D> myRigid;
    engine::Ref<engine::BoxCollider2D> myCollider;
    engine::Ref<engine::ParticleSystem> JumpCompleteParticles;
    engine::Ref<engine::AudioSource> JumpCompleteSound;
    bool dead = false;
    bool isFirstJump = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void OnCollisionExit2D(engine::Collision2D& c) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void Send(bool g);
};

// A row of two copies of one picture, each `width` wide, shifted by a texture-like offset (1 = one width).
class ScrollingRow : public engine::Behaviour {
public:
    float width = 10;
    engine::Ref<engine::Transform> copyA, copyB;
    void SetOffset(float offset);
};

// The far backdrop follows the distance walked by voice.
class ParallaxBG : public ScrollingRow {
public:
    float multiplier = 0.05f;
    engine::Ref<GeneratePlatforms> platformGenerator;
    void Update() override;
};

// A layer that drifts on its own (the clouds).
class TextureScrollier : public ScrollingRow {
public:
    float speed = 5;
    void Update() override;

private:
    float offset_ = 0;
};

// Turns its object about z (the sun).
class RotateObjects : public engine::Behaviour {
public:
    float speed = 5;  // degrees per second
    void Update() override;
};

}  // namespace scream_chicken
