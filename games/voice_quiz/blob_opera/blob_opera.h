// Blob opera: voice buttons dragged onto stage slots, where a blob singer of that voice joins the others in
// step; slot panels with mute, solo and close; a loop tick that re-levels the voices; wobbling spring bones.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/ui/event_system.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Camera;
class CanvasGroup;
class Collider;
class Image;
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace blob_opera {

class BlobCharacter;
class BlobSelectionBtns;
class CharacterGroup;
class ChildOfSelectionBtn;

class BlobOperaGameController : public engine::Behaviour {
  public:
    static engine::Ref<BlobOperaGameController> instance;

    engine::Ref<engine::Camera> cam;
    std::vector<engine::Ref<CharacterGroup>> ch_group;
    bool isDragging = false;
    engine::Ref<CharacterGroup> _chGroup;
    bool isLoopSound = false;
    float _time = 3.3f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void EnableAll();
    void UnmuteAll();
    void CheckTheTimer();
    // A singer just shown joins the choir: at once when nobody sings, else at the next turn of the loops,
    // at the place the others have reached.
    void JoinInStep(BlobCharacter* singer);
    float LoopSeconds() const { return loopSeconds_; }

  private:
    void StepLoopClock();
    float loopSeconds_ = 4;
    float loopClock_ = 0;
    std::vector<engine::Ref<BlobCharacter>> waiting_;
    int savedQuality_ = -1;
};

class CharacterGroup : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> idle_Ch;
    std::vector<engine::Ref<engine::GameObject>> ch;
    std::vector<engine::Ref<BlobCharacter>> _ch;
    bool isPlaying = false;
    engine::Ref<BlobSelectionBtns> _selBtn;
    engine::Ref<engine::CanvasGroup> _canvas;  // the panel; its alpha fades
    float totalTime = 0;
    bool isPanelEnable = false;
    engine::Ref<engine::Image> musicImg, soundImg;
    engine::SpritePtr music_spOn, music_spOff, sound_spOn, sound_spOff;
    engine::MaterialPtr m1, m2, m3;
    engine::Ref<engine::Transform> col;
    engine::Ref<BlobCharacter> currentCharacter;
    bool isMuteCurrent = false;
    int checkIndex = 0;
    float st = 0, t = 0;
    bool isotherMute = false;

    void Update() override;
    void SelectTheCh(int index);
    void BackToIdle();
    void EnableThePanel();
    void UnmuteAll();
    void UumuteOthers();
    void Mute();
    void MuteOtherByMusic();
    void MuteByOther();
    void CheckTheMute(bool b);
    void CheckTheCollider(bool b);
    void CloseAll();
    engine::Routine _SoundChange(bool b, float f);
    engine::Routine Reset();
    bool sings() const { return isPlaying && currentCharacter; }

  private:
    void FadePanel(float to, float seconds, bool hideAtEnd);
    void SetImages(bool soundOn, bool musicOn);
};

class BlobCharacter : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<CharacterGroup> characterGroup;
    engine::Ref<engine::AudioSource> audiosource;
    engine::Ref<engine::MeshRenderer> skinnedMeshRenderer;
    // The singer's own colours (slot 0 and 1); without them the slot's m2 and m3.
    engine::MaterialPtr m2, m3;

    BlobCharacter();
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine ToMove();
    void BackToIdle();
    void MaterialChange(bool b);
};

class BlobSelectionBtns : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
  public:
    engine::Ref<engine::SpriteRenderer> selected_img;
    engine::SpritePtr selSp;
    bool isRewarded = false;
    int index = 0;
    bool isUnlocked = false;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::GameObject> lockImg, _adImg;
    engine::Ref<class SelectedImage> _selImg;
    bool isDown = false;
    bool isPlaced = false;
    engine::Ref<CharacterGroup> _chGroup;

    bool IsUnLocked();
    void set_IsUnLocked(bool v);

    void Start() override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void Onrewarded();
    void SetThePriority();
    void CloseOn();

  private:
    void Remove();
    void ShowButton(bool on);
};

// The drag image under the finger.
class SelectedImage : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<BlobSelectionBtns> _selbt;
    engine::Ref<ChildOfSelectionBtn> _selected;
    engine::Ref<engine::Camera> cam;
    bool ismoving = false;

    void Update() override;
    // The pointer on the image's plane, seen through camera c.
    engine::Vector3 PointerAt(engine::Camera* c) const;
    void Stop();
};

// The drag image's trigger probe: the slot under it.
class ChildOfSelectionBtn : public engine::Behaviour {
  public:
    engine::Ref<SelectedImage> _selBtn;
    engine::Ref<CharacterGroup> _characterGroup;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    BlobSelectionBtns* Dragged() const;
};

// A wobbling bone: a damped spring on its position and rotation over the animated pose.
class JellyBone : public engine::Behaviour {
  public:
    float weight = 1, stiffness = 14, damping = 0.35f;
    bool posJelly = true;
    float maxOffset = 0.045f;
    engine::Vector3 localGravity{0, -0.45f, 0};
    bool rotJelly = true;
    float maxAngle = 16;
    engine::Vector3 _restPos{}, _posState{}, _posVel{}, _rotState{}, _rotVel{};
    engine::Quaternion _restRot = engine::Quaternion::identity();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Cache();
    void ResetJellyImmediate();
    void Nudge(engine::Vector3 localImpulse, float angleImpulse);
};

}  // namespace blob_opera
