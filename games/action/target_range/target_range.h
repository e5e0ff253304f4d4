// Target range: a cursor sweeps over a board, a tap fires where it stands and scores the ring under it;
// boards follow one another for ever.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Collider2D;
class Text;
}  // namespace engine

class CameraShake;
class Target;

// One sweep line: where the cursor rests and the two ends it sweeps between.
struct AllPos {
    engine::Ref<engine::Transform> mid_pos, max_pos, min_pos;
};

class TargetGameController : public engine::Behaviour {
  public:
    static engine::Ref<TargetGameController> instance;
    std::vector<AllPos> allpos;
    float speed = 2;
    float journeyLength = 0;
    engine::Ref<engine::GameObject> target_Cursor;
    engine::Template holeMark;
    std::vector<engine::Ref<engine::Text>> _score;
    int index = 0;
    engine::Ref<Target> target;
    int totalScore = 0;
    engine::Ref<engine::GameObject> bg, camImg;
    engine::Ref<engine::Canvas> canvas, canvas_cam;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Text> totalScoretxt;
    std::vector<engine::Ref<engine::GameObject>> lvl;
    std::vector<engine::Ref<engine::GameObject>> holeList;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> bulletClip, tap;
    int lvlindex = 0;
    engine::Ref<CameraShake> _cameraShake;
    bool isGameStart = false;
    bool ismoving = false;
    float moveTimer = 0, distance = 0;
    int currentPos = 0, Pos_Index = 0;
    engine::Ref<engine::GameObject> obj;
    int fire = 0;
    engine::Ref<engine::GameObject> spawnedObj;
    int current_lvl = 0;
    CameraToggle cameraToggle;  // its isEnable is the busy lock

    void Awake() override;
    void Start() override;
    void Update() override;
    void SpawnNewLvl();
    void SetTheMidPoint();
    void CameraChange();
    // The ring under the cursor once it has left one: the best ring it still lies in.
    void RingLeft(Target* ring);

  private:
    engine::Routine _hit();
    void Fire();
    bool BoardDone() const { return index >= (int)_score.size(); }
    void SweepFrom(int line);
    // The second line as authored: two-tap shots move it, and the second board sweeps it as it was.
    std::vector<engine::Vector3> line1Home_;
    int board_ = 0;  // counts boards shown, so a pause of the last board doesn't restart the next one
};

class Target : public engine::Behaviour {
  public:
    int Score = 0;
};

// On the cursor: tells the controller which ring it is over.
class Trigger : public engine::Behaviour {
  public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};
