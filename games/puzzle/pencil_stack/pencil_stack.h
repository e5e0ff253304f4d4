// Pencil stacking: the pieces of a pencil slide in one after another and a tap stops each; every piece
// stopped on the centre line wins.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "shell/camera_change.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Canvas;
class Sprite;
class SpriteRenderer;
class DOTweenAnimation;
}  // namespace engine

// One pencil design. The sprites follow the same order as the controller's pencil_pieces_spr,
// because Start pairs the two lists by position.
struct PencilGroup {
    std::vector<std::shared_ptr<engine::Sprite>> pencil_pieces_sp;
    engine::Ref<engine::GameObject> outline;
};

class PencilGameController;

// A sliding piece that judges itself when the controller has stopped it. The result stays in
// isPerfectFit until the verdict after the last piece.
class Pencil : public engine::Behaviour {
public:
    bool isPerfectFit = false;
    engine::Ref<PencilGameController> _pencilGameController;

    void CheckTheRange();
};

// Runs one pencil from start to verdict: GameStart launches Spawn, Spawn hands a piece to Update,
// and Update stops it and launches Spawn again.
class PencilGameController : public engine::Behaviour {
public:
    static engine::Ref<PencilGameController> instance;

    std::vector<PencilGroup> pencil_group;
    std::vector<engine::Ref<engine::SpriteRenderer>> pencil_pieces_spr;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Canvas> canvas, camera_canvas;
    engine::Ref<engine::GameObject> cam_img, bg;
    // Shares its positions with pencilAnim: entry i holds the marks for piece i.
    std::vector<engine::Ref<engine::GameObject>> checkPoint;
    engine::Ref<engine::GameObject> gameplay;
    std::vector<engine::Ref<engine::DOTweenAnimation>> pencilAnim;
    engine::Ref<engine::DOTweenAnimation> currentPencilAnim;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> rightClip, wrongClip;
    // Number of pieces stopped so far, and so also the position of the piece in play.
    int index = 0;
    std::vector<engine::Ref<Pencil>> _pencilLst;
    bool isGameStart = false;
    engine::Ref<engine::GameObject> obj;
    CameraToggle cameraToggle;

    static int pencilLvlIndex();

    void Awake() override;
    void Start() override;
    void Update() override;

    void GameStart();
    bool CheckLvlComplete() const;
    void CameraChange();

private:
    engine::Routine Spawn();
};
