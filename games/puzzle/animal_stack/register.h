// Registers animal stacking's template.
#pragma once
#include "platform/core/context.h"

namespace animal_stack {
void register_templates(engine::Registry& r);
}  // namespace animal_stack
