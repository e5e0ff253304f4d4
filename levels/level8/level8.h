// Level 8: a claw machine. The lever steers the claw, the button lowers it to grab the toy and, pressed again,
// drops it; the toy must land in the chute. The toy changes with every win ("ToyIndex").
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider2D;
class LineRenderer;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level8Button;

class Level8Controller : public TrickLevel {
public:
    Level8Controller() : TrickLevel("Level8Controller") {}
    engine::Ref<engine::Collider2D> lever;
    engine::Ref<engine::Transform> clawMover;  // carries the claw sideways
    engine::Ref<engine::Transform> claw;       // lowered and raised inside the mover
    float clawRange = 2.35f;
    float clawSpeed = 2;
    bool isUpdating = true;
    bool isComplete = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Collider2D> col;
    engine::Vector2 mousePos{}, leverPos{};
    float max = 0, min = 0;
    float direction = 0;
    engine::Ref<Level8Button> button;  // the countdown's fail is the button's
    engine::Ref<engine::AudioSource> source1, source2;
    std::shared_ptr<engine::AudioClip> move, tapButton, dropToy, holdToy, stickMove, start;

    void Update() override;
    void MoveClaw();
    void ReturnLever();
    void PlayTapButton();
    void PlayDrop();
    void PlayHoldToy();
    void PlayStart();
    void PlayStickMove();
    void PlayMove();
    void StopMove();

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override;
};

class Level8Panda : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    void Start() override;
    // Leaves the claw and falls.
    void Drop();
    void SetDynamic();
    void SetStatic();
};

class Level8Button : public engine::Behaviour {
public:
    engine::Ref<Level8Controller> controller;
    std::vector<engine::Ref<engine::GameObject>> _toys;  // one per "ToyIndex", all hidden in the template
    engine::Ref<Level8Panda> panda;
    engine::Ref<engine::Collider2D> button;
    engine::Ref<engine::GameObject> upSprite, downSprite;
    engine::Ref<engine::Transform> upPoint, clawPoint, downPoint;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::Camera> cam;
    engine::Vector2 mousePos{};
    engine::Vector3 defaultPos{};
    bool isMoving = false;
    bool isUp = true;
    bool holdPanda = false;
    float clawMoveSpeed = 3;
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    engine::Color GrayColor = engine::Color::gray();
    bool isBtnEnabled = true;

    // The stored "ToyIndex", read within the toys there are (a stored index past them starts again from 0).
    int ToyIndex() const;

    void Start() override;
    void Update() override;
    void MoveDown();
    void MoveUp();
    void UpdateLine();
    void CheckForPanda();
    void CheckForFail();
    void LevelFail();

private:
    // The controller and this button stop for good.
    void StopMachine();
};

// On the chute: a toy that falls in wins.
class Level8Trigger : public engine::Behaviour {
public:
    engine::Ref<Level8Controller> controller;
    engine::Ref<Level8Button> button;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Completed();
};

// Carried by the machine's root; it has no part in the play.
class Level8Manager : public engine::Behaviour {};

}  // namespace levels
