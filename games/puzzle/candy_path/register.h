// Registers the numbered candy path's template.
#pragma once
#include <utility>
#include <vector>

#include "platform/core/context.h"

namespace candy_path {
void register_templates(engine::Registry& r);
// The layouts in order: positions of the red 4 and the red 10 in the 4 x 5 grid (row by row from the top).
const std::vector<std::pair<int, int>>& Layouts();
extern const int kCols, kRows;
}  // namespace candy_path
