// What the grid path puzzles share on the engine: the cell, the touch reader, the board choice and the
// completion sequence of the puzzle's own panel.
#pragma once
#include <functional>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/renderers.h"
#include "shell/grid_path_rules.h"

// One cell of a board.
class BoardBlock : public engine::Behaviour {
public:
    grid_path::GridCell position;
    bool isFill = false;
    bool isTaken = false;
    engine::Color color = engine::Color::white();
    int pairIndex = -1;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // endpoint dot
    engine::Ref<engine::SpriteRenderer> blockBg;         // tint while on a stored path
    int BlockPairindex = 0;

    virtual void SetFill();
    virtual void InPathBlock(engine::Color c);
    virtual void RemovedFromPathblocks();
    virtual void Pop();
    void CheckOut() {}

    // Takes the rules' view of the cell: flags, and the tint in `tint` or none.
    void Mirror(const grid_path::BlockState& s, engine::Color tint);

protected:
    virtual void HideTint();
    void PopTransform(engine::Transform* t, float scale, float time);
};

// Reads the first touch and finds the cell under it.
class TouchRaySingle : public engine::Behaviour {
public:
    engine::Ref<BoardBlock> boardBlock;
    engine::Ref<engine::Camera> mainCam;
    int touch1ID = 0;
    engine::Vector2 startPos1, currentPos1;
    std::function<void()> OnPlayer1Down, OnPlayer1Up;
    std::vector<engine::Ref<engine::GameObject>> objectsToCheck;
    bool player1Input = false, isUpOutside = false;

    void Start() override;
    void Update() override;
    void OnDisable() override { UnBindAllEvents(); }
    void CheckTouchEnd(int id);
    void UnBindAllEvents();
    bool AreObjectsOn() const;

protected:
    // No finger on the screen.
    virtual void OnNoTouch() {}
    // A touch the reader acted on: began on a cell, the stroke's finger moving over a cell, or its lift.
    virtual void OnTouchRead(engine::TouchPhase, engine::Vector3 /*rayOrigin*/, bool /*overCell*/) {}

private:
    BoardBlock* CellUnder(engine::Vector2 screen, engine::Vector3& origin, engine::Vector2& hit) const;
};

// The board to play: entry `won` while boards remain; past the last, the remembered board once after a
// restart, else a random one, which is remembered.
int ChooseBoard(int won, int n, bool& isReplay, int& takeLevel);

// The win sequence of a puzzle's own panel: a half second more when the pacing timer is off, the panel up
// with the game paused, `swap` a second later, the panel closing, and the pause lifted 2.4 s in.
engine::Routine PuzzleCompleteSequence(engine::Ref<engine::GameObject> puzzleComp, std::function<void()> onShown,
                                       std::function<void()> swap);

// The shell's camera off and the shell's canvas without a render camera, for a puzzle with its own camera.
void TakeOverShellCamera(const char* who);
