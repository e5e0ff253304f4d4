// Registers the meme shooting templates: the gallery and the challenge.
#pragma once
#include "platform/core/context.h"

namespace meme_shooting {
void register_templates(engine::Registry& r);
}  // namespace meme_shooting
