// Pair-path board data: grid size and the solution paths, whose ends are the pairs' endpoints; and the check
// that a solution covers the grid with each pair joined.
#pragma once
#include <string>
#include <vector>

#include "shell/grid_path_rules.h"

namespace pair_path {

using grid_path::EdgeNeighbours;
using grid_path::GridCell;

struct BoardSpec {
    int cols = 0, rows = 0;
    // One path per pair, from its first endpoint to its second.
    std::vector<std::vector<GridCell>> paths;
};

// The boards shipped with the game, smallest first (generated data).
const std::vector<BoardSpec>& ShippedBoards();

// Empty when the solution is sound: every cell covered exactly once, each path at least `minLength` cells
// of edge-neighbour steps; otherwise what is wrong.
inline std::string CheckSolution(const BoardSpec& b, size_t minLength = 3) {
    return grid_path::CheckPaths(b.cols, b.rows, b.paths, minLength, true);
}

}  // namespace pair_path
