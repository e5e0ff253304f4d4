// Registers the 3D keyboard's template "gameLevels/KeyBoardController".
#pragma once
#include "platform/core/context.h"

namespace keyboard3d {
void register_templates(engine::Registry& r);
}  // namespace keyboard3d
