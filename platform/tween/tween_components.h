// Tween components set up on template objects: a tween animation and an editor-made path.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/tween/shortcuts.h"

namespace engine {

// How a colour tween reaches a picture it does not know: the drawing and widget libraries register finders
// that return the colour of an object's sprite, image or text (target null when the object has none).
struct ColorBinding {
    Object* target = nullptr;
    std::function<Color()> get;
    std::function<void(Color)> set;
};
using ColorFinder = std::function<ColorBinding(GameObject*)>;
void AddTweenColorFinder(ColorFinder finder);
ColorBinding FindTweenColor(GameObject* go);  // the first finder that answers
// Fades the bound colour's alpha to endAlpha; an empty handle when nothing is bound.
Tween DOFade(const ColorBinding& b, float endAlpha, float duration);

// Shared by the tween components: the tween is made at Start (once the template has set the fields) and
// plays then unless autoPlay is off; the game plays, pauses, restarts and kills it.
class TweenComponent : public Behaviour {
public:
    float duration = 1;
    float delay = 0;
    Ease easeType = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isSpeedBased = false;
    bool isIndependentUpdate = false;
    bool autoPlay = true;
    bool autoKill = true;
    std::string id;
    std::function<void()> onStart, onComplete, onStepComplete;  // events set on the object
    Tween tween;

    void Start() override;
    void OnDestroy() override { tween.Kill(); }

    void DOPlay();     // makes the tween again when it has been killed
    void DOPause();
    void DORestart();  // from the start, delay included; makes the tween again when it has been killed
    void DOComplete();
    void DOKill();

protected:
    virtual Tween Build() = 0;  // an empty handle when there is nothing to animate
    void Create();
};

class DOTweenAnimation : public TweenComponent {
public:
    enum class AnimationType {
        Move, LocalMove, Rotate, LocalRotate, Scale, Color, Fade,
        PunchPosition, PunchRotation, PunchScale, ShakePosition, ShakeRotation, ShakeScale,
    };
    AnimationType animationType = AnimationType::Move;
    Vector3 endValueV3{};     // move, rotate (degrees), scale, punch amount, shake strength
    float endValueFloat = 0;  // fade alpha; also a uniform scale when useFloatScale is set
    bool useFloatScale = false;
    Color endValueColor{};
    bool isRelative = false;
    bool isFrom = false;
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    bool fadeOut = true;

protected:
    Tween Build() override;
};

// A path made on the template: waypoints in world space (local with isLocal), started from where the
// object stands; plays, pauses and restarts like the animation component.
class DOTweenPath : public TweenComponent {
public:
    std::vector<Vector3> wps;
    PathType pathType = PathType::Linear;
    bool isLocal = false;
    bool isRelative = false;

protected:
    Tween Build() override;
};

}  // namespace engine
