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
// The scenes' camera: orthographic, 100 pixels a world unit on the 1080x1920 screen, tagged "MainCamera".
engine::GameObject* MakeMainCamera(engine::Color background);
// Template name and "emoji|title" of each menu tile.
std::vector<std::pair<std::string, std::string>> MenuPictures();
