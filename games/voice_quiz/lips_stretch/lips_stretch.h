// Lips stretch: a touch toy; the handle under the lips is pulled down, the lips stretch and wobble, the voice
// grows louder and changes with the zone the pull rests in, and everything springs back on release.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace lips_stretch {

class DragOnXZ;
class ChildLip;
class CurrentSounds;

class LipsStretchController : public engine::Behaviour {
  public:
    static engine::Ref<LipsStretchController> instance;

    engine::Ref<engine::Camera> cam;
    std::vector<engine::Ref<engine::Canvas>> canvas;
    engine::Ref<engine::GameObject> tutorial;
    std::vector<engine::Ref<engine::AudioSource>> current_audiosource;
    engine::Ref<engine::AudioSource> start_audiosource, end_audiosource;
    engine::Ref<engine::AudioSource> current_source, prev_source;
    std::vector<std::shared_ptr<engine::AudioClip>> clip;
    bool isdragging = false;
    engine::Ref<DragOnXZ> _drag;
    int audiosource_Index = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Routine _start();
    engine::Routine _soundInc(engine::Ref<engine::AudioSource> source);
    engine::Routine _soundDec(engine::Ref<engine::AudioSource> source);
    engine::Routine _tutorial();
    void _end();
    // The next voice source, round-robin.
    engine::AudioSource* NextSource();

  private:
    int savedFrameRate_ = 0, savedQuality_ = -1;
};

// One lip part: the transform that moves and what it had at rest.
struct Lip {
    engine::Ref<engine::Transform> deform_transform;
    engine::Ref<engine::Animator> animator;
    engine::MaterialPtr material;
    float saveValue = 0;
    engine::Vector3 savedPos{};
    engine::Ref<ChildLip> childLip;
};

class DragOnXZ : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> _camera;
    engine::Vector3 mOffset{};
    float mZCoord = 0;
    std::vector<Lip> lip;
    engine::MaterialPtr m;
    float f = 0;
    engine::Ref<engine::GameObject> slider;
    engine::Ref<engine::RectTransform> slider_point;
    float sliderScale = 300;  // reference pixels per unit of the pointer's travel
    std::vector<engine::Ref<engine::Image>> pos_img;
    std::vector<engine::Ref<CurrentSounds>> currentSound;
    engine::Ref<CurrentSounds> selectedSound, previousSound;
    engine::Tween moveTween;
    bool ismoving = false;
    int activeTouchId = -1;
    bool isDraggingSingle = false;
    engine::Vector2 activeTouchPos{};
    float f1 = 1.1f;
    bool isDragging = false;
    float _time = 0.3f;
    bool ispause = false;
    float _time1 = 0.75f;
    bool ispause1 = false;
    float vol = 0.3f;
    int _index = 0;
    engine::Ref<engine::Transform> bg;
    engine::MaterialPtr quad_bg;

    void Start() override;
    void Update() override;

    void BeginDragging();
    void StopDragging();
    engine::Vector3 ScreenToWorld(float x, float y, float z) const;
    void SetVtxAmp(float v);
    void VolumeChnage();
    void CheckForTheSound();
    void PointerMove(float p);
    void DisAbleOtherImg(int index);
    void CheckForOtherLips();
    void EffectOnBg();
    engine::Routine MoveLip(Lip& l, float toY, float toAmp, float speed);
    engine::Routine _LipStretchStart();
    engine::Routine _LipStretchEnd();
    // The stretch of the pull: 0 at rest, 1 at the lowest point.
    float Stretch() const;

  private:
    void ChangeZone();
    int shownMarker_ = -1;
};

class ChildLip : public engine::Behaviour {
  public:
    bool isMoveing = false;
    engine::Ref<engine::Transform> target;
    float lastTargetX = 0;
    void setTheTarget();
    void Update() override;
};

// A zone picture: fades itself in whenever it is shown.
class CurrentSounds : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> sp;
    void OnEnable() override;
};

// Shows a material's "_VtxAmp" as a wobble of its object, and a backdrop's "_RippleSpeed" and "_Alpha" as
// rings pulsing out from the lips.
class LipWobble : public engine::Behaviour {
  public:
    engine::MaterialPtr material;
    float phase = 0;
    void Start() override;
    void LateUpdate() override;

  private:
    engine::Vector3 base_{1, 1, 1};
};

class RippleBackdrop : public engine::Behaviour {
  public:
    engine::MaterialPtr material;
    std::vector<engine::Ref<engine::Transform>> rings;
    engine::Color color{1, 1, 1, 1};
    void Update() override;

  private:
    float phase_ = 0;
};

}  // namespace lips_stretch
