// The pop-it puzzle: three puzzles in a row, each four pieces dragged onto their slots and then a pop-it toy
// whose bubbles are popped; after the third the game starts over.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace engine {
class AudioSource;
class AudioClip;
class Camera;
class Canvas;
class SpriteRenderer;
class BoxCollider2D;
class Collider2D;
}  // namespace engine

class PuzzlePopManager;

class PuzzlePopDrag : public engine::Behaviour {
public:
    bool is_dragable = true;
    bool is_allowed_to_return = true;
    engine::Vector3 old_position, screenPoint, offset;
    bool isThird = false;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;

private:
    void Return();
    engine::Vector3 PointerWorld() const;
    bool returning_ = false;
};

class PuzzlePopitScript : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
    engine::Ref<engine::BoxCollider2D> BoxCollider2D;
    engine::Ref<class PuzzlePopManager> PuzzlePopManager;
};

class Popit : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> body_sp;
    std::vector<engine::Ref<engine::SpriteRenderer>> bubble;

    void OnEnable() override;
};

class PuzzlePopManager : public engine::Behaviour {
public:
    int countPuzzlePiece = 0;
    static engine::Ref<PuzzlePopManager> inst;
    std::vector<engine::Ref<engine::GameObject>> puzzlePopActive, Alien, uiParts;
    std::vector<int> countPopPiece;
    int countPopactive = 0;
    bool isPopit = false;
    int countHowPop = 0;
    engine::Ref<engine::GameObject> hand, retry;
    engine::Ref<engine::AudioSource> PopSource, confetsorce;
    std::shared_ptr<engine::AudioClip> clip, successClip, snatchclip, shineClip;
    std::shared_ptr<engine::AudioClip> pickClip, returnClip;  // a piece taken up, a piece flying home
    engine::Ref<engine::Camera> cam;
    std::vector<engine::Ref<engine::Canvas>> _canvas;
    engine::Ref<engine::GameObject> hitfx;
    engine::Vector3 vector, point;
    engine::Ref<engine::Collider2D> collider2Ds;

    void Start() override;
    void Update() override;

    void ActivePop(int num);
    void PopIt(engine::Vector2 screen);
    void NextPuzzle(int num);
    void Retry();
    // A piece met its slot.
    void Place(PuzzlePopDrag* piece, PuzzlePopitScript* slot);

private:
    engine::Routine EndCheck();
    void DragStep();
    engine::Ref<PuzzlePopDrag> held_;
};
