// Registers the meme shooting gallery's template "gameLevels/BrainRotShootingController".
#pragma once
#include "platform/core/context.h"

namespace meme_shooting {
void register_templates(engine::Registry& r);
}  // namespace meme_shooting
