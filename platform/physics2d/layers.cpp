// Layer name table.
#include "platform/physics2d/layers.h"

#include <array>

#include "platform/core/log.h"

namespace engine {
namespace {
// Holds one table of 32 layer names for the whole program and turns names into layer numbers and
// bit masks. Lookups, renames and mask building share this table, which gets its built-in names on
// first use; a slot without a name holds an empty string.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots are empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return Names()[layer];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) {
        Debug::LogError("LayerMask: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    Names()[layer] = name;
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

// "Water" and "UI" give 1 << 4 | 1 << 5 = 48.
int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        if (l < 0) Debug::LogWarning("LayerMask: no layer named \"" + n + "\"");
        else mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
