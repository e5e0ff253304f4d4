// Grid board generator: splits a grid into random pair paths (for the pair-path and dot-connect puzzles), or
// lays one path over a grid with a few holes for the one-stroke fill puzzle, and writes the shipped boards as
// C++ data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "games/puzzle/block_fill/fill_board.h"
#include "games/puzzle/dot_connect/dot_board.h"
#include "games/puzzle/pair_path/board_spec.h"

namespace pair_path_gen {

struct SizeStep {
    int size;   // square grid side
    int count;  // boards of that size
};

// The shipped plan: boards of growing size.
std::vector<SizeStep> DefaultPlan();

// One board of cols x rows with about `pairs` paths, each of at least 3 cells; every board it returns
// passes pair_path::CheckSolution.
pair_path::BoardSpec MakeBoard(int cols, int rows, int pairs, uint64_t seed);

// Every board of the plan, in playing order.
std::vector<pair_path::BoardSpec> MakeBoards(const std::vector<SizeStep>& plan, uint64_t seed);

// The C++ source that holds the boards.
std::string WriteSource(const std::vector<pair_path::BoardSpec>& boards, uint64_t seed);

// ---- one-stroke fill boards ----
struct FillStep {
    int cols, rows;
    int count;     // boards of that size
    int maxHoles;  // cells left out, at most
};
std::vector<FillStep> DefaultFillPlan();
// A cols x rows board whose cells are one random path over the grid less up to `holes` cells cut from its
// ends; every board it returns passes block_fill::CheckFillBoard.
block_fill::FillBoardSpec MakeFillBoard(int cols, int rows, int holes, uint64_t seed);
std::vector<block_fill::FillBoardSpec> MakeFillBoards(const std::vector<FillStep>& plan, uint64_t seed);
std::string WriteFillSource(const std::vector<block_fill::FillBoardSpec>& boards, uint64_t seed);

// ---- dot-connect boards ----
struct DotStep {
    int cols, rows, pairs;
    int count;       // boards of that size
    int spareMoves;  // moves beyond one per pair
};
std::vector<DotStep> DefaultDotPlan();
// Dots at the ends of pair paths over the grid; every board passes dot_connect::CheckDotBoard.
std::vector<dot_connect::DotBoardSpec> MakeDotBoards(const std::vector<DotStep>& plan, uint64_t seed);
std::string WriteDotSource(const std::vector<dot_connect::DotBoardSpec>& boards, uint64_t seed);

}  // namespace pair_path_gen
