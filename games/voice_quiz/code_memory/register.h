// Registers the code memory games' templates "gameLevels/Locker" and "gameLevels/PasswordGuess".
#pragma once
#include "platform/core/context.h"

namespace code_memory {
void register_templates(engine::Registry& r);
}  // namespace code_memory
