// Registers the ping-ball cup throw's template "gameLevels/PingBallGameController".
#pragma once
#include "platform/core/context.h"

namespace ping_ball {
void register_templates(engine::Registry& r);
}  // namespace ping_ball
