// The transform shortcuts and the plugins behind rotations, punches, shakes, jumps and paths.
#include "platform/tween/shortcuts.h"
#include "platform/tween/spline.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
using detail::TweenPlugin;

// Makes tweens that drive a transform, and controls them by that transform. Plain moves and scales
// go through Value with a getter and a setter, while rotations, punches, shakes, jumps and paths
// each hand a plugin to Make. A plugin's Setup or SetupFrom reads the transform and fixes the
// start and end, and Apply then writes the value for the eased progress, so a setup must come
// before the first Apply. The plugins hold the transform as a raw pointer, and the same pointer is
// the target by which DOKill, DOPause and DOPlay find the tweens.
Tween Make(Transform* t, float duration, std::unique_ptr<TweenPlugin> p) {
    return Tween(detail::NewCore(duration, std::move(p), t));
}

template <typename T, typename G, typename S>
Tween Value(const char* call, Transform* t, G get, S set, T end, float duration) {
    // Callers build their lambdas around t before it is tested, but none of them runs for a null t
    // because this returns first. The call name tells MissingTarget which shortcut was used.
    if (!t) return detail::MissingTarget(call);
    return DOTween::Make<T>(t, std::move(get), std::move(set), end, duration);
}

// Works on a copy and returns it: (1, 2, 3) with axis 1 and value 9 gives (1, 9, 3). Any axis
// other than 0 or 1 means z.
Vector3 WithAxis(Vector3 v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
}
float Axis(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The setter rereads the whole position and replaces one axis, so an X tween and a Y tween can run
// on the same transform without undoing each other.
Tween MoveAxis(const char* call, Transform* t, int axis, bool local, float end, float duration) {
    return Value<float>(
        call, t,
        [t, axis, local] { return Axis(local ? t->localPosition() : t->position(), axis); },
        [t, axis, local](float v) {
            if (local) t->set_localPosition(WithAxis(t->localPosition(), axis, v));
            else t->set_position(WithAxis(t->position(), axis, v));
        },
        end, duration);
}

// Rereads the scale on each write for the same reason as MoveAxis, leaving the other two axes to
// whoever else changes them.
Tween ScaleAxis(const char* call, Transform* t, int axis, float end, float duration) {
    return Value<float>(
        call, t, [t, axis] { return Axis(t->localScale(), axis); },
        [t, axis](float v) { t->set_localScale(WithAxis(t->localScale(), axis, v)); }, end, duration);
}

// Euler angles, each taking the short way round in Fast mode.
struct EulerPlugin : TweenPlugin {
    Transform* t;
    bool local;
    RotateMode mode;
    Vector3 start, end;
    EulerPlugin(Transform* tr, bool l, RotateMode m, Vector3 e) : t(tr), local(l), mode(m), end(e) {}
    Vector3 Get() const { return local ? t->localEulerAngles() : t->eulerAngles(); }
    void Set(Vector3 e) {
        if (local) t->set_localEulerAngles(e);
        else t->set_eulerAngles(e);
    }
    // Moves end to the equivalent angle nearest to start, axis by axis. From 350 to 10 the
    // difference is 20, so end becomes 370 and the turn is 20 degrees forward, not 340 back. The
    // result may lie outside 0..360, and start must already be set.
    void ShortWay() {
        if (mode != RotateMode::Fast) return;
        end = {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
               start.z + Mathf::DeltaAngle(start.z, end.z)};
    }
    void Setup(bool relative) override {
        start = Get();
        // A relative end is an amount to add and skips the short way, so a relative 720 makes two
        // full turns. This overwrites end, so a second relative Setup would add to the sum, not to
        // the original amount.
        if (relative) end = start + end;
        else ShortWay();
    }
    void SetupFrom(bool relative) override {
        Vector3 now = Get();
        start = relative ? now + end : end;
        end = now;
        // Runs after the swap, because the short way has to be measured from the new start towards
        // the present angles.
        ShortWay();
        // Puts the object at its start at once, without waiting for the first Apply.
        Set(start);
    }
    void Apply(float e, int cycle) override {
        // Each cycle adds one whole change, so repeats can carry on from where the last one ended:
        // from 0 to 90, cycle 2 at e = 0.5 gives 180 + 45 = 225.
        Vector3 change = end - start;
        Set(start + change * (float)cycle + change * e);
    }
    // The length of the change in degrees, taken over the three axes together and after any
    // short-way adjustment.
    float Distance() const override { return (end - start).magnitude(); }
};

struct QuaternionPlugin : TweenPlugin {
    Transform* t;
    bool local;
    std::function<Quaternion()> endAtSetup;  // look-at reads its end when it starts
    Quaternion start, end;
    QuaternionPlugin(Transform* tr, bool l, Quaternion e) : t(tr), local(l), end(e) {}
    Quaternion Get() const { return local ? t->localRotation() : t->rotation(); }
    void Set(Quaternion q) {
        if (local) t->set_localRotation(q);
        else t->set_rotation(q);
    }
    void Setup(bool relative) override {
        start = Get();
        // A deferred end wins over relative, since it already yields a complete rotation. In the
        // relative case end is a further turn, applied in the axes of the start rotation.
        if (endAtSetup) end = endAtSetup();
        else if (relative) end = start * end;
    }
    void SetupFrom(bool relative) override {
        Quaternion now = Get();
        // As in the Euler version, the present rotation becomes the end and the given one the
        // start; now has to be read before Set changes it.
        start = relative ? now * end : end;
        end = now;
        Set(start);
    }
    // The cycle is ignored, so each repeat covers the same arc between start and end.
    void Apply(float e, int) override { Set(Quaternion::Slerp(start, end, e)); }
    float Distance() const override { return Quaternion::Angle(start, end); }
};

// A value that swings about its start: punches and shakes. offset(e) is added to the start.
enum class Channel { LocalPosition, LocalEuler, LocalScale };
struct OffsetPlugin : TweenPlugin {
    Transform* t;
    Channel channel;
    // The resting value, captured at setup; each write is made from it and not from the previous
    // frame.
    Vector3 base;
    std::function<Vector3(float)> offset;
    std::function<void()> prepare;  // shakes draw their offsets when they start
    OffsetPlugin(Transform* tr, Channel c) : t(tr), channel(c) {}
    Vector3 Get() const {
        switch (channel) {
            case Channel::LocalPosition: return t->localPosition();
            case Channel::LocalEuler: return t->localEulerAngles();
            case Channel::LocalScale: return t->localScale();
        }
        // Reached only by a value outside the enum; the three channels return above.
        return {};
    }
    void Set(Vector3 v) {
        switch (channel) {
            case Channel::LocalPosition: t->set_localPosition(v); break;
            case Channel::LocalEuler: t->set_localEulerAngles(v); break;
            case Channel::LocalScale: t->set_localScale(v); break;
        }
    }
    // The relative flag has no effect, because offsets are relative to base by nature. base is
    // read before prepare runs.
    void Setup(bool) override {
        base = Get();
        if (prepare) prepare();
    }
    // A swing leaves from its base and comes back to it, so running it "from" is the same as
    // running it forward.
    void SetupFrom(bool r) override { Setup(r); }
    // Adding to base keeps rounding from building up, but it also overwrites what anything else
    // wrote to this channel since setup.
    void Apply(float e, int) override { Set(base + offset(e)); }
};

Tween Punch(const char* call, Transform* t, Channel ch, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return detail::MissingTarget(call);
    auto p = std::make_unique<OffsetPlugin>(t, ch);
    // vibrato counts half waves per second: 10 over 0.5 s gives 5. The count is a whole number of
    // at least 1, so the sine is back at zero when e is 1 and the transform ends on its base.
    int halfWaves = std::max(1, (int)std::lround(std::max(1, vibrato) * duration));
    float elastic = Mathf::Clamp01(elasticity);
    p->offset = [punch, halfWaves, elastic](float e) {
        float s = std::sin(kPi * halfWaves * e);
        // Elasticity scales just the backward swings: 0 removes them, so the value only kicks
        // forward, and 1 makes them as strong as the forward ones.
        if (s < 0) s *= elastic;
        // The swing fades linearly: with 5 half waves, e = 0.1 is the first peak, with 0.9 of the
        // punch.
        return punch * (s * (1 - e));
    };
    return Make(t, duration, std::move(p));
}

Tween Shake(const char* call, Transform* t, Channel ch, float duration, Vector3 strength, int vibrato, float randomness,
            bool fadeOut) {
    if (!t) return detail::MissingTarget(call);
    auto p = std::make_unique<OffsetPlugin>(t, ch);
    // Shared by the two lambdas below: prepare fills the list and offset reads it, so both must
    // own the same vector after this function returns.
    auto points = std::make_shared<std::vector<Vector3>>();
    // At least two segments, so that one displaced point lies between the resting points at both
    // ends. A vibrato of 10 over 0.5 s gives 5 segments and 6 points.
    int segments = std::max(2, (int)std::lround(std::max(1, vibrato) * duration));
    float spread = std::clamp(randomness, 0.f, 180.f);
    p->prepare = [points, segments, strength, spread, fadeOut] {
        // Drops the points of an earlier run, so a repeated setup draws a new shake. The first
        // point is zero, so the motion starts from the base without a jump.
        points->assign(1, Vector3{});
        float angle = Random::Range(0.f, 360.f);
        for (int i = 1; i < segments; ++i) {
            // With fadeOut and 5 segments, the inner points are scaled by 0.8, 0.6, 0.4 and 0.2;
            // without it they keep full strength.
            float k = fadeOut ? 1 - (float)i / segments : 1;
            float a = angle * kDeg2Rad;
            // A zero z strength draws no random number, so changing it also shifts the values that
            // later draws receive.
            float z = strength.z != 0 ? Random::Range(-1.f, 1.f) : 0;
            points->push_back(Vector3{std::cos(a) * strength.x, std::sin(a) * strength.y, z * strength.z} * k);
            angle += 180 + Random::Range(-spread, spread);  // roughly back the other way
        }
        // The closing zero brings the transform back to its base at the end, even without fadeOut.
        points->push_back(Vector3{});
    };
    p->offset = [points](float e) {
        // Before prepare has run there are no points. This gives no offset then, and keeps size()
        // - 2 below from wrapping round.
        if (points->size() < 2) return Vector3{};
        // Progress is clamped because eases may pass 0 or 1, which would index outside the list.
        // With 6 points, e = 0.5 gives u = 2.5, halfway between points 2 and 3.
        float u = Mathf::Clamp01(e) * (float)(points->size() - 1);
        // At e = 1, u equals the last index; the cap picks the last segment with a fraction of 1,
        // which is the final point.
        size_t i = std::min((size_t)u, points->size() - 2);
        return Vector3::LerpUnclamped((*points)[i], (*points)[i + 1], u - (float)i);
    };
    return Make(t, duration, std::move(p));
}

// Moves straight from start to end while adding equal parabolic hops on y. The base line and the
// hops both use local or world space, as chosen by local.
struct JumpPlugin : TweenPlugin {
    Transform* t;
    bool local;
    Vector3 start, end;
    float power;
    int jumps;
    JumpPlugin(Transform* tr, bool l, Vector3 e, float pw, int n) : t(tr), local(l), end(e), power(pw), jumps(n) {}
    Vector3 Get() const { return local ? t->localPosition() : t->position(); }
    void Set(Vector3 v) {
        if (local) t->set_localPosition(v);
        else t->set_position(v);
    }
    void Setup(bool relative) override {
        start = Get();
        // As with the Euler plugin, a relative end turns from an offset into a position here, so
        // the original offset is gone afterwards.
        if (relative) end = start + end;
    }
    void SetupFrom(bool relative) override {
        Vector3 now = Get();
        start = relative ? now + end : end;
        end = now;
        Set(start);
    }
    void Apply(float e, int) override {
        // Splits the progress into hops: with 2 jumps, e = 0.25 gives phase 0.5, the top of the
        // first hop, and e = 0.5 is the landing between them.
        float phase = e * jumps;
        float p = phase - std::floor(phase);
        // At exactly 1 the fraction is already 0; this is for eases that pass 1, which would
        // otherwise begin another hop beyond the end.
        if (e >= 1) p = 0;
        // 4p(1 - p) is 0 at both ends and 1 at p = 0.5, so power is the height of each hop above
        // the straight line.
        float hop = 4 * p * (1 - p) * power;
        Set(Vector3::LerpUnclamped(start, end, e) + Vector3{0, hop, 0});
    }
    // The straight distance between the ends; the height of the hops is not included.
    float Distance() const override { return (end - start).magnitude(); }
};

struct PathPlugin : TweenPlugin {
    Transform* t;
    bool local;
    // Kept as passed in, so each Setup can rebuild the path from the transform's position at that
    // moment.
    std::vector<Vector3> given;
    PathType type;
    Spline path;
    PathPlugin(Transform* tr, bool l, std::vector<Vector3> pts, PathType ty)
        : t(tr), local(l), given(std::move(pts)), type(ty) {}
    Vector3 Get() const { return local ? t->localPosition() : t->position(); }
    void Set(Vector3 v) {
        if (local) t->set_localPosition(v);
        else t->set_position(v);
    }
    void Build(std::vector<Vector3> pts) {
        path.SetKnots(std::move(pts), false, type == PathType::Linear ? Spline::Kind::Linear : Spline::Kind::CatmullRom);
    }
    void Setup(bool relative) override {
        Vector3 start = Get();
        // The present position becomes the first knot, so the object leaves from where it stands
        // and callers give only the points after it.
        std::vector<Vector3> pts{start};
        // Relative points are all measured from the start, not from one another: from x = 1,
        // offsets 1 and 2 give 2 and 3.
        for (Vector3 p : given) pts.push_back(relative ? start + p : p);
        Build(std::move(pts));
    }
    void SetupFrom(bool relative) override {
        Setup(relative);
        // Runs the path backwards, from its far end to the present position. The samples are
        // copied first because Build replaces the path they come from, and they serve as the knots
        // of the reversed one.
        std::vector<Vector3> back(path.samples().rbegin(), path.samples().rend());
        Build(std::move(back));
        if (!path.samples().empty()) Set(path.samples().front());
    }
    void Apply(float e, int) override {
        // Without samples there is no position to evaluate, so the transform is left where it is.
        if (path.samples().empty()) return;
        Set(path.EvaluatePosition(e));
    }
    // Measured along the path, and meaningful only after a setup has built it.
    float Distance() const override { return path.length(); }
};

}  // namespace

Tween DOMove(Transform* t, Vector3 end, float duration) {
    return Value<Vector3>(
        "DOMove", t, [t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); }, end, duration);
}
Tween DOMoveX(Transform* t, float end, float d) { return MoveAxis("DOMoveX", t, 0, false, end, d); }
Tween DOMoveY(Transform* t, float end, float d) { return MoveAxis("DOMoveY", t, 1, false, end, d); }
Tween DOMoveZ(Transform* t, float end, float d) { return MoveAxis("DOMoveZ", t, 2, false, end, d); }
Tween DOLocalMove(Transform* t, Vector3 end, float duration) {
    return Value<Vector3>(
        "DOLocalMove", t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); }, end,
        duration);
}
Tween DOLocalMoveX(Transform* t, float end, float d) { return MoveAxis("DOLocalMoveX", t, 0, true, end, d); }
Tween DOLocalMoveY(Transform* t, float end, float d) { return MoveAxis("DOLocalMoveY", t, 1, true, end, d); }
Tween DOLocalMoveZ(Transform* t, float end, float d) { return MoveAxis("DOLocalMoveZ", t, 2, true, end, d); }

Tween DORotate(Transform* t, Vector3 e, float d, RotateMode m) {
    if (!t) return detail::MissingTarget("DORotate");
    return Make(t, d, std::make_unique<EulerPlugin>(t, false, m, e));
}
Tween DOLocalRotate(Transform* t, Vector3 e, float d, RotateMode m) {
    if (!t) return detail::MissingTarget("DOLocalRotate");
    return Make(t, d, std::make_unique<EulerPlugin>(t, true, m, e));
}
Tween DORotateQuaternion(Transform* t, Quaternion q, float d) {
    if (!t) return detail::MissingTarget("DORotateQuaternion");
    return Make(t, d, std::make_unique<QuaternionPlugin>(t, false, q));
}
Tween DOLocalRotateQuaternion(Transform* t, Quaternion q, float d) {
    if (!t) return detail::MissingTarget("DOLocalRotateQuaternion");
    return Make(t, d, std::make_unique<QuaternionPlugin>(t, true, q));
}
Tween DOLookAt(Transform* t, Vector3 towards, float d, Vector3 up) {
    if (!t) return detail::MissingTarget("DOLookAt");
    auto p = std::make_unique<QuaternionPlugin>(t, false, Quaternion::identity());
    // The identity above is a placeholder; the direction is worked out at setup from where the
    // transform stands then. The point is a fixed copy, so later movement of the transform or of
    // what it looks at does not change the end rotation.
    p->endAtSetup = [t, towards, up] { return Quaternion::LookRotation(towards - t->position(), up); };
    return Make(t, d, std::move(p));
}

Tween DOScale(Transform* t, Vector3 end, float duration) {
    return Value<Vector3>(
        "DOScale", t, [t] { return t->localScale(); }, [t](Vector3 v) { t->set_localScale(v); }, end, duration);
}
// One number scales all three axes alike; the null test is left to the vector version.
Tween DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }
Tween DOScaleX(Transform* t, float end, float d) { return ScaleAxis("DOScaleX", t, 0, end, d); }
Tween DOScaleY(Transform* t, float end, float d) { return ScaleAxis("DOScaleY", t, 1, end, d); }
Tween DOScaleZ(Transform* t, float end, float d) { return ScaleAxis("DOScaleZ", t, 2, end, d); }

Tween DOPunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchPosition", t, Channel::LocalPosition, punch, d, vibrato, elasticity);
}
Tween DOPunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchScale", t, Channel::LocalScale, punch, d, vibrato, elasticity);
}
Tween DOPunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch("DOPunchRotation", t, Channel::LocalEuler, punch, d, vibrato, elasticity);
}

Tween DOShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut) {
    return DOShakePosition(t, d, Vector3{strength, strength, strength}, vibrato, randomness, snapping, fadeOut);
}
Tween DOShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool, bool fadeOut) {
    return Shake("DOShakePosition", t, Channel::LocalPosition, d, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeRotation(t, d, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake("DOShakeRotation", t, Channel::LocalEuler, d, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeScale(t, d, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake("DOShakeScale", t, Channel::LocalScale, d, strength, vibrato, randomness, fadeOut);
}

Tween DOJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    if (!t) return detail::MissingTarget("DOJump");
    // At least one jump: with 0 the phase would stay at 0 and the transform would slide along the
    // straight line with no hop.
    return Make(t, d, std::make_unique<JumpPlugin>(t, false, end, power, std::max(1, jumps)));
}
Tween DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    if (!t) return detail::MissingTarget("DOLocalJump");
    return Make(t, d, std::make_unique<JumpPlugin>(t, true, end, power, std::max(1, jumps)));
}

Tween DOPath(Transform* t, std::vector<Vector3> points, float d, PathType type) {
    if (!t) return detail::MissingTarget("DOPath");
    return Make(t, d, std::make_unique<PathPlugin>(t, false, std::move(points), type));
}
Tween DOLocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type) {
    if (!t) return detail::MissingTarget("DOLocalPath");
    return Make(t, d, std::make_unique<PathPlugin>(t, true, std::move(points), type));
}

// A null transform gives 0 without asking the tween system. The match is on the target, so it
// covers tweens from every shortcut here, whichever property they drive.
int DOKill(Transform* t, bool complete) { return t ? TweenSystem::Get().Kill(t, complete) : 0; }
int DOPause(Transform* t) { return t ? TweenSystem::Get().Pause(t) : 0; }
int DOPlay(Transform* t) { return t ? TweenSystem::Get().Play(t) : 0; }

}  // namespace engine
