// Registers the vegetable chop template "gameLevels/ToMakeLoopForVegeies".
#pragma once
#include "platform/core/context.h"

namespace veg_chop {
void register_templates(engine::Registry& r);
}  // namespace veg_chop
