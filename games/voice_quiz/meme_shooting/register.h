// Registers the meme shooting templates: the gallery, the challenge and the battle.
#pragma once
#include "platform/core/context.h"

namespace meme_shooting {
void register_templates(engine::Registry& r);
}  // namespace meme_shooting
