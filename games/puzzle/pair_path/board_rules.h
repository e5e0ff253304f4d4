// The rules of one pair-path board: cells, pairs, the stroke being drawn, cutting and the completion check.
// Plain state over cell indices; the Board component draws it and feeds it the finger's cell.
#pragma once
#include <functional>
#include <vector>

#include "games/puzzle/pair_path/board_spec.h"

namespace pair_path {

using grid_path::BlockState;

struct PairState {
    int blocks[2] = {-1, -1};
    std::vector<int> pathBlocks;  // stored path, from the endpoint where the stroke began
    std::vector<int> line;        // the points the pair's line shows
    bool isCompleted = false;
};

class BoardRules : public grid_path::PathBoard {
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

    std::vector<PairState> filledPairs;
    int activePairIndex = -1;
    int startBlock = -1, targetBlock = -1;
    bool isUpdating = true;
    bool completedLine = false;
    int currentFlow = 0;
    bool strokeActive = false;  // a touch began on an endpoint or a path cell and has not lifted

    // Touch began on a cell (-1: no cell).
    void OnDown(int cell);
    // One frame of drawing with the finger over `cell` (-1: no cell read yet).
    void Extend(int cell);
    // The finger lifted.
    void OnUp();

    void CheckCompletion();
    void DestroyCompletedLine(int ind);
    bool IsAllJoined() const;

private:
    void FindPair(int endpoint);
    void RefreshTints();
    void StoreLine();
    void Redraw();
    void CutPath(int pair, int cell);
    void Fire(const std::function<void()>& f) { if (f) f(); }
};

}  // namespace pair_path
