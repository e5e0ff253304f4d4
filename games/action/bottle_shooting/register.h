// Registers the bottle shooting template "gameLevels/BottleTargetGameController".
#pragma once
#include "platform/core/context.h"

namespace bottle_shooting {
void register_templates(engine::Registry& r);
}  // namespace bottle_shooting
