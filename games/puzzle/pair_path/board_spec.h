// Pair-path board data: grid size and the solution paths, whose ends are the pairs' endpoints; and the check
// that a solution covers the grid with each pair joined.
#pragma once
#include <cstdlib>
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
    if (b.cols <= 0 || b.rows <= 0) return "empty grid";
    if (b.paths.empty()) return "no pairs";
    std::vector<int> seen(size_t(b.cols * b.rows), 0);
    for (size_t p = 0; p < b.paths.size(); ++p) {
        const auto& path = b.paths[p];
        std::string at = "path " + std::to_string(p) + ": ";
        if (path.size() < minLength) return at + "too short";
        for (size_t i = 0; i < path.size(); ++i) {
            GridCell c = path[i];
            if (c.col < 0 || c.row < 0 || c.col >= b.cols || c.row >= b.rows) return at + "cell off the grid";
            if (seen[size_t(c.row * b.cols + c.col)]++) return at + "cell used twice";
            if (i > 0 && !EdgeNeighbours(path[i - 1], c)) return at + "step is not to an edge neighbour";
        }
    }
    for (int v : seen)
        if (v != 1) return "grid not covered";
    return "";
}

}  // namespace pair_path
