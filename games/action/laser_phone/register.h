// Registers the laser-at-the-phone template "gameLevels/IphoneBlastGameController".
#pragma once
#include "platform/core/context.h"

namespace laser_phone {
void register_templates(engine::Registry& r);
}  // namespace laser_phone
