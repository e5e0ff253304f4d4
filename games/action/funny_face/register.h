// Registers the funny face template "gameLevels/PartsMovement".
#pragma once
#include "platform/core/context.h"

namespace funny_face {
void register_templates(engine::Registry& r);
}  // namespace funny_face
