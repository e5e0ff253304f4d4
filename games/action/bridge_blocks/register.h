// Registers the bridge blocks template "gameLevels/DrawBridgeController".
#pragma once
#include "platform/core/context.h"

namespace bridge_blocks {
void register_templates(engine::Registry& r);
}  // namespace bridge_blocks
