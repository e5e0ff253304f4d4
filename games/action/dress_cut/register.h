// Registers the dress cut template "gameLevels/DressCutManager".
#pragma once
#include "platform/core/context.h"

namespace dress_cut {
void register_templates(engine::Registry& r);
}  // namespace dress_cut
