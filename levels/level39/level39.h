// Level 39: draw a path from the car with one finger; the car drives it and must stop in the parking space without
// touching an obstacle. Three car parks in turn ("Lvl39Index").
#pragma once
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioSource;
class Collider2D;
class LineRenderer;
class ParticleSystem;
class Collision2D;
}  // namespace engine

namespace levels {

class CarFollowerLevel39;

struct LvlGroup {
    engine::Ref<engine::Transform> car;
    engine::Ref<engine::GameObject> lvl;
};

class Level39 : public TrickLevel {
public:
    Level39() : TrickLevel("Level39") {}
    std::vector<LvlGroup> lvls;
    engine::Ref<engine::LineRenderer> lineRenderer;
    float pointSpacing = 0.1f;
    engine::Ref<engine::Transform> carTransform;
    float touchThreshold = 0.5f;
    std::vector<engine::Vector2> points;  // the path; the car follows this very list
    bool isDrawing = false;
    engine::Vector2 touchPosition{};
    bool canDrawPath = true;
    int layer = 0;  // mask of the ground a path may be drawn on
    static constexpr const char* kObstacleTag = "Finish";

    int Lvl39Index() const { return StageKey(); }
    void StartDrawing(engine::Vector2 p);
    void AddPoint(engine::Vector2 p);
    const std::vector<engine::Vector2>& GetPathPoints() const { return points; }
    void LevelCompleted() { Win(); }
    void LevelFailed() { Lose(); }

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFailed(); }

private:
    bool OnGround(engine::Vector2 p) const;
};

class CarFollowerLevel39 : public engine::Behaviour {
public:
    engine::Ref<Level39> level39;
    float speed = 5;
    float rotationSpeed = 5;
    engine::Ref<engine::Collider2D> parkingArea;
    std::vector<engine::Vector2>* pathPoints = nullptr;  // the level's own list once the car sets off
    int currentPointIndex = 0;
    bool isMoving = false, hasHitObstacle = false, isParked = false;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::AudioSource> CarSound, CarHitSound;
    engine::Ref<engine::ParticleSystem> HitParticle;

    void Update() override;
    void FollowPath();
    void CheckIfParked();
    void OnCollisionEnter2D(engine::Collision2D& c) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

}  // namespace levels
