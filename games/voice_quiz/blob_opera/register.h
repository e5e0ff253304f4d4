// Registers the blob opera's template "gameLevels/BlobOperaGameController".
#pragma once
#include "platform/core/context.h"

namespace blob_opera {
void register_templates(engine::Registry& r);
}  // namespace blob_opera
