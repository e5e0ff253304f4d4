// Registration of the merge game's template.
#pragma once
#include "platform/core/context.h"

namespace merge {
void register_templates(engine::Registry& r);
}  // namespace merge
