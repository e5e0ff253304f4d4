// Registers the squid candy template "gameLevels/SquidDestructionGameController".
#pragma once
#include "platform/core/context.h"

namespace squid_candy {
void register_templates(engine::Registry& r);
}  // namespace squid_candy
