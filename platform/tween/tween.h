// Tweens: the weak tween handle, sequences, the tween system that steps them, and generic value tweens.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/context.h"
#include "platform/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

// What a tween animates: reads its start value once, then applies eased progress.
struct TweenPlugin {
    virtual ~TweenPlugin() = default;
    virtual void Setup(bool relative) = 0;         // read the start value; relative: end = start + end
    virtual void SetupFrom(bool relative) = 0;     // From(): the end is the current value, jump to the given one
    virtual void Apply(float eased, int cycle) = 0;  // cycle: loops done, for incremental loops
    virtual float Distance() const { return 0; }   // for speed-based tweens
};

struct TweenCore {
    // settings
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    EaseCurve curve;
    float overshoot = kDefaultOvershoot;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool relative = false, unscaled = false, speedBased = false, autoKill = true, isFrom = false;
    // target: the tween stops silently once its alive flag goes false
    Object* target = nullptr;
    std::shared_ptr<bool> alive;
    std::string id;
    // callbacks
    std::function<void()> onStart, onUpdate, onComplete, onKill, onStepComplete;
    // state
    bool killed = false, playing = true, setupDone = false, complete = false;
    double delayElapsed = 0;
    double position = 0;  // time into the tween, loops included, delay excluded
    TweenCore* parent = nullptr;
    std::unique_ptr<TweenPlugin> plugin;  // null for sequences and callbacks
    // sequences
    bool isSequence = false;
    struct Child {
        double at;
        std::shared_ptr<TweenCore> tween;
    };
    std::vector<Child> children;
    double lastStart = 0;
    double timeline = 0;  // sequence time its children were last brought to

    bool infinite() const { return loops < 0; }
    double fullDuration() const {
        return infinite() ? std::numeric_limits<double>::infinity() : (double)duration * loops;
    }
    bool targetGone() const { return alive && !*alive; }
};

template <typename T> T LerpValue(T a, T b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <typename T> T AddValue(T a, T b) { return a + b; }
template <typename T> T SubValue(T a, T b) { return a - b; }
inline Color SubValue(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float DistanceOf(float d) { return std::fabs(d); }
inline float DistanceOf(Vector2 d) { return d.magnitude(); }
inline float DistanceOf(Vector3 d) { return d.magnitude(); }
inline float DistanceOf(Color d) { return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a); }

// A value read and written through a getter and a setter.
template <typename T>
struct ValuePlugin : TweenPlugin {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{};
    ValuePlugin(std::function<T()> g, std::function<void(T)> s, T e) : get(std::move(g)), set(std::move(s)), end(e) {}
    void Setup(bool relative) override {
        start = get();
        if (relative) end = AddValue(start, end);
    }
    void SetupFrom(bool relative) override {
        T now = get();
        start = relative ? AddValue(now, end) : end;
        end = now;
        set(start);
    }
    void Apply(float eased, int cycle) override {
        T change = SubValue(end, start);
        T base = start;
        for (int i = 0; i < cycle; ++i) base = AddValue(base, change);
        set(LerpValue(base, AddValue(base, change), eased));
    }
    float Distance() const override { return DistanceOf(SubValue(end, start)); }
};

std::shared_ptr<TweenCore> NewCore(float duration, std::unique_ptr<TweenPlugin> plugin, Object* target);

}  // namespace detail

// A weak handle to a tween: every call is safe after the tween has ended or been killed.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> c) : core_(c) {}

    Tween& SetEase(Ease e);
    Tween& SetEase(Ease e, float overshoot);
    Tween& SetEase(EaseCurve curve);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetRelative(bool relative = true);
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetSpeedBased(bool speedBased = true);  // the duration given is then units per second
    Tween& SetAutoKill(bool autoKill = true);
    Tween& SetId(const std::string& id);
    Tween& SetTarget(Object* target);
    Tween& From(bool relative = false);  // jumps to the given value now and tweens back to the current one
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);

    void Kill(bool complete = false);
    void Pause();
    void Play();
    void Restart();
    void Complete();

    bool IsActive() const;    // not killed (a completed tween with auto-kill off stays active)
    bool IsPlaying() const;   // active, not paused, not complete
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;  // infinity for endless loops
    int CompletedLoops() const;
    Object* target() const;
    explicit operator bool() const { return IsActive(); }

    // For routines: co_await tween.WaitForCompletion() resumes once it completes or is killed.
    WaitAwaiter WaitForCompletion() const;

    std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

protected:
    std::weak_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks; itself a tween (loops, ease, delay, callbacks).
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> c) : Tween(std::move(c)) {}

    Sequence& Append(Tween t);
    Sequence& Join(Tween t);                  // at the start of the last thing added
    Sequence& Insert(float at, Tween t);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);

    // The chaining calls, returning the sequence so more steps can follow.
    Sequence& SetEase(Ease e) { Tween::SetEase(e); return *this; }
    Sequence& SetDelay(float s) { Tween::SetDelay(s); return *this; }
    Sequence& SetLoops(int n, LoopType t = LoopType::Restart) { Tween::SetLoops(n, t); return *this; }
    Sequence& SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return *this; }
    Sequence& SetAutoKill(bool a = true) { Tween::SetAutoKill(a); return *this; }
    Sequence& SetId(const std::string& id) { Tween::SetId(id); return *this; }
    Sequence& SetTarget(Object* t) { Tween::SetTarget(t); return *this; }
    Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }
    Sequence& OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return *this; }

private:
    void Add(double at, std::shared_ptr<detail::TweenCore> child);
};

// Steps every tween in the frame's tween phase, in game time or unscaled time.
class TweenSystem : public System {
public:
    static TweenSystem& Get() { return Context::get().GetSystem<TweenSystem>(); }
    void Tweens() override;

    void Add(std::shared_ptr<detail::TweenCore> c);
    // Kill, pause and play top-level tweens by target, by id or all; each returns how many it touched.
    int Kill(const Object* target, bool complete = false);
    int Kill(const std::string& id, bool complete = false);
    int KillAll(bool complete = false);
    int Pause(const Object* target);
    int Play(const Object* target);
    int PauseAll();
    int PlayAll();
    bool IsTweening(const Object* target) const;
    int activeCount() const;

    // The engine of every tween, also used by the handles.
    static void Step(detail::TweenCore& c, double dt);
    static void Render(detail::TweenCore& c, double position);
    static void Rewind(detail::TweenCore& c);
    static void CompleteNow(detail::TweenCore& c);
    static void KillNow(detail::TweenCore& c, bool complete);

private:
    template <typename F> int ForTop(F&& f);
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::vector<std::shared_ptr<detail::TweenCore>> added_;
    bool stepping_ = false;
};

namespace detail {
Tween MissingTarget(const char* call);  // logs a warning, returns an empty handle
}

// The static front door, named as the games know it.
struct DOTween {
    // A tween of any value of type float, Vector2, Vector3 or Color through a getter and a setter.
    template <typename G, typename S>
    static Tween To(G getter, S setter, std::decay_t<std::invoke_result_t<G>> end, float duration) {
        return Make<std::decay_t<std::invoke_result_t<G>>>(nullptr, std::move(getter), std::move(setter), end,
                                                           duration);
    }
    static engine::Sequence Sequence();
    static int Kill(const Object* target, bool complete = false) { return TweenSystem::Get().Kill(target, complete); }
    static int Kill(const std::string& id, bool complete = false) { return TweenSystem::Get().Kill(id, complete); }
    static int KillAll(bool complete = false) { return TweenSystem::Get().KillAll(complete); }
    static int Pause(const Object* target) { return TweenSystem::Get().Pause(target); }
    static int Play(const Object* target) { return TweenSystem::Get().Play(target); }
    static int PauseAll() { return TweenSystem::Get().PauseAll(); }
    static int PlayAll() { return TweenSystem::Get().PlayAll(); }
    static bool IsTweening(const Object* target) { return TweenSystem::Get().IsTweening(target); }

    template <typename T, typename G, typename S>
    static Tween Make(Object* target, G getter, S setter, T end, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                          std::is_same_v<T, Color>,
                      "tweens take float, Vector2, Vector3 or Color");
        auto plugin = std::make_unique<detail::ValuePlugin<T>>(std::function<T()>(std::move(getter)),
                                                              std::function<void(T)>(std::move(setter)), end);
        return Tween(detail::NewCore(duration, std::move(plugin), target));
    }
};

// A float tween bound to a target's life: stops silently once the target is destroyed.
// The drawing and widget libraries build their colour, alpha and fill tweens on these.
// A missing target makes no tween: the handle is empty and a warning names the call.
template <typename G, typename S>
Tween DOFloat(Ref<Object> target, G getter, S setter, float end, float duration) {
    if (!target) return detail::MissingTarget("DOFloat");
    return DOTween::Make<float>(target.get(), std::move(getter), std::move(setter), end, duration);
}
template <typename G, typename S>
Tween DOValue(Ref<Object> target, G getter, S setter, std::decay_t<std::invoke_result_t<G>> end, float duration) {
    if (!target) return detail::MissingTarget("DOValue");
    return DOTween::Make<std::decay_t<std::invoke_result_t<G>>>(target.get(), std::move(getter), std::move(setter),
                                                                end, duration);
}

}  // namespace engine
