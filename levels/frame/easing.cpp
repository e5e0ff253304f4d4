// The thirteen easing formulas.
#include "levels/frame/easing.h"

namespace levels {

// Computes easing curves that run from 0 at t = 0 to 1 at t = 1. The in forms raise t to a power,
// the out forms mirror that by way of t - 1, and the in-out forms switch from one to the other at
// 0.5. MatchedLerpType picks the formula by kind.
float EasyType::Liner(float t) { return t; }
float EasyType::EaseInQuad(float t) { return t * t; }
float EasyType::EaseOutQuad(float t) { return (2 - t) * t; }
// The halves meet at 0.5: 2 * 0.25 = 0.5 and (4 - 1) * 0.5 - 1 = 0.5.
float EasyType::EaseInOutQuad(float t) { return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1; }
float EasyType::EaseInCubic(float t) { return t * t * t; }
float EasyType::EaseOutCubic(float t) {
    float u = t - 1;
    return u * u * u + 1;
}
float EasyType::EaseInOutCubic(float t) {
    float u = t - 1;
    return t < 0.5f ? 4 * t * t * t : 4 * u * u * u + 1;
}
float EasyType::EaseInQuart(float t) { return t * t * t * t; }
float EasyType::EaseOutQuart(float t) {
    float u = t - 1;
    // Below t = 1 u is negative but its fourth power is not, so it is subtracted here, where the
    // odd powers are added.
    return 1 - u * u * u * u;
}
float EasyType::EaseInOutQuart(float t) {
    float u = t - 1;
    return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
}
float EasyType::EaseInQuint(float t) { return t * t * t * t * t; }
float EasyType::EaseOutQuint(float t) {
    float u = t - 1;
    return u * u * u * u * u + 1;
}
float EasyType::EaseInOutQuint(float t) {
    float u = t - 1;
    return t < 0.5f ? 16 * t * t * t * t * t : 16 * u * u * u * u * u + 1;
}

float EasyType::MatchedLerpType(LerpType k, float t) {
    switch (k) {
        case LerpType::EaseInQuad: return EaseInQuad(t);
        case LerpType::EaseOutQuad: return EaseOutQuad(t);
        case LerpType::EaseInOutQuad: return EaseInOutQuad(t);
        case LerpType::EaseInCubic: return EaseInCubic(t);
        case LerpType::EaseOutCubic: return EaseOutCubic(t);
        case LerpType::EaseInOutCubic: return EaseInOutCubic(t);
        case LerpType::EaseInQuart: return EaseInQuart(t);
        case LerpType::EaseOutQuart: return EaseOutQuart(t);
        case LerpType::EaseInOutQuart: return EaseInOutQuart(t);
        case LerpType::EaseInQuint: return EaseInQuint(t);
        case LerpType::EaseOutQuint: return EaseOutQuint(t);
        case LerpType::EaseInOutQuint: return EaseInOutQuint(t);
        // Liner lands here too, having no case of its own.
        default: return t;
    }
}

}  // namespace levels
