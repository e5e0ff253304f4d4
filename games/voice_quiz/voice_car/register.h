// Registers the voice car's template "gameLevels/CarShapeController".
#pragma once
#include "platform/core/context.h"

namespace voice_car {
void register_templates(engine::Registry& r);
}  // namespace voice_car
