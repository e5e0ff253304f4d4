// Registers the orbit circle template "gameLevels/YellowRedCircleController".
#pragma once
#include "platform/core/context.h"

namespace orbit_circle {
void register_templates(engine::Registry& r);
}  // namespace orbit_circle
