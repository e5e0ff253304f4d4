// Registers pencil stacking's template; its pieces for the tests.
#pragma once
#include <vector>

#include "platform/core/context.h"

namespace pencil_stack {
struct PieceDef {
    const char* name;
    float height;   // world units
    float seconds;  // one slide across
};
void register_templates(engine::Registry& r);
const std::vector<PieceDef>& Pieces();
}  // namespace pencil_stack
