// Registers the voice runner's templates "gameLevels/AnimalVoice", "gameLevels/BrainrotVoice" and "gameLevels/NumberVoice".
#pragma once
#include "platform/core/context.h"

namespace voice_runner {
void register_templates(engine::Registry& r);
}  // namespace voice_runner
