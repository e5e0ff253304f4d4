// The rules of one one-stroke fill board: the one line from the start cell, its cut-back and erase, the
// stored path and its colouring, the hint counters and the win test. Plain state over cell indices; the
// BoardFill component draws it and feeds it the finger's cell.
#pragma once
#include <functional>
#include <vector>

#include "games/puzzle/block_fill/fill_board.h"

namespace block_fill {

class FillRules : public grid_path::PathBoard {
public:
    struct Events {
        std::function<void(int cell)> popStart;  // the start cell pops at a stroke start
        std::function<void(int cell)> enter;     // a cell joins the line: it pops and its tone steps
        std::function<void(int cell)> tone;      // a cell's tone plays (erase, hint)
    };

    FillRules() = default;
    // Cells in board order (the start cell must be the first), and the solution as cell indices.
    FillRules(const std::vector<GridCell>& cells, std::vector<int> solution);
    // A shipped board: the start cell first, then the rest in solution order.
    explicit FillRules(const FillBoardSpec& spec);

    Events events;
    int startBlock = 0;
    std::vector<int> boardForHint;  // the solution, start cell first
    std::vector<int> pathBlocks;    // the stored path
    int veryNextBlock = -1;
    bool isUpdating = true;
    bool completedLine = false;
    bool isStart = false;
    bool isCompleted = false;  // the single pair is joined (set by the completion sweep)
    int index = 0, lastIndex = 0;

    // Touch began on a cell (-1: none).
    void OnDown(int cell);
    // One frame of drawing with the finger over `cell`.
    void Extend(int cell);
    // The finger lifted; true when every cell is coloured (the board is won and nothing else happens).
    bool OnUp();
    // The silent stroke start at board start.
    void Begin();

    bool AllColoured() const;
    bool IsColoured(int cell) const { return Valid(cell) && boardBlocks[size_t(cell)].bgShown; }
    // The line becomes the stored path, every line cell coloured.
    void StorePath();
    // Marks the line's cells taken by the pair.
    void Redraw() { MarkLine(0); }
    void StepBackHints();
    // How many first line cells agree with the solution.
    size_t SolutionPrefix() const;

private:
    void ColourLine(size_t from);
};

}  // namespace block_fill
