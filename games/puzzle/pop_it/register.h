// Registers the pop-it puzzle's template; its three puzzles for the tests.
#pragma once
#include <string>
#include <vector>

#include "platform/core/context.h"

namespace pop_it {
struct PieceDef {
    std::string name;   // the piece and its slot share it
    const char* emoji;
    engine::Vector2 at;  // the slot on the picture
};
struct PuzzleDef {
    const char* picture;
    uint32_t colour;
    int need;  // bubbles to pop
    std::vector<PieceDef> pieces;
};
void register_templates(engine::Registry& r);
const std::vector<PuzzleDef>& Puzzles();
}  // namespace pop_it
