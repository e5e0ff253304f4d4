// Registers the archer template "gameLevels/ArcherGameController".
#pragma once
#include "platform/core/context.h"

namespace archer {
void register_templates(engine::Registry& r);
}  // namespace archer
