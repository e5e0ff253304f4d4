// The widget builders, as the shell and the games name them.
#pragma once
#include "platform/ui/kit.h"

namespace kit = engine::kit;
