// Level 21: three buttons drop footballs, tennis balls and basketballs into a basket; none may fall out onto the
// rug, and three seconds after the ninth ball the level is won.
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/core/routine.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace levels {

enum class BallType { football = 0, tennisball = 1, basketball = 2 };

class Level21 : public TrickLevel {
public:
    Level21() : TrickLevel("Level21") {}
    engine::Template Football, Tennisball, Baskitball;  // the copies are built from these, at their own height
    int footballCount = 3, tenisballCount = 3, baskitballCount = 3;
    engine::Ref<engine::TextMesh> footballCountTxt, tenisballCountTxt, baskitballCountTxt;
    engine::Ref<engine::TextMesh> countDownTxt;  // disabled until the ninth ball
    int countDown = 3;
    CoroutineHandle co{};
    engine::Color GrayColor = engine::Color::gray();
    std::vector<engine::Ref<engine::SpriteRenderer>> SpritesToChangeColor;
    std::vector<engine::Ref<engine::TextMesh>> TextsToChangeColor;
    engine::Ref<engine::AudioSource> TapSound;
    std::vector<engine::Ref<engine::GameObject>> ballsList;
    engine::Ref<engine::GameObject> obj;

    void BallSpawn(BallType type);
    // A ball in the hit zone.
    void BallHit();
    void LevelFailed();
    void LevelCompleted();
    void ColorChangeFunc();
    bool hasAllBallsThrown() const { return footballCount <= 0 && tenisballCount <= 0 && baskitballCount <= 0; }

protected:
    void OnTimeUp() override { LevelFailed(); }

private:
    engine::Routine CountDownStart();
    bool counting_ = false;
};

class BallClickLevel21 : public engine::Behaviour {
public:
    engine::Ref<Level21> level21;
    BallType balltype = BallType::football;
    void OnMouseDown() override;
};

// Marks the dropped balls.
class Level21Balls : public engine::Behaviour {};

class Level21HitCollider : public engine::Behaviour {
public:
    engine::Ref<Level21> level21;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace levels
