// Layer names and masks, and the axis-aligned box that colliders report; shared by 2D and 3D physics.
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

// Axis-aligned box in world units.
struct Bounds {
    Vector3 center, size;
    Bounds() = default;
    Bounds(Vector3 c, Vector3 s) : center(c), size(s) {}
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
    }
    void Encapsulate(Vector3 p);
    void Encapsulate(const Bounds& b);
};

}  // namespace engine
