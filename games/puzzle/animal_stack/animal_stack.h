// Animal stacking: animals appear over a platform, are slid, turned and dropped; each one that comes to rest
// scores 5, and the first to fall into the fall zone ends the game with the score.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Text;
class Button;
class Rigidbody2D;
class Collider2D;
}  // namespace engine

// An event without arguments; listeners are keyed by their owner so they can leave.
class StackEvent {
public:
    void Add(const void* owner, std::function<void()> fn) { listeners_.push_back({owner, std::move(fn)}); }
    void Remove(const void* owner);
    void Raise() const;

private:
    std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

class AnimalController : public engine::Behaviour {
public:
    bool isInteracable = true;
    engine::Ref<engine::Rigidbody2D> rb;
    bool isDropDone = false;
    // Settled this long without the body falling asleep (a jittering stack) also counts as at rest.
    static constexpr float kRestSeconds = 1.0f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void Spawn();

private:
    void Count();
    bool AtRest();
    bool landed_ = false;
    float restTime_ = 0;
    bool lowering_ = false;
};

class LineMove : public engine::Behaviour {
public:
    bool ismove = false, isInCollider = false;
    engine::Vector3 temp_pos;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void MoveTheLine() { ismove = true; }
    void PauseTheLine() { ismove = false; }

private:
    int inside_ = 0;
};

class AnimalStackController : public engine::Behaviour {
public:
    static engine::Ref<AnimalStackController> Instance;
    static StackEvent line_start, end_line;

    bool isControlable = false;
    int animal_index = 0;
    std::vector<const engine::Template*> animals;
    engine::Ref<engine::GameObject> spawn_transform, start_point, end_point, line_main, camera_btn;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::Text> score_txt;
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::Button> drop_btn;
    engine::Ref<engine::GameObject> green_dropBtn, grey_dropBtn;
    int bestScore = 0;
    engine::Ref<engine::GameObject> cam_face, _bg;
    int score = 0;
    float z_rot = 0;
    bool islvlDOne = false;
    bool isDragging = false;
    engine::Vector3 offset;
    engine::Ref<engine::GameObject> selected_Obj, temp_Obj;
    engine::Vector3 savedPos;
    engine::Ref<AnimalController> animal_c;
    CameraToggle cameraToggle;
    // One-shots for the moves: a turn, the drop, an animal landing, the one that falls off.
    engine::Ref<engine::AudioSource> sound;
    std::shared_ptr<engine::AudioClip> turnClip, dropClip, landClip, fallClip;
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

    int BestScore();
    void set_BestScore(int v);

    void Awake() override;
    void Start() override;
    void Update() override;

    void DropTheAnimal();
    void SpawnAnimal();
    void ShowScore();
    void lvlComplete();
    void CameraChange();
    static bool IsPermissionGranted() { return CameraToggle::IsPermissionGranted(); }
    // Where an animal turns the stack's container down to keep the top in view.
    static constexpr float kScrollHeight = 8.72f, kScrollStep = 1.54f, kMaxX = 3.09f;
};
