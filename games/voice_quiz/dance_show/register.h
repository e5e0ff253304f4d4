// Registers the dance templates "gameLevels/DanceManager" and "gameLevels/MonkeyDanceManager".
#pragma once
#include "platform/core/context.h"

namespace dance_show {
void register_templates(engine::Registry& r);
}  // namespace dance_show
