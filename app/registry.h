// The explicit lists of scenes and templates of every layer.
#pragma once
#include <string>
#include <vector>

#include "platform/core/context.h"

void RegisterAll(engine::Registry& r);
// Template names for --list: menu entries in menu order first, then the rest.
std::vector<std::string> ListedNames(const engine::Registry& r);
std::string DefaultDataDir();
