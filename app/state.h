// What a script's state, prefs and events commands print.
#pragma once
#include <string>

#include "platform/core/context.h"

std::string StateJson(engine::Context& ctx, int errors);
std::string PrefsJson();
std::string EventsLines();
