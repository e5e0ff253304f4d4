// Registers the thirsty crow template "gameLevels/CrowWaterGameController".
#pragma once
#include "platform/core/context.h"

namespace crow_water {
void register_templates(engine::Registry& r);
}  // namespace crow_water
