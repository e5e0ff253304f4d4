// Splines through points (open or closed, straight or Catmull-Rom) and the follower that moves an object
// along one by normalised time, either over a duration or at a set speed.
#pragma once
#include <vector>

#include "platform/core/engine.h"

namespace engine {

// The Catmull-Rom point between p1 (u = 0) and p2 (u = 1).
Vector3 CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);

// A curve through its knots, sampled once into a polyline so that a normalised time maps to a share of
// the arc length (even speed along the whole curve). A closed spline runs from the first knot round back
// to it.
class Spline {
public:
    enum class Kind { Linear, CatmullRom };
    Spline() = default;
    explicit Spline(std::vector<Vector3> knots, bool closed = false, Kind kind = Kind::CatmullRom) {
        SetKnots(std::move(knots), closed, kind);
    }
    void SetKnots(std::vector<Vector3> knots, bool closed = false, Kind kind = Kind::CatmullRom);
    const std::vector<Vector3>& knots() const { return knots_; }
    bool closed() const { return closed_; }
    Kind kind() const { return kind_; }
    float length() const { return lengths_.empty() ? 0 : lengths_.back(); }
    // t in 0..1 of the arc length (clamped). No knots: the origin; one knot or no length: the first knot.
    Vector3 EvaluatePosition(float t) const;
    // The unit direction of travel at t; zero where the curve has no length.
    Vector3 EvaluateTangent(float t) const;
    // The sampled polyline (first to last point; a closed spline ends on its first knot again).
    const std::vector<Vector3>& samples() const { return samples_; }

    static constexpr int kSamplesPerSegment = 16;

private:
    size_t SegmentAt(float d) const;
    std::vector<Vector3> knots_, samples_;
    std::vector<float> lengths_;  // cumulative, one per sample
    bool closed_ = false;
    Kind kind_ = Kind::CatmullRom;
};

// Holds a spline whose knots are in its object's local space.
class SplineContainer : public Behaviour {
public:
    Spline spline;
    Vector3 EvaluateWorld(float t) const { return transform()->TransformPoint(spline.EvaluatePosition(t)); }
};

// Moves its own object along a container's spline. Time: the whole run takes Duration seconds; Speed: it
// runs at MaxSpeed world units a second. Once stops at the end (normalised time 1); Loop starts over.
class SplineAnimate : public Behaviour {
public:
    enum class Method { Time, Speed };
    enum class LoopMode { Once, Loop };

    Ref<SplineContainer> Container;
    Method AnimationMethod = Method::Time;
    float Duration = 1;
    float MaxSpeed = 10;
    LoopMode Loop = LoopMode::Once;
    bool PlayOnAwake = true;

    void Start() override;
    void Update() override;

    void Play();
    void Pause();
    bool IsPlaying() const { return playing_; }
    // 0 at the start of the run, 1 at its end; setting it places the object there at once.
    float NormalizedTime() const { return t_; }
    void set_NormalizedTime(float t);
    // Seconds a whole run takes: Duration, or the spline's world length over MaxSpeed. 0 when it can't run.
    float RunDuration() const;

private:
    void Place();
    float t_ = 0;
    bool playing_ = false;
    bool warned_ = false;
};

}  // namespace engine
