// Registers red light green light's template "gameLevels/RedGreenLightManager".
#pragma once
#include "platform/core/context.h"

namespace red_light {
void register_templates(engine::Registry& r);
}  // namespace red_light
