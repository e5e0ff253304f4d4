// Registers the pair-path puzzle's template.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace pair_path {
void register_templates(engine::Registry& r);
// The board templates in playing order, one per shipped board.
const std::vector<const engine::Template*>& BoardTemplates();
}  // namespace pair_path
