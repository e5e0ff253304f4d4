// Registers the target range template "gameLevels/TargetGameController".
#pragma once
#include "platform/core/context.h"

namespace target_range {
void register_templates(engine::Registry& r);
}  // namespace target_range
