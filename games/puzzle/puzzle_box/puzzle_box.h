// The puzzle box: blocks of square parts dragged onto a grid of cells against a countdown; a full grid closes
// the lid and wins.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
// Declares the pieces of the puzzle box and the links between them. Each part of a block reports
// the cells it touches to its DragPuzzle, which lists them and marks them taken when it lands. The
// controller reads those marks to detect a full box and also owns the clock, the layouts and the
// touch. CapAnim turns the lid's animation events into the sound and the win panel. Engine types
// are only forward-declared, since they appear here just behind pointers, Refs and shared_ptr.
class AudioSource;
class AudioClip;
class Camera;
class Canvas;
class Animator;
class SpriteRenderer;
class Collider2D;
class BoxCollider2D;
}  // namespace engine

class ReceiveCollider : public engine::Behaviour {
public:
    // True from the end of a block's landing until that block is picked up again; while true,
    // other blocks cannot claim the cell.
    bool IsPlacedOn = false;
    engine::Ref<engine::BoxCollider2D> col;
};

class DragPuzzle : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> sp_rend;
    int CollidersCount = 0;
    engine::Ref<engine::Collider2D> col, col1;
    int lyerindex = 2;
    // Cells claimed by this block, without duplicates and never more than CollidersCount.
    std::vector<engine::Ref<ReceiveCollider>> box_lst;
    bool isDragging = false;
    engine::Vector3 startPosition, offset;
    int count = 0;
    engine::Vector3 mousePoint;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void TouchCell(ReceiveCollider* cell);
    void LeaveCell(ReceiveCollider* cell);

private:
    engine::Vector3 PointerWorld();
    void SetOrder(int order);
    engine::Routine Land();
};

// One part of a block: a trigger that reports the cells under it to its block.
class DragCollision : public engine::Behaviour {
public:
    engine::Ref<DragPuzzle> _dragPuzzle;
    bool isplaced = false;

    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

class CapAnim : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> jumpSound;
    engine::Ref<engine::GameObject> animShield, shield;

    void Awake() override;
    void JumpSound();
    void EnableShield();
};

class PuzzleBlockGameController : public engine::Behaviour {
public:
    static engine::Ref<PuzzleBlockGameController> instance;

    bool isComplete = false;
    engine::Ref<engine::Camera> cam;
    float size = 9.6f;
    // All cells of the box; the level is won when none of them is free.
    std::vector<engine::Ref<ReceiveCollider>> receiverCollider;
    engine::Ref<engine::Animator> cap_anim;
    engine::Ref<engine::Canvas> canvas, cam_canvas;
    engine::Ref<engine::GameObject> cam_img, bg, gameplay;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> pickSfx, DropSfx;
    // One object per layout, in the order of the stored index.
    std::vector<engine::Ref<engine::GameObject>> lvls;
    // Seconds left; Update lowers it and the level is lost once it is no longer above zero.
    float TimeLeft = 30;
    bool isFailed = false;
    CameraToggle cameraToggle;

    static int PuzzleLvl_Index();
    static void set_PuzzleLvl_Index(int v);

    void Awake() override;
    void Start() override;
    void Update() override;

    bool IsLvlComplete();
    engine::Routine lvlComplete();
    void LevelFail();
    void ShowLevelFail();
    void SetTheBlocks();
    void CameraChange();
    static bool IsPermissionGranted() { return CameraToggle::IsPermissionGranted(); }
    void HideCanvases();

private:
    void PointerStep();
    // The block under the current touch, null between drags; a new touch clears it first.
    engine::Ref<DragPuzzle> held_;
};
