// Level 58: tap each bike to start it on its looping track; every bike must ride without touching another.
// Three tracks in turn ("Level58_LVLNO").
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class BoxCollider2D;
class Collider2D;
class DOTweenPath;
}  // namespace engine

namespace levels {

class Level58Bike;

// One stage: the object that shows or hides it as a whole, and the bikes that must all ride. Its
// index in _bikes is the stage number.
struct Bikes {
    engine::Ref<engine::GameObject> bike_group;
    std::vector<engine::Ref<Level58Bike>> bikes;
};

class Level58Manager : public TrickLevel {
public:
    Level58Manager() : TrickLevel("Level58Manager") {}
    std::vector<Bikes> _bikes;
    // Set by a win and by a loss alike; from then on no bike can be tapped or started.
    bool isEnd = false;
    int count = 0;
    engine::Color GrayColor = engine::Color::gray();
    int lvlno = 0;
    engine::Ref<engine::AudioSource> source1, source2, source3;
    std::shared_ptr<engine::AudioClip> riding, crash;

    // Reads the saved stage anew on each call and overwrites lvlno, so it is more than a getter.
    int LvlNo() {
        lvlno = StageKey();
        return lvlno;
    }
    // Points into _bikes, so the result must not be kept while stages are added or removed.
    Bikes* Stage();
    void CheckComplete();
    void Complete();
    void StopBikes();
    void FailLevel();

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { FailLevel(); }

private:
    int shown_ = 0;
};

class Level58Bike : public engine::Behaviour {
public:
    engine::Ref<Level58Manager> manager;
    engine::Ref<engine::DOTweenPath> path;
    engine::Vector2 boxSize{0.5f, 1.2f};  // the collider while riding
    engine::Vector3 startPos{}, startRot{};
    // isMoving is set at the tap and blocks another one; isUpdating follows when the ride begins
    // and switches the steering on.
    bool isMoving = false, isUpdating = false;
    engine::Ref<engine::BoxCollider2D> boxCol;
    engine::Vector2 lastPos{};

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void MoveToStart();
    void StartPath();
    void Direction();
};

}  // namespace levels
