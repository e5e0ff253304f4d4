// Tween and motion components.
#include "shell/common/motion_components.h"

#include <cmath>

#include "platform/tween/shortcuts.h"

using namespace engine;

// ---- TweenScale ----
TweenScale::TweenScale() {
    // OnEnable schedules the tweens by these same strings, so both places must change together.
    OnMessage("DOScale", [this] { DOScale(); });
    OnMessage("DOScaleLoopOnce", [this] { DOScaleLoopOnce(); });
}

void TweenScale::OnEnable() {
    // Read again at each enabling, before a tween is scheduled. The pulse returns to this value,
    // and OnDisable can restore it.
    originalScale = transform()->localScale();
    // The repeating branch runs the there-and-back pulse, which ignores loop, loopCount and
    // completeEvent; those count only for the single DOScale.
    if (isRepeatDelay) InvokeRepeating("DOScaleLoopOnce", initialDelay, repeatDelay);
    else Invoke("DOScale", initialDelay);
}

void TweenScale::DOScale() {
    Tween t = engine::DOScale(transform(), scaleTo, scaleTime);
    t.SetEase(easeType);
    if (loop) t.SetLoops(loopCount, loopType);
    // The flag and the event are read when the tween ends, so they may still be set while it runs.
    // The bare this relies on OnDisable and OnDestroy killing the transform's tweens.
    t.OnComplete([this] {
        if (completeCallbackAllowed && completeEvent) completeEvent();
    });
}

void TweenScale::DOScaleLoopOnce() {
    Ref<TweenScale> self(this);
    // The way back starts when the way out completes, so a pulse lasts twice scaleTime: 0.5 gives
    // one second in all.
    engine::DOScale(transform(), scaleTo, scaleTime).SetEase(easeType).OnComplete([self] {
        if (self) engine::DOScale(self->transform(), self->originalScale, self->scaleTime).SetEase(self->easeType);
    });
}

void TweenScale::OnDisable() {
    // The tweens and pending calls are stopped before the scale is restored, or a running tween
    // could overwrite the restored value.
    DOKill(transform());
    CancelInvoke();
    if (resetOnDisable) transform()->set_localScale(originalScale);
}

void TweenScale::OnDestroy() {
    DOKill(transform());
    CancelInvoke();
}

namespace {
// The hash helpers give a 2D end point; z keeps the object's own so that nothing collapses to a flat scale.
Tween HashScale(GameObject* go, ScaleKind kind, Vector3 end, float time, float delay, iTween::EaseType ease,
                iTween::LoopType loop) {
    Vector3 s{end.x, end.y, go->transform()->localScale().z};
    Hash h{{"scale", s}, {"time", time}, {"delay", delay}, {"easetype", ease}, {"looptype", loop}};
    // ScaleTo runs from the present scale to s, while ScaleFrom jumps to s and runs back to the
    // present scale.
    return kind == ScaleKind::ScaleTo ? iTween::ScaleTo(go, h) : iTween::ScaleFrom(go, h);
}
Vector3 Wrap360(Vector3 e) {
    auto w = [](float a) {
        // fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn:
        // -90 becomes 270, and 450 becomes 90.
        float r = std::fmod(a, 360.f);
        return r < 0 ? r + 360.f : r;
    };
    return {w(e.x), w(e.y), w(e.z)};
}
}  // namespace

void SaveScaleTweenHelper::OnEnable() { HashScale(gameObject(), toTransform, EndPoint, time, delay, EaseType, loopType); }
// Leaves the object small, so that a ScaleTo at the next enabling grows from 0.1.
void SaveScaleTweenHelper::OnDisable() { transform()->set_localScale({0.1f, 0.1f, 1}); }

namespace Quellmoor {

bool MoveTweenHelper::playTweenForOnce = true;

void MoveTweenHelper::Start() {
    if (playOnce) return;
    // Only x and y of EndPoint are used. The z kept must come from the same space, local or world,
    // that the tween will work in.
    Vector3 here = islocal ? transform()->localPosition() : transform()->position();
    Hash h{{"position", Vector3{EndPoint.x, EndPoint.y, here.z}},
           {"islocal", islocal},
           {"time", time},
           {"delay", delay},
           {"easetype", EaseType},
           {"looptype", loopType}};
    if (toTransform == MoveKind::MoveTo) iTween::MoveTo(gameObject(), h);
    else iTween::MoveFrom(gameObject(), h);
}

void MoveTweenHelper::Update() {
    if (playTweenForOnce) playTweenForOnce = false;
}

RotateTweenHelper::RotateTweenHelper() { OnMessage("ResetObj", [this] { ResetObj(); }); }

void RotateTweenHelper::Start() {
    // Saved before the tween begins, because RotateFrom turns the object at once and ResetObj
    // needs the angles from before that.
    intialpos = Wrap360(transform()->eulerAngles());
    Hash h{{"rotation", EndingRotation}, {"time", time}, {"delay", delay}, {"easetype", EaseType}, {"looptype", loopType}};
    if (toTransform == RotateKind::RotateTo) iTween::RotateTo(gameObject(), h);
    else iTween::RotateFrom(gameObject(), h);
}

void RotateTweenHelper::OnDisable() { ResetObj(); }
void RotateTweenHelper::ResetObj() { transform()->set_eulerAngles(intialpos); }

void ScaleTweenHelper::OnEnable() { HashScale(gameObject(), toTransform, EndPoint, time, delay, EaseType, loopType); }
void ScaleTweenHelper::OnDisable() {
    if (shrinkOnDisable) transform()->set_localScale({0, 0, 0});
}

}  // namespace Quellmoor

// ---- PathMoveLoop ----
Vector3 SlerpVector(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    // A vector of almost no length has no direction to turn, and dividing by its length would
    // fail, so the blend is linear.
    if (la < 1e-6f || lb < 1e-6f) return Vector3::LerpUnclamped(a, b, t);
    Vector3 na = a * (1 / la), nb = b * (1 / lb);
    // Rounding can push the product slightly past 1, where acos gives NaN.
    float dot = Mathf::Clamp(Vector3::Dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    Vector3 rel = nb - na * dot;
    float rl = rel.magnitude();
    // rel is the part of nb at right angles to na, so the direction turns by theta in their common
    // plane. From (1,0,0) to (0,3,0) at t 0.5, theta is 45 degrees and the length 2, giving about
    // (1.41, 1.41, 0). Parallel vectors leave no such part and keep na.
    Vector3 dir = rl < 1e-6f ? na : na * std::cos(theta) + rel * (std::sin(theta) / rl);
    return dir * (la + (lb - la) * t);
}

void PathMoveLoop::Start() {
    if (!usePointsDirectly && !locationTransforms.empty()) {
        // The local positions are copied once, so waypoints that move later do not change the
        // path. Unset entries are dropped, which shifts the later indices down.
        points.clear();
        for (auto& t : locationTransforms)
            if (t) points.push_back(t->localPosition());
    }
    startMove = true;
    currentIndex = 0;
    nextIndex = 1;
}

void PathMoveLoop::Update() {
    if (!startMove || points.empty() || !objectToMove) return;
    // For MoveTowards this is the longest step of the frame, and it grows until the next point is
    // reached: speed 1 with 0.02 s frames allows 0.02, 0.04, 0.06. For Slerp it is the fraction
    // covered from the present position.
    current += speed * Time::deltaTime();
    const int last = (int)points.size() - 1;
    // A path of one point has no index 1, so the target becomes point 0.
    nextIndex = Mathf::Clamp(nextIndex, 0, last);
    const Vector3 target = points[(size_t)nextIndex];
    Vector3 p = objectToMove->localPosition();
    p = movement == MovementType::MoveTowards ? Vector3::MoveTowards(p, target, current)
                                              : SlerpVector(p, target, Mathf::Clamp01(current));
    objectToMove->set_localPosition(p);
    // The squared limit means that the object has arrived once it is within 0.00001 units.
    if ((p - target).sqrMagnitude() >= 1e-10f) return;
    if (nextIndex < last || doLoop) {
        currentIndex = nextIndex;
        // With three points and doLoop the targets run 1, 2, 0, 1; from the last point the object
        // heads straight for the first.
        nextIndex = nextIndex < last ? nextIndex + 1 : 0;
        current = 0;
    } else {
        // Update does nothing from here until startMove is set again, and then the object heads
        // for point 1.
        startMove = false;
        currentIndex = 0;
        nextIndex = 1;
        current = 0;
    }
}

void FollowerJoint::Update() {
    // Only the world position is copied; rotation and scale stay the object's own.
    if (t) transform()->set_position(t->position());
}
