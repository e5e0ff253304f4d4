// Registers the hammer and nail template "gameLevels/HammerAndNailController".
#pragma once
#include "platform/core/context.h"

namespace hammer_nail {
void register_templates(engine::Registry& r);
}  // namespace hammer_nail
