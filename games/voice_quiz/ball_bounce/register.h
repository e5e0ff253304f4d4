// Registers the ball bounce's template "gameLevels/BallBounceManager".
#pragma once
#include "platform/core/context.h"

namespace ball_bounce {
void register_templates(engine::Registry& r);
}  // namespace ball_bounce
