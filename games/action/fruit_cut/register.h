// Registers the knife fruit cut template "gameLevels/FruitCutController".
#pragma once
#include "platform/core/context.h"

namespace fruit_cut {
void register_templates(engine::Registry& r);
}  // namespace fruit_cut
