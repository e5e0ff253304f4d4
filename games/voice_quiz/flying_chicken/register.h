// Registers the flying chicken's template "gameLevels/FlyChickenManager".
#pragma once
#include "platform/core/context.h"

namespace flying_chicken {
void register_templates(engine::Registry& r);
}  // namespace flying_chicken
