// Registers the road crossing template "gameLevels/CrossChickenGameController".
#pragma once
#include "platform/core/context.h"

namespace road_cross {
void register_templates(engine::Registry& r);
}  // namespace road_cross
