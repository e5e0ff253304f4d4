// Random ranges over a 64-bit Mersenne twister.
#include "platform/core/random.h"

namespace engine {

int RandomSource::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}
float RandomSource::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // 24 bits, mapped onto the closed interval so both ends can come up.
    uint32_t r = (uint32_t)(gen_() >> 40);
    double t = (double)r / (double)((1u << 24) - 1);
    return (float)(lo + (hi - lo) * t);
}
float RandomSource::value() { return Range(0.f, 1.f); }
Vector2 RandomSource::insideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}
Vector3 RandomSource::insideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

}  // namespace engine
