// Registers the puzzle box's template; its block sets and box geometry for the tests.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace puzzle_box {
struct Cell {
    int col = 0, row = 0;  // row 0 at the top
};
using BlockSet = std::vector<std::vector<Cell>>;

constexpr float kCell = 1.1f, kBoxY = 3.6f, kTrayTop = 0.6f;

void register_templates(engine::Registry& r);
// The layouts in order: each a set of blocks that covers the 4 x 4 box.
const std::vector<BlockSet>& BlockSets();
// World centre of a box cell.
engine::Vector3 CellCentre(Cell c);
}  // namespace puzzle_box
