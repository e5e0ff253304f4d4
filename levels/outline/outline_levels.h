// The outline levels that only set the mechanic's knobs: 26, 37, 43, 49 and the PC sorting game.
#pragma once
#include <vector>

#include "levels/frame/shuffle.h"
#include "levels/outline/outline_piece.h"

namespace levels {

// Level 26: six ornaments onto the tree inside a box; a miss stays where it fell.
class Level26 : public OutlineLevel {
public:
    Level26() : OutlineLevel("Level26", 6) { logsResults = true; }
};
class ChristmisDragDrop : public OutlinePiece {
public:
    ChristmisDragDrop() { offOutline = OffOutline::StayOrder5; }
    static int counter;
    int& Counter() override { return counter; }
};

// The PC sorting game: six computer parts onto the desk, the same rules as level 26.
class PcSortingGame : public OutlineLevel {
public:
    PcSortingGame() : OutlineLevel("PcSortingGame", 6) {}
};
class PcSortingDragAndDrop : public OutlinePiece {
public:
    PcSortingDragAndDrop() { offOutline = OffOutline::StayOrder5; }
    static int counter;
    int& Counter() override { return counter; }
};

// Level 37: a shuffled row of five onto their outlines; a miss stays drawn on top.
class Level37 : public OutlineLevel {
public:
    Level37() : OutlineLevel("Level37", 5) {}
    std::vector<engine::Ref<engine::GameObject>> objs;
    std::vector<engine::Ref<engine::Transform>> objs_transform;
    template <typename T>
    void Shuffle(std::vector<T>& a) { Arrays::Shuffle(a); }

protected:
    void OnLevelStart() override;
};
class Level37DragDrop : public OutlinePiece {
public:
    Level37DragDrop() { offOutline = OffOutline::StayOrder10; }
    static int counter;
    int& Counter() override { return counter; }

protected:
    void SwitchOffColliders() override { SwitchOffBoxOrPolygon(); }
};

// Level 43: seven tools onto the tool board; a miss goes back.
class Level43 : public OutlineLevel {
public:
    Level43() : OutlineLevel("Level43", 7) {}
};
class DragDropLevel43 : public OutlinePiece {
public:
    static int counter;
    int& Counter() override { return counter; }

protected:
    void SwitchOffColliders() override { SwitchOffBoxOrPolygon(); }
};

// Level 49: fifteen keys onto their outlines; every key reports the start.
class Level49 : public OutlineLevel {
public:
    Level49() : OutlineLevel("Level49", 15) { reportsStart = false; }
};
class Level49DragDrop : public OutlinePiece {
public:
    static int counter;
    int& Counter() override { return counter; }
    void Start() override;
};

}  // namespace levels
