// Registers every trick level's template under "gameLevels/".
#pragma once
#include "platform/core/context.h"

namespace levels {
void register_templates(engine::Registry& r);
}  // namespace levels
