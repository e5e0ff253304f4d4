// The tween components and the colour finders they use for colour and fade tweens.
#include "platform/tween/tween_components.h"

namespace engine {
namespace {
// The list is a function-local static, built on the first call, so another file can register a
// finder during static initialization whatever the order. It belongs to the process, not to a
// Context.
std::vector<ColorFinder>& Finders() {
    static std::vector<ColorFinder> finders;
    return finders;
}
}  // namespace

void AddTweenColorFinder(ColorFinder finder) {
    if (finder) Finders().push_back(std::move(finder));
}

ColorBinding FindTweenColor(GameObject* go) {
    if (!go) return {};
    // Finders are asked in the order they were added. A binding missing its target, getter or
    // setter counts as no answer, so callers may test the target alone.
    for (auto& f : Finders())
        if (ColorBinding b = f(go); b.target && b.get && b.set) return b;
    return {};
}

Tween DOFade(const ColorBinding& b, float endAlpha, float duration) {
    if (!b.target || !b.get || !b.set) return {};
    // Copied because b is a reference and may die before the tween, as the local in
    // DOTweenAnimation::Build does.
    auto get = b.get;
    auto set = b.set;
    // The setter reads the colour afresh at each step and replaces just the alpha, so red, green
    // and blue changed meanwhile are kept.
    return DOFloat(
        b.target, [get] { return get().a; }, [get, set](float a) { set(get().WithAlpha(a)); }, endAlpha, duration);
}

void TweenComponent::Start() { Create(); }

void TweenComponent::Create() {
    // The old tween goes first, or two would drive the same value. It stops where it is, and the
    // new one starts from there.
    tween.Kill();
    tween = Build();
    if (!tween) return;
    // These settings are copied now, so later field changes wait for the next Create. The
    // callbacks instead look up their event when they fire, so an event assigned later still runs.
    // They hold this, which is why OnDestroy kills the tween.
    tween.SetDelay(delay)
        .SetEase(easeType)
        .SetLoops(loops, loopType)
        .SetUpdate(isIndependentUpdate)
        .SetSpeedBased(isSpeedBased)
        .SetAutoKill(autoKill)
        .OnStart([this] { if (onStart) onStart(); })
        .OnComplete([this] { if (onComplete) onComplete(); })
        .OnStepComplete([this] { if (onStepComplete) onStepComplete(); });
    if (!id.empty()) tween.SetId(id);
    if (!autoPlay) tween.Pause();
}

// A completed tween with autoKill off is still active, so it is not rebuilt here. After Create,
// Play is still needed because autoPlay off leaves the new tween paused.
void TweenComponent::DOPlay() {
    if (!tween.IsActive()) {
        Create();
        if (!tween) return;
    }
    tween.Play();
}
void TweenComponent::DOPause() { tween.Pause(); }
// An active tween goes back to the start value it already read, while a rebuilt one reads the
// object as it stands now.
void TweenComponent::DORestart() {
    if (!tween.IsActive()) Create();
    tween.Restart();
}
void TweenComponent::DOComplete() { tween.Complete(); }
void TweenComponent::DOKill() { tween.Kill(); }

Tween DOTweenAnimation::Build() {
    Transform* t = transform();
    Tween made;
    switch (animationType) {
        case AnimationType::Move: made = DOMove(t, endValueV3, duration); break;
        case AnimationType::LocalMove: made = DOLocalMove(t, endValueV3, duration); break;
        case AnimationType::Rotate: made = DORotate(t, endValueV3, duration); break;
        case AnimationType::LocalRotate: made = DOLocalRotate(t, endValueV3, duration); break;
        case AnimationType::Scale:
            made = DOScale(t, useFloatScale ? Vector3{endValueFloat, endValueFloat, endValueFloat} : endValueV3,
                           duration);
            break;
        case AnimationType::Color:
        case AnimationType::Fade: {
            ColorBinding b = FindTweenColor(gameObject());
            // Testing the target is enough, since FindTweenColor returns either a full binding or
            // an empty one.
            if (!b.target) {
                Debug::LogWarning(Str("DOTweenAnimation on ", name(), ": no sprite, image or text to colour"));
                return {};
            }
            if (animationType == AnimationType::Color) {
                made = DOValue(b.target, b.get, b.set, endValueColor, duration);
            } else {
                made = DOFade(b, endValueFloat, duration);
            }
            break;
        }
        case AnimationType::PunchPosition:
            return DOPunchPosition(t, endValueV3, duration, vibrato, elasticity);
        case AnimationType::PunchRotation:
            return DOPunchRotation(t, endValueV3, duration, vibrato, elasticity);
        case AnimationType::PunchScale: return DOPunchScale(t, endValueV3, duration, vibrato, elasticity);
        case AnimationType::ShakePosition:
            // Shakes take the duration before the strength, the reverse of the punches above.
            return DOShakePosition(t, duration, endValueV3, vibrato, randomness, false, fadeOut);
        case AnimationType::ShakeRotation:
            return DOShakeRotation(t, duration, endValueV3, vibrato, randomness, fadeOut);
        case AnimationType::ShakeScale: return DOShakeScale(t, duration, endValueV3, vibrato, randomness, fadeOut);
    }
    // Relative and from apply to the value tweens only; punches and shakes always swing about the start.
    made.SetRelative(isRelative);
    // From moves the object at once, before Create sets the delay, so the delay is spent at the
    // given value. The flag is passed again because From defaults to absolute.
    if (isFrom) made.From(isRelative);
    return made;
}

Tween DOTweenPath::Build() {
    if (wps.empty()) {
        Debug::LogWarning(Str("DOTweenPath on ", name(), ": no waypoints"));
        return {};
    }
    Tween made = isLocal ? DOLocalPath(transform(), wps, duration, pathType)
                         : DOPath(transform(), wps, duration, pathType);
    return made.SetRelative(isRelative);
}

}  // namespace engine
