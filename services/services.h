// The services layer's entry for the app: its templates (none yet) for the explicit registry.
#pragma once
#include "platform/core/context.h"

namespace services {
void register_templates(engine::Registry& registry);
}  // namespace services
