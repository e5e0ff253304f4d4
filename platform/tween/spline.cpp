// Spline sampling, arc-length lookup and the spline follower.
#include "platform/tween/spline.h"

#include <algorithm>
#include <cmath>

namespace engine {

// At u = 0 only the p1 * 2 term is left, and at u = 1 the terms of p0, p1 and p3 cancel to leave
// p2 * 2, so the final half gives exactly those knots.
Vector3 CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

void Spline::SetKnots(std::vector<Vector3> knots, bool closed, Kind kind) {
    knots_ = std::move(knots);
    // A closed curve needs at least three knots; with fewer it is kept as an open one, whatever
    // the caller asked for.
    closed_ = closed && knots_.size() > 2;
    kind_ = kind;
    samples_.clear();
    size_t n = knots_.size();
    size_t segments = n < 2 ? 0 : (closed_ ? n : n - 1);
    // Catmull-Rom reads one knot before and two after the segment's start. A closed curve wraps
    // them (-1 becomes n - 1; the added n is needed because % keeps the minus sign), while an open
    // one repeats its end knot.
    auto at = [&](long i) {
        if (closed_) return knots_[size_t(((i % long(n)) + long(n)) % long(n))];
        return knots_[size_t(std::clamp<long>(i, 0, long(n) - 1))];
    };
    for (size_t s = 0; s < segments; ++s) {
        long i = long(s);
        if (kind_ == Kind::Linear) {
            samples_.push_back(at(i));
            continue;
        }
        for (int k = 0; k < kSamplesPerSegment; ++k)
            samples_.push_back(CatmullRomPoint(at(i - 1), at(i), at(i + 1), at(i + 2), float(k) / kSamplesPerSegment));
    }
    // Each segment stores only its start, so the end point is added once here. Four knots in a
    // closed linear spline give five samples.
    if (n > 0) samples_.push_back(closed_ ? knots_.front() : knots_.back());
    lengths_.assign(samples_.size(), 0);
    for (size_t i = 1; i < samples_.size(); ++i)
        lengths_[i] = lengths_[i - 1] + Vector3::Distance(samples_[i - 1], samples_[i]);
}

size_t Spline::SegmentAt(float d) const {
    // upper_bound finds the first sample beyond d. The clamp keeps i - 1 valid and gives d = total
    // the last piece; callers must have at least two samples.
    size_t i = size_t(std::upper_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin());
    return std::clamp<size_t>(i, 1, samples_.size() - 1);
}

Vector3 Spline::EvaluatePosition(float t) const {
    if (samples_.empty()) return {};
    float total = length();
    if (samples_.size() == 1 || !(total > 0)) return samples_.front();
    float d = std::clamp(std::isfinite(t) ? t : 0.f, 0.f, 1.f) * total;
    size_t i = SegmentAt(d);
    float seg = lengths_[i] - lengths_[i - 1];
    float f = seg > 0 ? (d - lengths_[i - 1]) / seg : 1;
    return Vector3::LerpUnclamped(samples_[i - 1], samples_[i], f);
}

Vector3 Spline::EvaluateTangent(float t) const {
    float total = length();
    if (samples_.size() < 2 || !(total > 0)) return {};
    float d = std::clamp(std::isfinite(t) ? t : 0.f, 0.f, 1.f) * total;
    size_t i = SegmentAt(d);
    // A zero-length piece (repeated knots) takes the direction of the next piece with a length.
    while (i + 1 < samples_.size() && lengths_[i] - lengths_[i - 1] <= 0) ++i;
    return (samples_[i] - samples_[i - 1]).normalized();
}

// ---- follower ----

void SplineAnimate::Start() {
    Place();
    if (PlayOnAwake) Play();
}

float SplineAnimate::RunDuration() const {
    if (AnimationMethod == Method::Time) return Duration > 0 && std::isfinite(Duration) ? Duration : 0;
    // Written as a negated test so that a NaN speed also counts as unable to run.
    if (!Container || !(MaxSpeed > 0)) return 0;
    Vector3 s = Container->transform()->lossyScale();
    // The largest axis scale stands for all three, so a length of 6 under a scale of 2 counts as
    // 12.
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    float len = Container->spline.length() * scale;
    return len > 0 ? len / MaxSpeed : 0;
}

void SplineAnimate::Play() {
    // A finished one-way run starts again from the beginning.
    if (Loop == LoopMode::Once && t_ >= 1) t_ = 0;
    playing_ = true;
}

void SplineAnimate::Pause() { playing_ = false; }

void SplineAnimate::set_NormalizedTime(float t) {
    t_ = std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0;
    Place();
}

void SplineAnimate::Update() {
    if (!playing_) return;
    float d = RunDuration();
    float dt = Time::deltaTime();
    // A run with no duration jumps straight to its end instead of dividing by zero.
    t_ = d > 0 ? t_ + std::max(0.f, dt) / d : 1;
    if (t_ >= 1) {
        // The remainder carries over, so 1.02 goes on from 0.02. Without a duration even a looping
        // run stops.
        if (Loop == LoopMode::Loop && d > 0) t_ = std::fmod(t_, 1.f);
        else {
            t_ = 1;
            playing_ = false;
        }
    }
    Place();
}

void SplineAnimate::Place() {
    if (!Container) {
        if (!warned_) Debug::LogWarning("SplineAnimate on " + gameObject()->name() + ": no spline container; not moved");
        // The flag is not cleared again, so each follower warns once at most.
        warned_ = true;
        playing_ = false;
        return;
    }
    transform()->set_position(Container->EvaluateWorld(t_));
}

}  // namespace engine
