// The tween engine: stepping, loops, sequences' timelines, kills and the handle's calls.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace detail {

// Frame times are floats; a tween this close to its end is at its end, so 60 steps of 1/60 s finish 1 s.
constexpr double kEndSlack = 1e-5;

// Makes a tween's shared state and registers it with the system, which holds the owning pointer;
// handles only lock a weak one. A negative duration becomes 0. The target's alive flag is taken
// along with the raw pointer, so that later steps can tell when the object is gone.
std::shared_ptr<TweenCore> NewCore(float duration, std::unique_ptr<TweenPlugin> plugin, Object* target) {
    auto c = std::make_shared<TweenCore>();
    c->duration = std::max(0.f, duration);
    c->plugin = std::move(plugin);
    if (target) {
        c->target = target;
        c->alive = target->aliveFlag();
    }
    TweenSystem::Get().Add(c);
    return c;
}

// The returned handle has no core, so chained setters on it do nothing and the caller needs no
// check of its own.
Tween MissingTarget(const char* call) {
    Debug::LogWarning(Str(call, ": the target is missing, no tween made"));
    return Tween();
}

namespace {

// Runs a user callback inside the engine's guard, so a throw is logged and the tween goes on.
void Call(TweenCore& c, const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    auto copy = fn;  // the callback may replace itself
    if (Context* ctx = Context::current()) {
        // A target that is already gone is passed as null, so the guard never gets a dangling
        // pointer.
        const Object* who = (c.target && !c.targetGone()) ? c.target : nullptr;
        ctx->Guard(who, what, copy);
    } else {
        copy();
    }
}

struct LoopPoint {
    int loop;
    double local;  // time within the loop, 0..duration
};

// Turns a position over all loops into a loop index and a time within that loop. With duration 2
// and 3 loops, position 5 is loop 2 at time 1. The very end, 6, stays in loop 2 at time 2 instead
// of becoming loop 3 at time 0, so a finished tween rests on its end value. Without a duration the
// answer is the last loop.
LoopPoint Split(const TweenCore& c, double pos) {
    if (c.duration <= 0) return {std::max(c.loops, 1) - 1, 0};
    if (!c.infinite() && pos >= c.fullDuration()) return {c.loops - 1, c.duration};
    int loop = (int)std::floor(pos / c.duration);
    return {loop, pos - (double)loop * c.duration};
}

// Time along the tween's own timeline: yoyo loops run it backwards.
double TimelineOf(const TweenCore& c, LoopPoint p) {
    if (c.duration <= 0) return 0;
    // Odd loops count from the end: with duration 2, position 2.5 is loop 1 at 0.5, which maps to
    // 1.5.
    return (c.loopType == LoopType::Yoyo && p.loop % 2 == 1) ? c.duration - p.local : p.local;
}

float Shape(const TweenCore& c, float f) { return c.curve ? c.curve(f) : Evaluate(c.ease, f, c.overshoot); }

float EasedFraction(const TweenCore& c, LoopPoint p) {
    // A tween of zero length has a fraction of 1, so it goes straight to its end value.
    float f = c.duration > 0 ? (float)(TimelineOf(c, p) / c.duration) : 1.f;
    return Shape(c, f);
}

// Runs once, at the first step after the delay or when the tween is first rendered or completed,
// not when it is created. The flag is set before OnStart is called, so From and SetSpeedBased no
// longer have an effect from inside that callback.
void Setup(TweenCore& c) {
    c.setupDone = true;
    if (c.plugin && !c.isFrom) c.plugin->Setup(c.relative);
    if (c.speedBased && c.plugin) {
        // Until now the duration field has held a speed. A distance of 10 at speed 5 becomes a
        // duration of 2; a speed of zero or less gives 0, so the tween ends at once.
        float speed = c.duration;
        c.duration = speed > 0 ? c.plugin->Distance() / speed : 0;
    }
    Call(c, c.onStart, "tween OnStart");
}

void MoveTimeline(TweenCore& seq, double to);

}  // namespace
}  // namespace detail

using detail::TweenCore;

// Moves a tween to an absolute position; Step, CompleteNow and a parent's MoveTimeline all come
// through here. The value is applied first, then OnStepComplete, OnUpdate and finally the
// completion calls are made. User callbacks may kill the tween, so killed is tested again after
// them.
void TweenSystem::Render(TweenCore& c, double newPos) {
    using namespace detail;
    if (c.killed) return;
    if (c.targetGone()) {
        c.killed = true;  // its object is gone: stop without a word
        return;
    }
    if (!c.setupDone) {
        Setup(c);
        if (c.killed) return;
    }
    double full = c.fullDuration();
    newPos = std::clamp(newPos, 0.0, full);
    LoopPoint prev = Split(c, c.position);
    c.position = newPos;
    LoopPoint now = Split(c, newPos);
    // One long frame can cross several loop ends, and each is owed its OnStepComplete. Moving
    // backwards gives a negative difference, which counts as none.
    int stepsDone = std::max(0, now.loop - prev.loop);

    if (c.isSequence) {
        if (now.loop > prev.loop) {
            // Every crossed loop is played to its own end before the next begins. Jumping straight
            // to the new position would skip children and callbacks in the rest of the old loop.
            for (int l = prev.loop; l < now.loop; ++l) {
                bool backward = c.loopType == LoopType::Yoyo && l % 2 == 1;
                // An odd yoyo loop runs backwards, so its end is time 0.
                MoveTimeline(c, backward ? 0 : c.duration);
                if (c.loopType != LoopType::Yoyo) {
                    // Children are rewound last to first. If two of them drive the same property,
                    // the earlier one writes last and its start value is the one that stays. With
                    // timeline back at 0, the next MoveTimeline plays forwards.
                    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it)
                        if (it->tween->setupDone) Rewind(*it->tween);
                    c.timeline = 0;
                }
                Call(c, c.onStepComplete, "tween OnStepComplete");
                if (c.killed) return;
            }
            // The loop above has already made these calls.
            stepsDone = 0;
        }
        double tl = TimelineOf(c, now);
        // An ease on a sequence bends the time of the whole timeline, on top of each child's own
        // ease.
        if (c.duration > 0 && (c.ease != Ease::Linear || c.curve)) tl = Shape(c, (float)(tl / c.duration)) * c.duration;
        MoveTimeline(c, tl);
        if (c.killed) return;
    } else if (c.plugin) {
        // Only incremental loops tell the plugin which loop this is; the other types pass 0.
        c.plugin->Apply(EasedFraction(c, now), c.loopType == LoopType::Incremental ? now.loop : 0);
    }
    for (int i = 0; i < stepsDone && !c.killed; ++i) Call(c, c.onStepComplete, "tween OnStepComplete");
    if (c.killed) return;
    Call(c, c.onUpdate, "tween OnUpdate");
    // Split keeps the end position inside the last loop, so stepsDone leaves that loop out and its
    // OnStepComplete is called below. Three loops played to the end give two calls from the steps
    // and the third here.
    bool reached = !c.infinite() && newPos >= full;
    if (reached && !c.complete) {
        c.complete = true;
        Call(c, c.onStepComplete, "tween OnStepComplete");
        Call(c, c.onComplete, "tween OnComplete");
    } else if (!reached) {
        // Moving back from the end clears the flag, so a child in a yoyo sequence can complete
        // again on a later pass.
        c.complete = false;
    }
}

namespace detail {
namespace {
// Brings the children in line with a new sequence time, first to last when going forwards and last
// to first when going backwards. The loops use indices and hold a shared pointer to the child,
// because a callback may add children and so reallocate the vector.
void MoveTimeline(TweenCore& seq, double to) {
    double from = seq.timeline;
    seq.timeline = to;
    if (to >= from) {
        for (size_t i = 0; i < seq.children.size(); ++i) {
            double at = seq.children[i].at;
            auto child = seq.children[i].tween;
            if (child->killed || to < at) continue;
            double full = child->fullDuration();
            double pos = std::min(to - at, full);
            // A child already at this position is left alone, so a finished one doesn't repeat its
            // callbacks. The exception is a child at its end that isn't marked complete: a
            // zero-length callback step has pos = full = 0 and must still be rendered to fire.
            if (child->setupDone && child->position == pos && (child->complete || pos < full)) continue;
            TweenSystem::Render(*child, pos);
            if (seq.killed) return;
        }
    } else {
        for (size_t i = seq.children.size(); i-- > 0;) {
            double at = seq.children[i].at;
            auto child = seq.children[i].tween;
            // Going back only concerns children that have run; one that starts after the old time
            // has nothing to undo.
            if (child->killed || !child->setupDone || from < at) continue;
            double full = child->fullDuration();
            if (full <= 0) {
                if (to < at) child->complete = false;  // a callback fires again on the next pass forwards
                continue;
            }
            // Before the child's start this clamps to 0, which puts its start value back. For a
            // child at 2, moving to 1.5 gives -0.5 and so 0.
            double pos = std::clamp(to - at, 0.0, full);
            if (child->position != pos) TweenSystem::Render(*child, pos);
            if (seq.killed) return;
        }
    }
}
}  // namespace
}  // namespace detail

// Puts the start value back through the plugin directly instead of Render, so no user callback
// runs. Setup is not undone: the next pass uses the values already recorded and doesn't call
// OnStart again. Children go in reverse order for the same reason as in Render.
void TweenSystem::Rewind(TweenCore& c) {
    if (c.isSequence) {
        for (auto it = c.children.rbegin(); it != c.children.rend(); ++it)
            if (it->tween->setupDone && !it->tween->killed) Rewind(*it->tween);
        c.timeline = 0;
    } else if (c.plugin && c.setupDone && !c.targetGone()) {
        c.plugin->Apply(detail::Shape(c, 0.f), 0);
    }
    c.position = 0;
    c.complete = false;
}

void TweenSystem::Step(TweenCore& c, double dt) {
    if (c.killed || !c.playing || c.complete) return;
    if (c.targetGone()) {
        c.killed = true;
        return;
    }
    if (c.delayElapsed < c.delay) {
        c.delayElapsed += dt;
        if (c.delayElapsed < c.delay - detail::kEndSlack) return;
        // Time left over from the delay goes into the tween. With a delay of 0.5, 0.4 already
        // waited and a frame of 0.2, the tween moves by 0.1. The max covers a delay that ended
        // slightly early through the slack.
        dt = std::max(0.0, c.delayElapsed - c.delay);
        c.delayElapsed = c.delay;
    }
    if (!c.setupDone) {
        detail::Setup(c);  // before the end test: a speed-based tween learns its duration here
        if (c.killed) return;
    }
    double pos = c.position + dt;
    double full = c.fullDuration();
    if (pos > full - detail::kEndSlack) pos = full;
    Render(c, pos);
    // Completion kills the tween unless SetAutoKill(false) was used, which is what keeps it
    // available for Restart.
    if (c.complete && c.autoKill) KillNow(c, false);
}

// Skips what is left of the delay and jumps to the end, running setup first if needed so that a
// speed-based tween knows its duration.
void TweenSystem::CompleteNow(TweenCore& c) {
    if (c.killed || c.complete) return;
    c.delayElapsed = c.delay;
    if (!c.setupDone) {
        detail::Setup(c);
        if (c.killed) return;
    }
    // An endless tween needs a last loop to have an end. With duration 1 and position 2.3 the loop
    // index is 2, so loops becomes 3 and the end lies at 3.
    if (c.infinite()) c.loops = detail::Split(c, c.position).loop + 1;  // finish the loop under way
    Render(c, c.fullDuration());
    if (c.complete && c.autoKill && !c.parent) KillNow(c, false);
}

void TweenSystem::KillNow(TweenCore& c, bool complete) {
    if (c.killed) return;
    if (complete) CompleteNow(c);
    // Completing may already have killed the tween, through auto-kill or a callback; a second pass
    // would call OnKill twice.
    if (c.killed) return;
    // Set before OnKill is called, so a callback that kills the same tween again returns at once.
    // The children are only marked; their own OnKill isn't called.
    c.killed = true;
    for (auto& ch : c.children) ch.tween->killed = true;
    if (!c.targetGone()) detail::Call(c, c.onKill, "tween OnKill");
}

// ---- the system ----

void TweenSystem::Add(std::shared_ptr<TweenCore> c) { (stepping_ ? added_ : tweens_).push_back(std::move(c)); }

void TweenSystem::Tweens() {
    const TimeState& time = Context::get().time();
    double dt = time.deltaTime, udt = time.unscaledDeltaTime;
    // While this is set, Add puts new tweens in added_, so tweens_ doesn't grow under the loop. A
    // tween made by a callback therefore takes its first step on the next frame.
    stepping_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // The copy keeps the core alive for the whole step, whatever its callbacks do.
        std::shared_ptr<TweenCore> c = tweens_[i];
        // A nested tween is moved by its sequence; stepping it here as well would advance it
        // twice.
        if (c->killed || c->parent) continue;
        bool ok = Context::get().Guard(nullptr, "tween step", [&] { Step(*c, c->unscaled ? udt : dt); });
        if (!ok) c->killed = true;  // a getter or setter that throws would throw every frame
    }
    stepping_ = false;
    // Nested tweens leave this list too: their sequence's children hold them from then on.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->parent; });
    for (auto& c : added_) tweens_.push_back(std::move(c));
    added_.clear();
}

// Runs f on each live top-level tween, including those added during the current step, and returns
// how many times f answered true.
template <typename F>
int TweenSystem::ForTop(F&& f) {
    // Copies: a kill's callbacks may add or kill tweens.
    int n = 0;
    for (auto list : {tweens_, added_})
        for (auto& c : list)
            if (!c->killed && !c->parent && f(*c)) ++n;
    return n;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    // Tweens without a target store null, so a null argument would otherwise match all of them.
    if (!target) return 0;
    return ForTop([&](TweenCore& c) {
        if (c.target != target) return false;
        KillNow(c, complete);
        return true;
    });
}
int TweenSystem::Kill(const std::string& id, bool complete) {
    return ForTop([&](TweenCore& c) {
        if (c.id != id) return false;
        KillNow(c, complete);
        return true;
    });
}
int TweenSystem::KillAll(bool complete) {
    return ForTop([&](TweenCore& c) {
        KillNow(c, complete);
        return true;
    });
}
// Counts only the tweens that were playing until now; Play counts the paused ones in the same way.
int TweenSystem::Pause(const Object* target) {
    return ForTop([&](TweenCore& c) {
        if (c.target != target || !c.playing) return false;
        c.playing = false;
        return true;
    });
}
int TweenSystem::Play(const Object* target) {
    return ForTop([&](TweenCore& c) {
        if (c.target != target || c.playing) return false;
        c.playing = true;
        return true;
    });
}
int TweenSystem::PauseAll() {
    return ForTop([&](TweenCore& c) {
        bool was = c.playing;
        c.playing = false;
        return was;
    });
}
int TweenSystem::PlayAll() {
    return ForTop([&](TweenCore& c) {
        bool was = c.playing;
        c.playing = true;
        return !was;
    });
}
// Paused tweens count, and so do finished ones kept by SetAutoKill(false): only a kill or a lost
// target ends this.
bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    for (auto* list : {&tweens_, &added_})
        for (auto& c : *list)
            if (!c->killed && !c->parent && c->target == target && !c->targetGone()) return true;
    return false;
}
int TweenSystem::activeCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& c : *list) n += (!c->killed && !c->parent);
    return n;
}

// Starts with no length and grows as Add puts children in. The ease is set to Linear so that the
// timeline runs at plain time unless SetEase is called.
Sequence DOTween::Sequence() {
    auto c = detail::NewCore(0, nullptr, nullptr);
    c->isSequence = true;
    c->ease = Ease::Linear;
    return engine::Sequence(c);
}

// ---- the handle ----

#define WITH_CORE(...)         \
    if (auto c = core_.lock()) { \
        __VA_ARGS__;           \
    }                          \
    return *this

// Shape prefers a custom curve over the named ease, so the curve has to be cleared for the new
// ease to show.
Tween& Tween::SetEase(Ease e) { WITH_CORE(c->ease = e; c->curve = nullptr); }
Tween& Tween::SetEase(Ease e, float overshoot) { WITH_CORE(c->ease = e; c->overshoot = overshoot; c->curve = nullptr); }
Tween& Tween::SetEase(EaseCurve curve) { WITH_CORE(c->curve = std::move(curve)); }
Tween& Tween::SetDelay(float s) { WITH_CORE(c->delay = std::max(0.f, s)); }
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1, and 0 becomes 1. Endless loops of zero
    // length can't advance, so they become a single loop. Speed-based tweens and sequences are let
    // through because their length may not be known yet.
    WITH_CORE(c->loops = loops < 0 ? -1 : std::max(1, loops); c->loopType = type;
              if (c->duration <= 0 && !c->speedBased && !c->isSequence && c->loops < 0) c->loops = 1);
}
Tween& Tween::SetRelative(bool r) { WITH_CORE(c->relative = r); }
Tween& Tween::SetUpdate(bool unscaled) { WITH_CORE(c->unscaled = unscaled); }
// Setup has already turned the speed into a duration by then, so a later change is ignored.
Tween& Tween::SetSpeedBased(bool s) { WITH_CORE(if (!c->setupDone) c->speedBased = s); }
Tween& Tween::SetAutoKill(bool a) { WITH_CORE(c->autoKill = a); }
Tween& Tween::SetId(const std::string& id) { WITH_CORE(c->id = id); }
Tween& Tween::SetTarget(Object* t) {
    // The alive flag changes together with the pointer; otherwise the tween would go on watching
    // the former target.
    WITH_CORE(c->target = t; if (t) c->alive = t->aliveFlag(); else c->alive.reset());
}
Tween& Tween::From(bool relative) {
    // Works once, and only before setup. SetupFrom runs right here rather than at the first step,
    // and isFrom then stops Setup from preparing the plugin a second time.
    WITH_CORE(if (c->plugin && !c->setupDone && !c->isFrom && !c->targetGone()) {
        c->isFrom = true;
        c->plugin->SetupFrom(relative);
    });
}
Tween& Tween::OnStart(std::function<void()> fn) { WITH_CORE(c->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { WITH_CORE(c->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { WITH_CORE(c->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { WITH_CORE(c->onKill = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { WITH_CORE(c->onStepComplete = std::move(fn)); }
#undef WITH_CORE

void Tween::Kill(bool complete) {
    // A nested tween belongs to its sequence's timeline, so killing it through its own handle does
    // nothing.
    if (auto c = core_.lock(); c && !c->parent) TweenSystem::KillNow(*c, complete);
}
void Tween::Pause() {
    if (auto c = core_.lock()) c->playing = false;
}
void Tween::Play() {
    if (auto c = core_.lock()) c->playing = true;
}
void Tween::Restart() {
    auto c = core_.lock();
    // A killed tween can't be brought back, so Restart after completion needs SetAutoKill(false).
    if (!c || c->killed || c->parent) return;
    TweenSystem::Rewind(*c);
    // The delay is waited out again.
    c->delayElapsed = 0;
    c->playing = true;
}
void Tween::Complete() {
    if (auto c = core_.lock(); c && !c->parent) TweenSystem::CompleteNow(*c);
}
bool Tween::IsActive() const {
    auto c = core_.lock();
    return c && !c->killed && !c->targetGone();
}
bool Tween::IsPlaying() const {
    auto c = core_.lock();
    return IsActive() && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
    auto c = core_.lock();
    return c && c->complete;
}
float Tween::Elapsed(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    return (float)(includeLoops ? c->position : detail::Split(*c, c->position).local);
}
float Tween::Duration(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    return includeLoops ? (float)c->fullDuration() : c->duration;
}
int Tween::CompletedLoops() const {
    auto c = core_.lock();
    if (!c) return 0;
    // A finished tween reports its full loop count directly, which also gives zero-length tweens
    // the right answer.
    if (c->complete) return c->loops;
    return c->duration > 0 ? (int)std::floor(c->position / c->duration) : 0;
}
Object* Tween::target() const {
    auto c = core_.lock();
    return (c && !c->targetGone()) ? c->target : nullptr;
}
WaitAwaiter Tween::WaitForCompletion() const {
    // A weak pointer, so that waiting doesn't keep the tween alive. The wait also ends when the
    // tween is killed or its target is gone, so the waiting code can't take its end as proof of
    // completion.
    std::weak_ptr<TweenCore> w = core_;
    return WaitUntil([w] {
        auto c = w.lock();
        return !c || c->killed || c->complete || c->targetGone();
    });
}

// ---- sequences ----

void Sequence::Add(double at, std::shared_ptr<TweenCore> ch) {
    // Places a child on the timeline and takes over its timing. Children that are missing, killed,
    // started or already nested are skipped with a warning, and the sequence stays as it was.
    auto s = core_.lock();
    if (!s || s->killed) return;
    if (!ch || ch->killed) {
        Debug::LogWarning("Sequence: the tween to add is missing or already killed; skipped");
        return;
    }
    if (ch->parent || ch == s || ch->setupDone) {
        Debug::LogWarning("Sequence: a tween already running or nested cannot be added; skipped");
        return;
    }
    if (ch->infinite()) ch->loops = 1;  // an endless child would make the sequence endless
    ch->speedBased = false;             // the timeline needs durations now
    // Recorded before the delay is added, so a later Join lines up with where this child was
    // placed, not with where it begins to move.
    s->lastStart = at;
    // The delay becomes part of the start time, since MoveTimeline doesn't look at it: placed at 2
    // with a delay of 0.5, the child starts at 2.5.
    at += ch->delay;
    ch->delay = 0;
    ch->parent = s.get();
    s->children.push_back({at, ch});
    // The length only grows, to the latest end. In a sequence of length 3, a one-second child
    // inserted at 1 ends at 2 and changes nothing.
    s->duration = std::max(s->duration, (float)(at + ch->fullDuration()));
}

Sequence& Sequence::Append(Tween t) {
    if (auto s = core_.lock()) Add(s->duration, t.core());
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    if (auto s = core_.lock()) Add(s->lastStart, t.core());
    return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
    Add(std::max(0.f, at), t.core());
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto s = core_.lock()) InsertCallback(s->duration, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    auto s = core_.lock();
    if (!s) return *this;
    // A callback is a zero-length step whose completion is the call.
    auto step = detail::NewCore(0, nullptr, nullptr);
    step->onComplete = std::move(fn);
    Add(std::max(0.f, at), step);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = core_.lock()) {
        // The interval counts as the last item: after 2 seconds of tweens and an interval of 1,
        // Join starts at 2 and Append at 3.
        s->lastStart = s->duration;
        s->duration += std::max(0.f, seconds);
    }
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto s = core_.lock()) {
        float d = std::max(0.f, seconds);
        // Every start time moves by the same amount, so the children keep their spacing; lastStart
        // moves too, so that a following Join still meets the same child.
        for (auto& ch : s->children) ch.at += d;
        s->lastStart += d;
        s->duration += d;
    }
    return *this;
}

}  // namespace engine
