// Registers the crocodile teeth template "gameLevels/TeethBurstManager".
#pragma once
#include "platform/core/context.h"

namespace teeth {
void register_templates(engine::Registry& r);
}  // namespace teeth
