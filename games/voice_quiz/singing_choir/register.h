// Registers the singing choir's template "gameLevels/SingingGameController".
#pragma once
#include "platform/core/context.h"

namespace singing_choir {
void register_templates(engine::Registry& r);
}  // namespace singing_choir
