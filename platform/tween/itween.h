// The older hash-driven tween helpers, a thin adapter over the same tweens.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/tween/shortcuts.h"

namespace engine {

class iTween {
public:
    enum class EaseType {
        easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic,
        easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint,
        easeInSine, easeOutSine, easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo,
        easeInCirc, easeOutCirc, easeInOutCirc, linear, spring, easeInBounce, easeOutBounce, easeInOutBounce,
        easeInBack, easeOutBack, easeInOutBack, easeInElastic, easeOutElastic, easeInOutElastic, punch,
    };
    enum class LoopType { none, loop, pingPong };

    using Value = std::variant<bool, int, float, double, std::string, Vector3, Transform*, GameObject*, EaseType,
                               LoopType, std::function<void()>>;
    // Keys: "position" / "scale" / "rotation" (a vector or a transform) or "x", "y", "z"; "time" (1 s),
    // "delay", "easetype" (name or EaseType; easeOutExpo), "looptype" (none, loop, pingPong), "islocal",
    // "onstart", "oncomplete" (a function, or a handler name sent to "oncompletetarget" or the object).
    using Hash = std::map<std::string, Value>;

    // Each returns the tween made (empty when the object is missing).
    static Tween MoveTo(GameObject* go, const Hash& args);
    static Tween MoveFrom(GameObject* go, const Hash& args);
    static Tween ScaleTo(GameObject* go, const Hash& args);
    static Tween ScaleFrom(GameObject* go, const Hash& args);
    static Tween RotateTo(GameObject* go, const Hash& args);
    static Tween RotateFrom(GameObject* go, const Hash& args);
    static void Stop(GameObject* go);  // the object's transform tweens

    static Ease ToEase(EaseType e);
};

using Hash = iTween::Hash;

}  // namespace engine
