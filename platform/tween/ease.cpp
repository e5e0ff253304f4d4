// The ease formulas.
#include "platform/tween/ease.h"

#include <cmath>

namespace engine {
namespace {
// Turns a tween's linear progress into shaped progress with closed formulas, keeping no state. The
// short Evaluate forwards to the long one with the default overshoot, and the long one pins both
// ends to exactly 0 and 1 before it switches on the ease. The three bounce eases share one helper,
// mirrored or halved. Back and elastic eases leave 0..1 on the way, so whoever applies the result
// has to cope with values outside that range.
constexpr float kPiF = 3.14159265358979323846f;

// Four parabolas of the same steepness, each shifted to its own low point. Since n is d squared,
// the first reaches 1 exactly at t = 1/d, and the later ones dip to 0.75, 0.9375 and 0.984375 and
// return to 1 at each joint.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, kDefaultOvershoot); }

float Evaluate(Ease ease, float t, float s) {
    // The pins matter because some formulas miss the ends: InExpo at 0 would give 2^-10, not 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
        case Ease::OutSine: return std::sin(t * kPiF / 2);
        case Ease::InOutSine: return -(std::cos(kPiF * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The in-out eases join two halves that meet at 0.5: here t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        // Dips below 0 before rising: with s = 1.70158, t = 0.5 gives about -0.088.
        case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Both halves are scaled by a half, so s is enlarged first; 1.70158 becomes about
            // 2.595.
            float c = s * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic: {
            const float c4 = 2 * kPiF / 3;
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            // One swing takes 0.3 of t. The 0.75 shift puts the sine at -1 when t is 0, so the
            // curve starts at 0 and first crosses 1 at t = 0.075.
            const float c4 = 2 * kPiF / 3;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            const float c5 = 2 * kPiF / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash: {
            // Three flashes: up, back, up again, so the tween still ends on its end value.
            float phase = t * 3;
            // t is below 1 here, so k is 0, 1 or 2, and the odd one runs backwards: t = 0.4 gives
            // phase 1.2, k = 1 and a result of about 0.8.
            int k = (int)phase;
            float f = phase - k;
            return (k % 2 == 0) ? f : 1 - f;
        }
    }
    // Reached for a value outside the enum, which then behaves as linear.
    return t;
}

}  // namespace engine
