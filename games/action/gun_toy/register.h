// Registers the gun toy template "gameLevels/GamePlayManagerScript".
#pragma once
#include "platform/core/context.h"

namespace gun_toy {
void register_templates(engine::Registry& r);
}  // namespace gun_toy
