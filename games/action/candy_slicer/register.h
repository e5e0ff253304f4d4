// Registers the candy slicer template "gameLevels/CandyBreakGameController".
#pragma once
#include "platform/core/context.h"

namespace candy_slicer {
void register_templates(engine::Registry& r);
}  // namespace candy_slicer
