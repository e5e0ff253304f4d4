// Registers the fruit duel's template "gameLevels/FruitDuelManager".
#pragma once
#include "platform/core/context.h"

namespace fruit_duel {
void register_templates(engine::Registry& r);
}  // namespace fruit_duel
