// Level 5: drag from point to point until every line of the figure is drawn; a rubber band follows the finger.
// Three figures in turn ("LINE_DRAW").
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "levels/frame/trick_level.h"

namespace engine {
class AudioClip;
class AudioSource;
class LineRenderer;
}  // namespace engine

namespace levels {

class Level5Point;

struct LinePoints {
    std::array<engine::Ref<Level5Point>, 2> points;  // the segment's ends, either way round
    engine::Ref<engine::GameObject> line;            // shown once drawn
    bool isDone = false;
};

struct LineGroup {
    std::vector<LinePoints> linePoints;
};

class Level5Manager : public TrickLevel {
public:
    Level5Manager() : TrickLevel("Level5Manager") {}
    std::vector<engine::Ref<engine::GameObject>> objectsToCheck;  // input only while all are inactive
    std::vector<engine::Ref<engine::GameObject>> lvls;
    std::vector<LineGroup> _lineGroup;  // one per layout
    engine::Ref<engine::LineRenderer> drawLine;
    int index = -1;
    bool isUpdating = true;
    bool isCompleted = false;
    engine::Ref<Level5Point> startPoint;
    engine::Vector2 mousePos{};
    float detectRadius = 0.5f;
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> connect;

    int line_Index() const { return StageKey(); }
    int FindLine(Level5Point* p1, Level5Point* p2) const;
    bool IsLineComplete(Level5Point* p1, Level5Point* p2);
    bool AreObjectsOff() const;
    void UpdateDrawLine();
    void DrawLineReset();
    void CheckComplete();
    void LevelFail() { Lose(); }

protected:
    void OnLevelStart() override;
    void OnLevelUpdate() override;
    void OnTimeUp() override { LevelFail(); }

private:
    int shown_ = 0;  // the layout on screen
    LineGroup* Group();
};

class Level5Point : public engine::Behaviour {
public:
    std::vector<engine::Ref<Level5Point>> targets;  // where a line may go from here
    engine::Ref<engine::GameObject> part;           // lights up when a line arrives
    void ActivePart();
};

}  // namespace levels
