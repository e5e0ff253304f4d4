// Registers the save the ball template "gameLevels/ArrowsAndBallController".
#pragma once
#include "platform/core/context.h"

namespace save_ball {
void register_templates(engine::Registry& r);
}  // namespace save_ball
