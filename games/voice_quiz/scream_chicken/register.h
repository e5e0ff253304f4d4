// Registers the scream chicken jumper's template "gameLevels/GeneratePlatforms".
#pragma once
#include "platform/core/context.h"

namespace scream_chicken {
void register_templates(engine::Registry& r);
}  // namespace scream_chicken
