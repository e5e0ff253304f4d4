// The rules of one pair-path board: cells, pairs, the stroke being drawn, cutting and the completion check.
// Plain state over cell indices; the Board component draws it and feeds it the finger's cell.
#pragma once
#include <functional>
#include <vector>

#include "games/puzzle/pair_path/board_spec.h"

namespace pair_path {

struct BlockState {
    GridCell position;
    bool isFill = false;   // a pair endpoint
    bool isTaken = false;  // on a path
    int pairIndex = -1;    // pair whose path holds the cell
    bool bgShown = false;  // tinted as part of a stored path
    int bgPair = -1;       // whose colour the tint is
};

struct PairState {
    int blocks[2] = {-1, -1};
    std::vector<int> pathBlocks;  // stored path, from the endpoint where the stroke began
    std::vector<int> line;        // the points the pair's line shows
    bool isCompleted = false;
};

class BoardRules {
public:
    struct Events {
        std::function<void(int cell)> pop;
        std::function<void()> click, connect, disconnect;
        std::function<void()> complete;  // every pair joined
    };

    BoardRules() = default;
    // Cells of a cols x rows grid; each path's ends become a pair.
    explicit BoardRules(const BoardSpec& spec);
    // Any layout: cells and pairs of endpoint indices.
    BoardRules(std::vector<GridCell> cells, std::vector<std::pair<int, int>> pairs);

    Events events;

    std::vector<BlockState> boardBlocks;
    std::vector<PairState> filledPairs;
    int activePairIndex = -1;
    int startBlock = -1, targetBlock = -1, lastBlock = -1;
    std::vector<int> lineBlocks;
    bool isUpdating = true;
    bool completedLine = false;
    int returnLineIndex = -1, returnCount = 0;
    int currentFlow = 0;
    bool strokeActive = false;  // a touch began on an endpoint or a path cell and has not lifted

    // The cell at a grid position, -1 when none.
    int CellAt(GridCell c) const;
    // Touch began on a cell (-1: no cell).
    void OnDown(int cell);
    // One frame of drawing with the finger over `cell` (-1: no cell read yet).
    void Extend(int cell);
    // The finger lifted.
    void OnUp();

    bool IsValidStep(int from, int to) const;
    // Sets returnLineIndex and returnCount for `cell` in lineBlocks.
    void SearchLine(int cell);
    void CheckCompletion();
    void DestroyCompletedLine(int ind);
    bool IsAllJoined() const;

private:
    void FindPair(int endpoint);
    void Free(int cell);
    void Tint(int cell, int pair);
    void RefreshTints();
    void StoreLine();
    void Redraw();
    void CutPath(int pair, int cell);
    void Fire(const std::function<void()>& f) { if (f) f(); }
};

}  // namespace pair_path
