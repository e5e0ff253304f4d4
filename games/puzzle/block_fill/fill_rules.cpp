// The rules of one one-stroke fill board.
#include "games/puzzle/block_fill/fill_rules.h"

#include <algorithm>

namespace block_fill {

// Keeps one board's state as cell indices: lineBlocks is the line being drawn, pathBlocks the path
// last stored. OnDown starts or resumes a line, Extend grows it or cuts it back, and OnUp reports
// a win or stores the line. Begin puts the start cell, index 0, on the line; Extend ignores cells
// until isStart has been set that way.
FillRules::FillRules(const std::vector<GridCell>& cells, std::vector<int> solution)
    : boardForHint(std::move(solution)) {
    for (auto c : cells) boardBlocks.push_back(grid_path::BlockState{.position = c});
    startBlock = 0;
    if (!boardBlocks.empty()) {
        boardBlocks[0].isFill = true;
        Tint(0, 0);
    }
}

FillRules::FillRules(const FillBoardSpec& spec) {
    // The path already lists the cells in solution order, so the solution is the plain indices:
    // five cells give 0, 1, 2, 3, 4.
    std::vector<int> solution;
    for (size_t i = 0; i < spec.path.size(); ++i) solution.push_back(int(i));
    *this = FillRules(spec.path, solution);
}

void FillRules::Begin() {
    OnDown(startBlock);
    // OnDown leaves the line live; this stops it from growing before a real touch.
    isUpdating = false;
}

void FillRules::OnDown(int cell) {
    if (!Valid(cell)) return;
    if (cell == startBlock) {
        lineBlocks = {cell};
        lastBlock = cell;
        isUpdating = true;
        isCompleted = false;
        if (events.popStart) events.popStart(cell);
        // isStart is set after this test, so the first call, from Begin, plays no tone.
        if (isStart && events.tone) events.tone(cell);
        isStart = true;
        Redraw();
        return;
    }
    if (!boardBlocks[size_t(cell)].isTaken || pathBlocks.empty()) return;
    // Resume the stored path, cut at the touched cell; the cell is added again next frame.
    lineBlocks = pathBlocks;
    SearchLine(cell);
    if (returnLineIndex > 0) CutBack(size_t(returnLineIndex));
    lastBlock = cell;
    isCompleted = false;
    Redraw();
    isUpdating = true;
}

void FillRules::Extend(int x) {
    if (!isUpdating || !isStart || !Valid(x) || lineBlocks.empty()) return;
    if (x == lineBlocks.front()) {
        lineBlocks = {x};
        lastBlock = x;
        // Set once the line has had a second cell, so resting on the start cell does not erase and
        // sound again each frame.
        if (veryNextBlock >= 0) {
            // Back on the start cell: the whole path goes.
            for (size_t i = 1; i < boardBlocks.size(); ++i) Free(int(i));
            StepBackHints();
            StorePath();
            Redraw();
            if (events.tone) events.tone(x);
            veryNextBlock = -1;
        }
        return;
    }
    if (!IsValidStep(lastBlock, x) || boardBlocks[size_t(x)].isFill) return;
    SearchLine(x);
    if (returnLineIndex < 0) {
        lineBlocks.push_back(x);
        lastBlock = x;
        if (events.enter) events.enter(x);
        ColourLine(1);
    } else if (x != lastBlock) {
        CutBack(size_t(returnLineIndex));
        lastBlock = x;
        StepBackHints();
    }
    if (lineBlocks.size() > 1) veryNextBlock = lineBlocks[1];
    Redraw();
}

bool FillRules::OnUp() {
    // A win returns early, with the line neither stored nor stopped. A board without cells counts
    // as coloured.
    if (AllColoured()) return true;
    if (completedLine) completedLine = false;
    else StorePath();
    isUpdating = false;
    return false;
}

bool FillRules::AllColoured() const {
    for (const auto& b : boardBlocks)
        if (!b.bgShown) return false;
    return true;
}

void FillRules::ColourLine(size_t from) {
    for (size_t i = from; i < lineBlocks.size(); ++i) Tint(lineBlocks[i], 0);
}

void FillRules::StorePath() {
    // The old path is freed before the new one is coloured; in the other order, cells on both
    // would end up uncoloured.
    for (int c : pathBlocks) Free(c);
    pathBlocks = lineBlocks;
    ColourLine(0);
    Redraw();
}

void FillRules::StepBackHints() {
    if (lastIndex == 0) return;
    --index;
    --lastIndex;
}

size_t FillRules::SolutionPrefix() const {
    size_t k = 0;
    while (k < lineBlocks.size() && k < boardForHint.size() && lineBlocks[k] == boardForHint[k]) ++k;
    return k;
}

}  // namespace block_fill
