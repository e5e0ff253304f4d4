// Level 19: a figure to put together; drag each part near its place. Three figures in turn ("Lvl19Index").
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace levels {

class Level19Piece;

struct Lvl19 {
    engine::Ref<engine::GameObject> lvl;
    std::vector<engine::Ref<Level19Piece>> pieces;
};

class Level19Manager : public TrickLevel {
public:
    Level19Manager() : TrickLevel("Level19Manager") {}
    std::vector<Lvl19> _lvl19;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> pick, apply;

    int Lvl19Index() const { return StageKey(); }
    void CheckPieces();
    void LevelFail() { Lose(); }
    // The music follows the game: silent while a result or a panel holds it.
    void Update() override;

protected:
    void OnLevelStart() override;
    void OnTimeUp() override { LevelFail(); }
};

class Level19Piece : public engine::Behaviour {
public:
    engine::Ref<Level19Manager> manager;
    engine::Vector3 targetPos{};
    bool allowInput = true;
    bool isUpdating = false;
    engine::Vector2 offset{};
    static constexpr float kSnapDistance = 0.7f;

    void OnMouseDown() override;
    void Update() override;
    void PlaceCorrectly();
};

}  // namespace levels
