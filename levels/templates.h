// Each level folder's registration call, gathered by register_templates.
#pragma once
#include "platform/core/context.h"

namespace levels {
void RegisterSeedLevels(engine::Registry& r);
void RegisterLevel10(engine::Registry& r);
void RegisterOutlineLevels(engine::Registry& r);
void RegisterLevel23(engine::Registry& r);
void RegisterLevel59(engine::Registry& r);
void RegisterLevel34(engine::Registry& r);
void RegisterLevel42(engine::Registry& r);
void RegisterLevel1(engine::Registry& r);
void RegisterLevel16(engine::Registry& r);
}  // namespace levels
