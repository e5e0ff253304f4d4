// The explicit lists of scenes and templates of every layer.
#pragma once
#include <string>
#include <vector>

#include "platform/core/context.h"

void RegisterAll(engine::Registry& r);
// Template names for --list: menu entries in menu order first, then the rest.
std::vector<std::string> ListedNames(const engine::Registry& r);
std::string DefaultDataDir();
// Names of the templates that are whole screens (under "gameLevels/"), in the order of ListedNames.
std::vector<std::string> ScreenNames(const engine::Registry& r);
// Starts an entry directly, as a replay of it: a template outside the menu joins the table at its end.
bool StartEntry(engine::Context& ctx, const std::string& name, std::string& err);
// True once scene 1 shows the selection menu.
bool MenuShowing();
