// Dot-connect board data: the grid the dots sit on, one solution path per pair (its ends are the pair's
// dots) and the move budget; and the check that a board can be won.
#pragma once
#include <string>
#include <vector>

#include "shell/grid_path_rules.h"

namespace dot_connect {

using grid_path::GridCell;

// One colour and name per pair.
constexpr int kMaxPairs = 5;

struct DotBoardSpec {
    int cols = 0, rows = 0;
    int moves = 0;  // strokes that may end short of their partner
    std::vector<std::vector<GridCell>> paths;
};

// The boards shipped with the game, in playing order (generated data).
const std::vector<DotBoardSpec>& ShippedDotBoards();

// Empty when the board can be won: at most kMaxPairs pairs, a budget of at least one move per pair, and
// solution paths of edge steps that share no cell, so lines along them never cross; otherwise what is wrong.
inline std::string CheckDotBoard(const DotBoardSpec& b) {
    if (int(b.paths.size()) > kMaxPairs) return "more pairs than colours";
    if (b.moves < int(b.paths.size())) return "move budget below the number of pairs";
    return grid_path::CheckPaths(b.cols, b.rows, b.paths, 3, false);
}

}  // namespace dot_connect
