// One-stroke fill board data: the grid and the solution path from the start cell over every cell of the
// board; and the check that a solution is sound.
#pragma once
#include <string>
#include <vector>

#include "shell/grid_path_rules.h"

namespace block_fill {

using grid_path::GridCell;

struct FillBoardSpec {
    int cols = 0, rows = 0;
    // The board's cells in solution order, the start cell first; grid cells not on it are holes.
    std::vector<GridCell> path;
};

// The boards shipped with the game, smallest first (generated data).
const std::vector<FillBoardSpec>& ShippedFillBoards();

// Empty when the solution is sound: at least `minCells` cells, each on the grid and used once, every step
// to an edge neighbour; otherwise what is wrong.
inline std::string CheckFillBoard(const FillBoardSpec& b, size_t minCells = 4) {
    if (b.cols <= 0 || b.rows <= 0) return "empty grid";
    if (b.path.size() < minCells) return "too few cells";
    std::vector<int> seen(size_t(b.cols * b.rows), 0);
    for (size_t i = 0; i < b.path.size(); ++i) {
        GridCell c = b.path[i];
        if (c.col < 0 || c.row < 0 || c.col >= b.cols || c.row >= b.rows) return "cell off the grid";
        if (seen[size_t(c.row * b.cols + c.col)]++) return "cell used twice";
        if (i > 0 && !grid_path::EdgeNeighbours(b.path[i - 1], c)) return "step is not to an edge neighbour";
    }
    return "";
}

}  // namespace block_fill
