// Registers the lips stretch template "gameLevels/LipsStretchController".
#pragma once
#include "platform/core/context.h"

namespace lips_stretch {
void register_templates(engine::Registry& r);
}  // namespace lips_stretch
