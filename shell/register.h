// The shell's scenes and templates, and the menu table they use.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/context.h"
#include "shell/state/game_manager.h"

namespace shell {
void register_templates(engine::Registry& r);
}
std::vector<SelLevelData> BuildMenuTable();
// Template name and "emoji|title" of each menu tile.
std::vector<std::pair<std::string, std::string>> MenuPictures();
