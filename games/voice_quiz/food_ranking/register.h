// Registers food ranking's template "gameLevels/FoodRankingController".
#pragma once
#include "platform/core/context.h"

namespace food_ranking {
void register_templates(engine::Registry& r);
}  // namespace food_ranking
