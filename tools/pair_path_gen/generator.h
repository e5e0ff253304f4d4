// Pair-path board generator: splits a grid into random paths and writes the shipped boards as C++ data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace pair_path_gen
