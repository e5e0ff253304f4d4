// Registration of the bomb-chips templates.
#pragma once
#include "platform/core/context.h"

namespace bomb_chips {
engine::GameObject* BuildBombChips(engine::Transform* parent, bool kissOrSlap);
void register_templates(engine::Registry& r);
}  // namespace bomb_chips
