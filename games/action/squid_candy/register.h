// Registers the squid candy templates "gameLevels/SquidDestructionGameController" and
// "gameLevels/SquidGameController".
#pragma once
#include "platform/core/context.h"

namespace squid_candy {
void register_templates(engine::Registry& r);
void register_needle_templates(engine::Registry& r);
}  // namespace squid_candy
