// Eases: pure functions of t in 0..1 that shape a tween's progress.
#pragma once
#include <functional>

namespace engine {

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce, Flash,
};

// A custom curve: any function of t in 0..1 (0 at the start, 1 at the end).
using EaseCurve = std::function<float(float)>;

constexpr float kDefaultOvershoot = 1.70158f;

// t is clamped to 0..1; overshoot shapes the back eases (how far they go past the ends).
float Evaluate(Ease ease, float t);
float Evaluate(Ease ease, float t, float overshoot);

}  // namespace engine
