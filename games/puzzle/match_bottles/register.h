// Registers the bottle-matching game's template.
#pragma once
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace match_bottles {
void register_templates(engine::Registry& r);
// The game with the given bottle emoji in both rows; a repeated emoji is an error and is dropped, so every
// hidden bottle can be revealed.
engine::GameObject* BuildMatchBottle(engine::Transform* parent, const std::vector<std::string>& bottles);
// The shipped bottles.
const std::vector<std::string>& DefaultBottles();
}  // namespace match_bottles
