// Registers the basketball game's template "gameLevels/BasketBall".
#pragma once
#include "platform/core/context.h"

namespace basketball {
void register_templates(engine::Registry& r);
}  // namespace basketball
