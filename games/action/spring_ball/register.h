// Registers the spring ball template "gameLevels/SpringBallController".
#pragma once
#include "platform/core/context.h"

namespace spring_ball {
void register_templates(engine::Registry& r);
}  // namespace spring_ball
