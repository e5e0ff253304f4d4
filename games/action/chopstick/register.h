// Registers the chopstick drop template "gameLevels/ChopstickGameController".
#pragma once
#include "platform/core/context.h"

namespace chopstick {
void register_templates(engine::Registry& r);
}  // namespace chopstick
