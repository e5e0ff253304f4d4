// Level 48: one stroke from the start dot through every dot of the grid, ending on the end dot; crosses are skipped.
#pragma once
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"
#include "platform/render/sprite.h"

namespace engine {
// Declares a one-stroke puzzle in three parts. The controller holds the layouts and the verdict, a
// grid holds the path drawn so far, and each dot knows its cell, its role and its pictures. The
// grid reads cells and flags from the dots and reports to the controller through the static
// insatnce, which Awake sets.
class AudioClip;
class AudioSource;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace levels {

class Level48Dot;

class Level48GameController : public TrickLevel {
public:
    Level48GameController() : TrickLevel("Level48GameController") {}
    static engine::Ref<Level48GameController> insatnce;
    std::vector<engine::Ref<engine::GameObject>> lvls;

    int Level48_Index() const { return StageKey(); }
    void Awake() override { insatnce = this; }

protected:
    void OnLevelStart() override;
    void OnTimeUp() override;
};

class Level48Grid : public engine::Behaviour {
public:
    // Includes the crosses; CheckComplete() subtracts them.
    std::vector<engine::Ref<Level48Dot>> dots;
    engine::Ref<Level48Dot> start, end;
    engine::Ref<engine::LineRenderer> lineRenderer;
    // Goes false when the end dot is reached or the level is lost, and is not set back, so a grid
    // takes one decided stroke.
    bool isUpdating = true;
    bool isPressing = false;
    // Starts with the start dot, and each later dot is a direct neighbour of the one before it.
    std::vector<engine::Ref<Level48Dot>> dotList;  // the path
    engine::Color GrayColor = engine::Color::gray();
    engine::Ref<engine::AudioSource> source1;
    std::shared_ptr<engine::AudioClip> connect;

    void Start() override;
    void Update() override;
    bool IsNextToLastDot(Level48Dot* dot) const;
    bool IsAlreadyInList(Level48Dot* dot) const;
    void LineUpdate();
    void CheckComplete();
    void FailLevel();

private:
    void Reach(Level48Dot* d);
    void FailSteps();
};

class Level48Dot : public engine::Behaviour {
public:
    struct Cell {
        int x = 0, y = 0;
    };
    Cell position{};  // column and row in the grid
    engine::SpritePtr dot, cross, selected, start;
    // isSelected stays false on the start dot, even once it is in the path.
    bool isStart = false, isCross = false, isSelected = false;
    engine::Ref<engine::SpriteRenderer> renderer;

    void Start() override;
    void SetCross();
    void SetStart();
    void SetSelected();
    void SetDefault();

private:
    void Show(const engine::SpritePtr& s);
};

}  // namespace levels
