// Layer names and masks, shared by 2D and 3D physics.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/maths.h"

namespace engine {

// A set of layers as bits; converts to and from int like the games expect.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }

    // Bits of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // User layers (8..31, or any unnamed slot) are named by the app at start.
    static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
