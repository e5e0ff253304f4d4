// Thirsty crow: hold to grow a stone, let go to drop it into the jar; enough water by the last stone wins.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "shell/camera_change.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Image;
class Rigidbody2D;
class Text;
}  // namespace engine

class CrowWaterGameController : public engine::Behaviour {
  public:
    static engine::Ref<CrowWaterGameController> instance;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas, cam_canvas;
    int stoneCount = 3;
    std::vector<engine::Template> stones;  // one per layout
    engine::Ref<engine::Image> crowCount_Img;
    std::vector<engine::SpritePtr> crowStone_sp;
    std::vector<engine::Ref<engine::GameObject>> jars;
    engine::Ref<engine::Transform> waterMask;
    engine::Ref<engine::GameObject> cam_face, _bg, gameplay_obj;
    engine::Ref<engine::Text> stonecounttxt;
    engine::Ref<engine::Transform> stoneHolder;  // where the stone in hand hangs
    bool isControlled = false;
    engine::Ref<engine::Animator> crow_anim;
    bool ishiited = false;
    engine::Ref<engine::AudioSource> audioSource, loopsound;
    std::shared_ptr<engine::AudioClip> DipSfx;
    bool isGameStart = false;
    float value = 0;
    engine::Ref<engine::Rigidbody2D> rb;
    float audioVlaue = 0;
    engine::Ref<engine::GameObject> obj;
    float getValue = 0;
    CameraToggle cameraToggle;  // its isEnable is the busy lock
    float winLevel = 1.732f;    // the water's y scale the crow can reach

    static int CrowLvl_Index();
    static void set_CrowLvl_Index(int v);

    void Awake() override;
    void Start() override;
    void Update() override;
    void CameraChange();
    void WaterIncrease(float f);
    void StartTheGame();
    void CheckLvlFailed();
    void Splash(engine::GameObject* stone);

  private:
    void PlaceStone();
    void WriteCount();
    engine::Routine ScaleLerp(float f);
    int layout() const;
    engine::Ref<engine::Rigidbody2D> falling_;  // the last stone let go, until it splashes or comes to rest
    float failWait_ = 0;
};

// On each stone: its first entry into the water raises it.
class Stone : public engine::Behaviour {
  public:
    bool splashed = false;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class WaterDrop : public engine::Behaviour {
  public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
