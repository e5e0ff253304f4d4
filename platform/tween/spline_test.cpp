// Splines: the curve through its knots, even speed, closed curves, degenerate knots; the follower's run by
// duration or speed, pause, loop and a missing container.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/tween/spline.h"

using namespace engine;

namespace {

// Compares by component; the default tolerance leaves room for float error from sampling and
// summing lengths.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A square of side 4: its open line has three sides (length 12), its closed one four (length 16).
const std::vector<Vector3> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

}  // namespace

TEST(Spline, LinearOpenAndClosedRunAtEvenSpeedThroughTheirKnots) {
    Spline open(kSquare, false, Spline::Kind::Linear);
    EXPECT_FLOAT_EQ(open.length(), 12);
    ExpectNear(open.EvaluatePosition(0), {0, 0, 0});
    // Half of 12 is 6: the whole first side, then 2 up the second.
    ExpectNear(open.EvaluatePosition(0.5f), {4, 2, 0});
    ExpectNear(open.EvaluatePosition(1), {0, 4, 0});
    ExpectNear(open.EvaluateTangent(0.5f), {0, 1, 0});

    Spline loop(kSquare, true, Spline::Kind::Linear);
    EXPECT_FLOAT_EQ(loop.length(), 16);
    // 0.875 of 16 is 14, so three sides are done and the point is 2 down the last one, from (0, 4)
    // to (0, 2).
    ExpectNear(loop.EvaluatePosition(0.875f), {0, 2, 0});
    ExpectNear(loop.EvaluatePosition(1), {0, 0, 0});
    // Outside 0..1 clamps; a NaN time reads as the start.
    ExpectNear(loop.EvaluatePosition(1.5f), {0, 0, 0});
    ExpectNear(loop.EvaluatePosition(-2), {0, 0, 0});
    ExpectNear(loop.EvaluatePosition(std::nanf("")), {0, 0, 0});
}

TEST(Spline, CatmullRomPassesThroughEveryKnotAndClosesSmoothly) {
    Spline loop(kSquare, true);
    // Four segments of 16 samples plus the closing point make 65. Every 16th sample starts a
    // segment, which is why the next loop can compare it with a knot.
    ASSERT_EQ(loop.samples().size(), 4u * Spline::kSamplesPerSegment + 1);
    for (size_t k = 0; k < kSquare.size(); ++k) ExpectNear(loop.samples()[k * Spline::kSamplesPerSegment], kSquare[k]);
    ExpectNear(loop.samples().back(), kSquare.front());
    // The round curve bulges past the square's sides and is longer than them.
    EXPECT_GT(loop.length(), 16.f);
    EXPECT_LT(loop.length(), 4 * 3.1416f * 2.9f);
    // Tangents at the seam agree: no corner where the closed curve meets itself.
    Vector3 a = loop.EvaluateTangent(0.001f), b = loop.EvaluateTangent(0.999f);
    EXPECT_GT(Vector3::Dot(a, b), 0.95f);
    // Normalised time is a share of the arc length, however unevenly the knots are spaced.
    Spline uneven({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    EXPECT_NEAR(uneven.length(), 6, 1e-3f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_NEAR(uneven.EvaluatePosition(t).x, 6 * t, 1e-3f) << t;
}

TEST(Spline, DegenerateKnotsGiveFinitePoints) {
    Spline none;
    ExpectNear(none.EvaluatePosition(0.5f), {});
    ExpectNear(none.EvaluateTangent(0.5f), {});
    // Asks for a closed spline with a single knot; SetKnots turns that down.
    Spline one({{2, 3, 0}}, true);
    EXPECT_FALSE(one.closed());
    ExpectNear(one.EvaluatePosition(0.7f), {2, 3, 0});
    ExpectNear(one.EvaluateTangent(0.7f), {});
    // Three knots are enough to close the curve, but its length is still zero, so this reaches the
    // zero-length branches with many samples.
    Spline same({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, true);
    EXPECT_EQ(same.length(), 0.f);
    ExpectNear(same.EvaluatePosition(0.5f), {1, 1, 0});
    ExpectNear(same.EvaluateTangent(0.5f), {});
    // The first piece has no length, so the direction at the start has to come from the second
    // one.
    Spline repeated({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, false, Spline::Kind::Linear);
    ExpectNear(repeated.EvaluateTangent(0), {1, 0, 0});
}

class SplineAnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        sink = Debug::AddSink([this](const LogLine& l) { lines.push_back(l); });
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
        auto* path = GameObject::Create("Path");
        // The knots run from 0 to 6 in local space, so with this offset the follower's world x
        // goes from 10 to 16.
        path->transform()->set_position({10, 0, 0});
        container = path->AddComponent<SplineContainer>();
        container->spline.SetKnots({{0, 0, 0}, {6, 0, 0}}, false, Spline::Kind::Linear);
        follower = GameObject::Create("Pen")->AddComponent<SplineAnimate>();
        follower->Container = container;
        // Each test sets its own method, duration and loop mode first and then calls Play itself.
        follower->PlayOnAwake = false;
    }
    void TearDown() override { Debug::RemoveSink(sink); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ctx->Frame(1.f / 60);
    }
    float X() const { return follower->transform()->position().x; }
    std::vector<LogLine> lines;
    int sink = 0;
    std::unique_ptr<Context> ctx;
    SplineContainer* container = nullptr;
    SplineAnimate* follower = nullptr;
};

TEST_F(SplineAnimateTest, ARunByDurationEndsAtOneAndStops) {
    follower->Duration = 1;
    Step();
    EXPECT_FLOAT_EQ(X(), 10);  // placed at the start, not moving before Play
    follower->Play();
    // 30 frames of 1/60 s are half of the one-second run: x = 10 + 0.5 * 6 = 13.
    Step(30);
    EXPECT_NEAR(follower->NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(X(), 13, 1e-2f);
    follower->Pause();
    // Frames that pass while paused must not add to the time.
    Step(10);
    EXPECT_NEAR(follower->NormalizedTime(), 0.5f, 1e-3f);
    follower->Play();
    // Only half a second is left and 40 frames last longer, so the time must stop at 1 rather than
    // run past it.
    Step(40);
    EXPECT_FLOAT_EQ(follower->NormalizedTime(), 1);
    EXPECT_FALSE(follower->IsPlaying());
    EXPECT_FLOAT_EQ(X(), 16);
}

TEST_F(SplineAnimateTest, ARunAtASpeedTakesTheWorldLengthOverTheSpeed) {
    follower->AnimationMethod = SplineAnimate::Method::Speed;
    follower->MaxSpeed = 3;
    container->transform()->set_localScale({2, 2, 2});  // 12 world units long
    // The local length 6 doubles to 12, and 12 / 3 gives 4 seconds.
    EXPECT_FLOAT_EQ(follower->RunDuration(), 4);
    follower->Play();
    // One second of the four is a quarter of the way: 3 of 12 world units, so x = 10 + 3.
    Step(60);
    EXPECT_NEAR(follower->NormalizedTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(X(), 13, 1e-2f);
}

TEST_F(SplineAnimateTest, NoDurationOrNoLengthEndsAtOnceWithoutNaN) {
    struct Case {
        SplineAnimate::Method method;
        float duration, speed;
    };
    // A zero duration, a negative duration and a zero speed each make RunDuration return 0, so one
    // Update must finish the run.
    for (Case c : {Case{SplineAnimate::Method::Time, 0, 1}, Case{SplineAnimate::Method::Time, -1, 1},
                   Case{SplineAnimate::Method::Speed, 1, 0}}) {
        follower->set_NormalizedTime(0);
        follower->AnimationMethod = c.method;
        follower->Duration = c.duration;
        follower->MaxSpeed = c.speed;
        follower->Play();
        Step();
        EXPECT_FLOAT_EQ(follower->NormalizedTime(), 1);
        EXPECT_FALSE(follower->IsPlaying());
        EXPECT_TRUE(std::isfinite(X()));
    }
}

TEST_F(SplineAnimateTest, LoopStartsOverAndAMissingContainerIsLoggedOnce) {
    follower->Loop = SplineAnimate::LoopMode::Loop;
    follower->Duration = 0.5f;
    follower->Play();
    // 45 frames are 0.75 s, or 1.5 runs of 0.5 s; the wrap leaves 0.5.
    Step(45);
    EXPECT_TRUE(follower->IsPlaying());
    EXPECT_NEAR(follower->NormalizedTime(), 0.5f, 1e-3f);

    follower->Container = nullptr;
    // The first of these frames warns and stops the follower; the other two return early because
    // it is no longer playing.
    Step(3);
    EXPECT_FALSE(follower->IsPlaying());
    int warnings = 0;
    for (auto& l : lines) warnings += l.text.find("no spline container") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}
