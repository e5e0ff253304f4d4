// Tweens driven through real frames: eases, timing, loops, delays, kills, sequences, components, hash helpers.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {

// Collects log lines for as long as it lives. The sink holds this, so the object must stay at one
// address, and the destructor removes the sink before the vector goes away.
struct LogCapture {
    std::vector<LogLine> lines;
    int id;
    LogCapture() { id = Debug::AddSink([this](const LogLine& l) { lines.push_back(l); }); }
    ~LogCapture() { Debug::RemoveSink(id); }
    int count(LogLevel level) const {
        int n = 0;
        for (auto& l : lines) n += l.level == level;
        return n;
    }
    // Warnings are left out, so tests that expect a warning count that level themselves.
    int errors() const { return count(LogLevel::Error) + count(LogLevel::Exception); }
};

// Gives each test a fresh Context with one empty scene loaded. TweenSystem is reached through the
// Context, so tweens do not carry over from one test to the next, though process-wide state such
// as the colour finders does.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = std::make_unique<Context>();
        ctx->registry().AddScene(0, "Splash", [] {});
        ctx->LoadSceneNow(0);
    }
    // Runs after every test body, so a test that provokes errors on purpose must clear the
    // captured lines before it ends.
    void TearDown() override { EXPECT_EQ(log.errors(), 0) << "an error was logged"; }
    // A frame is a sixtieth of a second, so frame counts convert directly to tween time: 30 frames
    // are 0.5 seconds and 60 are one second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ctx->Frame(1.f / 60);
    }
    Transform* Make(const std::string& name, Vector3 at = {}) {
        auto* go = GameObject::Create(name);
        go->transform()->set_position(at);
        return go->transform();
    }
    // Declared before ctx so that it is built first and destroyed last; the sink is in place for
    // the whole life of the Context.
    LogCapture log;
    std::unique_ptr<Context> ctx;
};

// For values partway through a tween, where float rounding shows. End values are mostly compared
// exactly instead, since a tween must land on its end.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Ease, FixedPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the curves: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75
    // it mirrors to 0.875. Back and elastic leave the 0..1 range on purpose. Flash is already at 1
    // after a third and back at 0.5 by the middle, so it does not rise steadily.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutQuint, 0.75f, 0.984375f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.5f, 0.5f},      {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InOutCirc, 0.5f, 0.5f},      {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutElastic, 0.5f, 0.5f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::Flash, 0.5f, 0.5f},
        {Ease::Flash, 1.f / 3, 1.f},
    };
    // The expected values are rounded, hence the tolerance. The ease number in the message tells
    // which row failed.
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << "ease " << (int)c.ease;
    // Every ease starts on 0 and ends on 1, also for times outside 0..1.
    for (int e = 0; e <= (int)Ease::Flash; ++e) {
        // These are exact comparisons, because an ease that ended a hair off 1 would leave a tween
        // short of its end value. The loop takes Flash as the last enumerator; an ease added after
        // it would go unchecked.
        EXPECT_EQ(Evaluate((Ease)e, 0), 0.f) << e;
        EXPECT_EQ(Evaluate((Ease)e, 1), 1.f) << e;
        EXPECT_EQ(Evaluate((Ease)e, -2), 0.f) << e;
        EXPECT_EQ(Evaluate((Ease)e, 3), 1.f) << e;
    }
}

TEST_F(TweenTest, MoveReachesItsEndExactlyAtItsDurationAndCompletesOnce) {
    Transform* t = Make("mover", {1, 2, 3});
    int completes = 0;
    Tween tw = DOMove(t, {4, 6, 3}, 1).OnComplete([&] { ++completes; });
    EXPECT_EQ(t->position(), (Vector3{1, 2, 3}));  // nothing moves before the first frame
    Step(30);
    // Default ease is out-quad: three quarters of the way at half time.
    ExpectNear(t->position(), {1 + 3 * 0.75f, 2 + 4 * 0.75f, 3});
    // At frame 59 out-quad has covered 1 - (1/60)^2, about 0.9997 of the way, so x is still some
    // 0.0008 short and the exact comparison can tell.
    Step(29);
    EXPECT_NE(t->position(), (Vector3{4, 6, 3}));
    EXPECT_EQ(completes, 0);
    // Frame 60 must count as the end even though sixty additions of a rounded 1/60 need not sum to
    // exactly 1.
    Step(1);
    EXPECT_EQ(t->position(), (Vector3{4, 6, 3}));
    EXPECT_EQ(completes, 1);
    // Auto-kill is on by default, so completing also ends the tween.
    EXPECT_FALSE(tw.IsActive());
    Step(30);
    EXPECT_EQ(completes, 1);
    // The handle stays safe once the tween is gone.
    tw.Kill();
    tw.Restart();
    EXPECT_EQ(tw.Elapsed(), 0.f);
}

TEST_F(TweenTest, CompletedTweenWithoutAutoKillStaysAndRestarts) {
    Transform* t = Make("m");
    int completes = 0;
    Tween tw = DOMoveX(t, 2, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    // Ten frames more than the 30 it needs, to show that a completed tween that stays alive does
    // not complete again.
    Step(40);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsPlaying());
    // No frame runs between this call and the next check, so Restart itself must write the start
    // value back.
    tw.Restart();
    EXPECT_EQ(t->position().x, 0.f);  // back on its start value at once
    Step(15);
    EXPECT_NEAR(t->position().x, 1, 1e-4f);
    // The second run reaches its end and reports again, which brings the count to two.
    Step(15);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        int loops;
        int frames;
        float expected;
    };
    // With one-second loops, 75 frames are 1.25 loops. Restart is then at 0.25, yoyo is on its way
    // back at 0.75, and incremental has added a whole loop for 1.25. A yoyo of two loops ends back
    // on 0, one of three ends on 1. The endless case stops after 7.25 loops, in a backward pass,
    // so it reads 0.75.
    const Case cases[] = {
        {LoopType::Restart, 3, 75, 0.25f},     {LoopType::Restart, 3, 180, 1.f},
        {LoopType::Yoyo, 3, 75, 0.75f},        {LoopType::Yoyo, 3, 180, 1.f},
        {LoopType::Yoyo, 2, 120, 0.f},         {LoopType::Incremental, 3, 75, 1.25f},
        {LoopType::Incremental, 3, 180, 3.f},  {LoopType::Yoyo, -1, 60 * 7 + 15, 0.75f},
    };
    for (const Case& c : cases) {
        Transform* t = Make("looper");
        int steps = 0;
        Tween tw = DOMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        Step(c.frames);
        EXPECT_NEAR(t->position().x, c.expected, 1e-3f) << "type " << (int)c.type << " loops " << c.loops;
        // Integer division gives the finished loops: 75 / 60 is 1 and 435 / 60 is 7. The last loop
        // counts too, so three loops report three steps.
        EXPECT_EQ(steps, c.frames / 60) << "type " << (int)c.type;
        EXPECT_EQ(tw.IsActive(), c.loops < 0 || c.frames < 60 * c.loops);
        // The callback refers to steps, a local of this pass, so a tween still running has to be
        // killed before the next case steps the frames again.
        tw.Kill();
    }
}

TEST_F(TweenTest, RelativeAndFrom) {
    Transform* a = Make("a", {1, 1, 0});
    // A relative end is added to the start: (1, 1, 0) plus (2, 0, 0) ends at (3, 1, 0).
    DOMove(a, {2, 0, 0}, 0.5f).SetRelative();
    Transform* b = Make("b", {0, 0, 0});
    b->set_localScale({1, 1, 1});
    // From swaps the ends, so the scale runs from 3 back to the 1 it had when From was called.
    DOScale(b, 3.f, 0.5f).From();
    EXPECT_EQ(b->localScale(), (Vector3{3, 3, 3}));  // a from-tween jumps to its given value at once
    Step(30);
    EXPECT_EQ(a->position(), (Vector3{3, 1, 0}));
    EXPECT_EQ(b->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    Transform* t = Make("late");
    bool started = false;
    DOMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
    // A quarter of a second, half the delay: neither the value nor OnStart may have been touched.
    Step(15);
    EXPECT_EQ(t->position().x, 0.f);
    EXPECT_FALSE(started);
    t->set_position({5, 0, 0});  // moved by the game during the delay
    // Frame 30 ends the delay. The tween starts there with no progress yet, so x still reads the 5
    // set by the game.
    Step(15);
    EXPECT_TRUE(started);
    EXPECT_NEAR(t->position().x, 5, 1e-4f);
    // Half of the one-second move from 5 to 10, hence 7.5. Had the start been read at creation, it
    // would be 5.
    Step(30);
    EXPECT_NEAR(t->position().x, 7.5f, 1e-3f);
    Step(30);
    EXPECT_EQ(t->position().x, 10.f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameClockStands) {
    Transform* scaled = Make("scaled");
    Transform* unscaled = Make("unscaled");
    DOMoveX(scaled, 1, 0.5f);
    bool done = false;
    DOMoveX(unscaled, 1, 0.5f).SetUpdate(true).OnComplete([&] { done = true; });
    // At time scale 0 the game clock does not advance, so the tween on game time stays put while
    // the one on unscaled time finishes.
    Time::set_timeScale(0);
    Step(30);
    EXPECT_EQ(scaled->position().x, 0.f);
    EXPECT_EQ(unscaled->position().x, 1.f);
    EXPECT_TRUE(done);
    Time::set_timeScale(1);
    // The tween on game time still has its whole half second to run, since none of the earlier
    // frames counted for it.
    Step(30);
    EXPECT_EQ(scaled->position().x, 1.f);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    Transform* t = Make("doomed");
    bool completed = false;
    // OnUpdate reads the transform, so running it after the target is destroyed would touch a dead
    // object.
    Tween tw = DOMoveX(t, 5, 1).OnComplete([&] { completed = true; }).OnUpdate([t] { (void)t->position(); });
    Step(10);
    Destroy(t->gameObject());
    // Goes well past the 60 frames the tween would have taken, so a completion that slipped
    // through would show.
    Step(80);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tw.target(), nullptr);
    tw.Pause();
    tw.Complete();
    // Asking for completion on a dead handle must not fire OnComplete either.
    tw.Kill(true);
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenSystem::Get().activeCount(), 0);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(TweenTest, HiddenTargetKeepsTweening) {
    Transform* t = Make("hidden");
    // The tween system steps tweens itself, so hiding the object does not hold them up; the target
    // merely has to exist.
    t->gameObject()->SetActive(false);
    DOMoveY(t, 2, 0.5f);
    Step(30);
    EXPECT_EQ(t->position().y, 2.f);
}

TEST_F(TweenTest, KillByTargetByIdAndAll) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int completes = 0;
    DOMoveX(a, 1, 1);
    DOScale(a, 2.f, 1).OnComplete([&] { ++completes; });
    DOMoveX(b, 1, 1).SetId("bee");
    Step(30);
    EXPECT_TRUE(DOTween::IsTweening(a));
    float ax = a->position().x;
    // Both tweens on a match, the move and the scale, and the one on b is left alone.
    EXPECT_EQ(DOKill(a), 2);
    EXPECT_FALSE(DOTween::IsTweening(a));
    EXPECT_TRUE(DOTween::IsTweening(b));
    Step(10);
    EXPECT_EQ(a->position().x, ax);  // stopped where it was
    EXPECT_EQ(completes, 0);

    // Killing with completion jumps to the end and reports it.
    DOScale(a, 2.f, 1).OnComplete([&] { ++completes; });
    // No frame has run since the tween was made, so the kill has to set it up and jump to the end
    // in one call.
    EXPECT_EQ(DOTween::Kill(a, true), 1);
    EXPECT_EQ(a->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(completes, 1);

    // The tween on b is 40 frames into its 60, so it is still there to be found by its id.
    EXPECT_EQ(DOTween::Kill(std::string("bee")), 1);
    DOMoveY(a, 1, 1);
    DOMoveY(b, 1, 1);
    EXPECT_EQ(DOTween::KillAll(), 2);
    EXPECT_EQ(TweenSystem::Get().activeCount(), 0);
}

TEST_F(TweenTest, PauseAndPlay) {
    Transform* a = Make("a");
    Tween tw = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
    Step(15);
    tw.Pause();
    // Time spent paused must not count: x stays at the 0.25 it had after 15 of 60 frames.
    Step(30);
    EXPECT_NEAR(a->position().x, 0.25f, 1e-4f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Step(15);
    EXPECT_NEAR(a->position().x, 0.5f, 1e-4f);
    EXPECT_EQ(DOPause(a), 1);
    Step(15);
    // Pausing left 30 of the 60 frames to run, which the next steps use up exactly.
    EXPECT_EQ(DOTween::PlayAll(), 1);
    Step(30);
    EXPECT_EQ(a->position().x, 1.f);
}

TEST_F(TweenTest, SequenceOrdersAppendJoinInsertCallbacksAndIntervals) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    std::vector<std::string> events;
    // Notes the event with the frame it fired on, so the final check covers timing as well as
    // order.
    auto note = [&](std::string what) {
        return [&events, what, this] { events.push_back(what + "@" + std::to_string(Time::frameCount())); };
    };
    Sequence seq = DOTween::Sequence();
    // The resulting timeline, in seconds: a moves and scales from 0 to 0.5, the callback sits at
    // 0.5, the gap lasts until 1, and b moves from 1 to 1.5. The inserted steps do not push
    // anything back: c runs from 0.25 to 0.5 and the early callback fires at 0.1.
    seq.Append(DOMoveX(a, 1, 0.5f).SetEase(Ease::Linear))
        .Join(DOScale(a, 2.f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(note("cb"))
        .AppendInterval(0.5f)
        .Append(DOMoveX(b, 1, 0.5f).SetEase(Ease::Linear).OnComplete(note("b")))
        .Insert(0.25f, DOMoveY(c, 1, 0.25f).SetEase(Ease::Linear))
        .InsertCallback(0.1f, note("early"))
        .OnComplete(note("done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    // 0.2 seconds into the 0.5 second steps is 0.4 of the way: x is 0.4 and the scale 1.4. The
    // step on c begins at 0.25, so it has not started.
    Step(12);
    EXPECT_NEAR(a->position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(a->localScale().x, 1.4f, 1e-4f);
    EXPECT_EQ(c->position().y, 0.f);
    c->set_position({0, -1, 0});  // read when the sequence reaches it, not before
    // At 0.35 seconds c is 0.1 into its 0.25, or 0.4 of the way from -1 to 1, which is -0.2.
    Step(9);
    EXPECT_NEAR(c->position().y, -0.2f, 1e-3f);
    Step(9);
    EXPECT_EQ(a->position().x, 1.f);
    EXPECT_EQ(c->position().y, 1.f);
    Step(20);
    // Frame 50 lies in the gap, so b is moved before its step begins at frame 60 and must start
    // from -1.
    b->set_position({-1, 0, 0});
    Step(10);
    EXPECT_NEAR(b->position().x, -1.f, 1e-4f);
    // Frame 75 is halfway through the step on b, midway between -1 and 1.
    Step(15);
    EXPECT_NEAR(b->position().x, 0.f, 1e-3f);
    Step(15);
    EXPECT_EQ(b->position().x, 1.f);
    // 0.1 seconds is frame 6, 0.5 is frame 30 and 1.5 is frame 90. On that last frame the step
    // completes before the sequence that holds it.
    EXPECT_EQ(events, (std::vector<std::string>{"early@6", "cb@30", "b@90", "done@90"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceLoopsRewindTheirSteps) {
    Transform* a = Make("a");
    int calls = 0, completes = 0;
    Sequence seq = DOTween::Sequence();
    seq.Append(DOMoveX(a, 2, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(DOMoveY(a, 1, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnComplete([&] { ++completes; });
    // One pass takes a second, so frame 75 is 0.25 into the second. The x move is half done again
    // at 1, and y is back on 0 although the first pass had raised it.
    Step(75);  // a quarter into the second pass: rewound, its callback still to come
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(a->position().x, 1.f, 1e-3f);
    EXPECT_NEAR(a->position().y, 0.f, 1e-3f);
    // Frame 120 ends the second pass. Each pass ran the callback once, but the sequence completes
    // once for both.
    Step(45);
    EXPECT_EQ(a->position(), (Vector3{2, 1, 0}));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, SequenceOfCallbacksOnlyRunsAtItsFirstStep) {
    std::vector<int> order;
    // The sequence has no length, so one frame must run both callbacks in the order added. The
    // handle is dropped at once, which is fine because handles are weak and the tween system owns
    // the tween.
    DOTween::Sequence().AppendCallback([&] { order.push_back(1); }).AppendCallback([&] { order.push_back(2); });
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenTest, ShakesPunchesJumpsPathsAndSpeedEndWhereTheyShould) {
    Transform* shaken = Make("shaken", {1, 1, 0});
    Transform* punched = Make("punched");
    Transform* jumper = Make("jumper");
    Transform* walker = Make("walker");
    Transform* fast = Make("fast");
    DOShakePosition(shaken, 0.5f, 0.5f, 20, 90, false, true);
    DOPunchScale(punched, {0.5f, 0.5f, 0}, 0.5f);
    float peak = 0;
    // The height is back at 0 when the jump ends, so the peak has to be caught while it runs.
    DOJump(jumper, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
        peak = std::max(peak, jumper->position().y);
    });
    DOPath(walker, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, PathType::CatmullRom);
    // Speed-based turns the 3 into units per second: 6 units take 2 seconds, so x is 1.5 after
    // half a second.
    Tween speedy = DOMoveX(fast, 6, 3).SetSpeedBased().SetEase(Ease::Linear);  // 3 units a second
    float maxShake = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        // Measured each frame, since the shake returns to its start and the final position would
        // not show that it ever moved.
        maxShake = std::max(maxShake, Vector3::Distance(shaken->position(), {1, 1, 0}));
    }
    EXPECT_GT(maxShake, 0.05f);
    // The strength is 0.5; the extra half leaves room for the combined offset to exceed it, up to
    // 0.75.
    EXPECT_LE(maxShake, 0.5f * 1.5f);
    ExpectNear(shaken->position(), {1, 1, 0});
    ExpectNear(punched->localScale(), {1, 1, 1});
    EXPECT_NEAR(fast->position().x, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(speedy.Duration(), 2.f);
    // Frame 60 ends the jump and the path. The speed-based move needs 60 frames more.
    Step(30);
    EXPECT_EQ(jumper->position(), (Vector3{4, 0, 0}));
    EXPECT_NEAR(peak, 2, 0.01f);
    ExpectNear(walker->position(), {0, 1, 0});
    Step(60);
    EXPECT_EQ(fast->position().x, 6.f);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    Transform* t = Make("wheel");
    // From 350 to 10 degrees is 20 degrees forward through 0. Halfway the short way reads 0, where
    // a plain interpolation of the numbers would read 180.
    t->set_eulerAngles({0, 0, 350});
    DORotate(t, {0, 0, 10}, 0.5f).SetEase(Ease::Linear);
    Step(15);
    // DeltaAngle compares round the circle, so 359.99 and 0.01 both count as close to 0.
    EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().z, 0), 0, 0.01f);
    Step(15);
    EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().z, 10), 0, 0.01f);
}

TEST_F(TweenTest, ValueTweensAndTargetBoundFloats) {
    float plain = 0;
    Color colour = Color::white();
    // This tween has no target, so destroying the holder below must not stop it.
    DOTween::To([&] { return plain; }, [&](float v) { plain = v; }, 4.f, 0.5f).SetEase(Ease::Linear);
    auto* holder = GameObject::Create("holder");
    DOValue(holder, [&] { return colour; }, [&](Color c) { colour = c; }, Color::clear(), 0.5f).SetEase(Ease::Linear);
    float bound = 0;
    Tween f = DOFloat(holder, [&] { return bound; }, [&](float v) { bound = v; }, 1.f, 1);
    // Half of the 0.5 second tweens: plain is at 2 of 4 and alpha has dropped from 1 to 0.5.
    Step(15);
    EXPECT_NEAR(plain, 2, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    Destroy(holder);
    // Reaches frame 60, when the bound float would have arrived at 1. It stays below because its
    // target went at frame 15.
    Step(45);
    EXPECT_EQ(plain, 4.f);
    EXPECT_FALSE(f.IsActive());
    EXPECT_LT(bound, 1.f);
    // A missing target makes no tween and says so.
    Tween none = DOFloat(nullptr, [] { return 0.f; }, [](float) {}, 1.f, 1);
    EXPECT_FALSE(none.IsActive());
    Tween noMove = DOMove(nullptr, {1, 1, 1}, 1);
    EXPECT_FALSE(noMove.IsActive());
    // One warning each for the DOFloat and the DOMove without a target.
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    Transform* t = Make("t");
    int completes = 0;
    Debug::SetEcho(false);
    // Throws on every update, the one on the final frame included, so completion has to survive an
    // exception thrown just before it.
    DOMoveX(t, 1, 0.5f).OnUpdate([] { throw std::runtime_error("bad update"); }).OnComplete([&] { ++completes; });
    Step(30);
    EXPECT_EQ(t->position().x, 1.f);
    EXPECT_EQ(completes, 1);
    Debug::SetEcho(true);
    // One logged exception for each of the 30 frames.
    EXPECT_EQ(log.errors(), 30);
    // Without this, the check in TearDown would fail the test on these errors.
    log.lines.clear();  // expected
}

namespace {
// Makes a tween in Start and has a routine wait for it, so the test can see when the wait ends.
struct Waiter : Behaviour {
    Tween tween;
    bool resumed = false;
    Routine Run() {
        co_await tween.WaitForCompletion();
        resumed = true;
    }
    void Start() override {
        // The tween has to exist before the routine starts, because Run waits on whatever handle
        // the field holds then.
        tween = DOMoveX(transform(), 1, 0.5f);
        StartCoroutine(Run());
    }
};
}  // namespace

TEST_F(TweenTest, RoutineWaitsForATween) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    Step(20);
    EXPECT_FALSE(w->resumed);
    // 35 frames in all against the 30 the tween lasts, which leaves a little slack for starting
    // and resuming.
    Step(15);
    EXPECT_TRUE(w->resumed);
}

TEST_F(TweenTest, TweenComponentAutoplaysWhenItsObjectBecomesActive) {
    auto* go = GameObject::Create("anim");
    // Hidden before the component is added, so Start, which builds the tween, waits until the
    // object is shown.
    go->SetActive(false);
    auto* anim = go->AddComponent<DOTweenAnimation>();
    anim->animationType = DOTweenAnimation::AnimationType::LocalMove;
    anim->endValueV3 = {5, 0, 0};
    anim->duration = 1;
    anim->easeType = Ease::Linear;
    int completes = 0;
    anim->onComplete = [&] { ++completes; };
    Step(30);
    EXPECT_EQ(go->transform()->localPosition().x, 0.f);
    go->SetActive(true);
    Step(30);
    // The wide tolerance allows for a frame lost to starting: the object covers 5/60, about 0.083,
    // per frame.
    EXPECT_NEAR(go->transform()->localPosition().x, 2.5f, 0.1f);
    anim->DOPause();
    float held = go->transform()->localPosition().x;
    Step(30);
    EXPECT_EQ(go->transform()->localPosition().x, held);
    anim->DOPlay();
    // Ten frames more than the half that remains, again to absorb a late start.
    Step(40);
    EXPECT_EQ(go->transform()->localPosition().x, 5.f);
    EXPECT_EQ(completes, 1);
    // Restart after it ended makes it again from where the object stands.
    go->transform()->set_localPosition({0, 0, 0});
    // The first tween was auto-killed on completing, so this builds a new one at once and 60
    // frames are enough.
    anim->DORestart();
    Step(60);
    EXPECT_EQ(go->transform()->localPosition().x, 5.f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, TweenComponentWithoutAutoplayWaitsForPlayAndStopsForGood) {
    auto* go = GameObject::Create("path");
    auto* path = go->AddComponent<DOTweenPath>();
    path->wps = {{2, 0, 0}, {2, 2, 0}};
    path->duration = 1;
    path->easeType = Ease::Linear;
    path->loops = -1;
    path->autoPlay = false;
    // The component has started and built its tween by now, but with autoPlay off it is paused and
    // the object must not move.
    Step(30);
    EXPECT_EQ(go->transform()->position(), (Vector3{0, 0, 0}));
    path->DOPlay();
    // The path is 4 units long with its corner at 2, so half the duration lands on the first
    // waypoint.
    Step(30);
    ExpectNear(go->transform()->position(), {2, 0, 0});
    // The path loops for ever, so without the kill the object would have moved on in the next ten
    // frames.
    path->DOKill();
    Step(10);
    ExpectNear(go->transform()->position(), {2, 0, 0});
}

TEST_F(TweenTest, FadeComponentUsesARegisteredColourFinder) {
    struct Tint : Component {
        Color color = Color::white();
    };
    // The finder stays registered after this test. It captures nothing from the test and answers
    // empty for objects without a Tint, so other tests are not affected.
    AddTweenColorFinder([](GameObject* go) -> ColorBinding {
        auto* tint = go->GetComponent<Tint>();
        if (!tint) return {};
        return {tint, [tint] { return tint->color; }, [tint](Color c) { tint->color = c; }};
    });
    auto* go = GameObject::Create("faded");
    auto* tint = go->AddComponent<Tint>();
    auto* anim = go->AddComponent<DOTweenAnimation>();
    anim->animationType = DOTweenAnimation::AnimationType::Fade;
    anim->endValueFloat = 0;
    anim->duration = 0.5f;
    // The fields are set before the first frame because Start builds the tween from them. After
    // 0.5 seconds the alpha is exactly 0 and the other channels are unchanged.
    Step(30);
    EXPECT_EQ(tint->color, Color(1, 1, 1, 0));
    // Without a picture the component does nothing and says so.
    auto* bare = GameObject::Create("bare")->AddComponent<DOTweenAnimation>();
    bare->animationType = DOTweenAnimation::AnimationType::Fade;
    Step();
    EXPECT_FALSE(bare->tween.IsActive());
    // Also shows that the faded object found its colour without a warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(TweenTest, HashHelpers) {
    auto* go = GameObject::Create("hash");
    int completes = 0;
    // Hash values come in mixed types: floats, whole numbers and doubles for times, a name or an
    // enumerator for the ease, and a function or a handler name for the completion.
    iTween::MoveTo(go, Hash{{"position", Vector3{2, 0, 0}}, {"time", 0.5f}, {"easetype", "linear"},
                            {"oncomplete", std::function<void()>([&] { ++completes; })}});
    go->transform()->set_localScale({1, 1, 1});
    iTween::ScaleFrom(go, Hash{{"scale", Vector3{0, 0, 1}}, {"time", 1}, {"delay", 0.25},
                               {"easetype", iTween::EaseType::easeOutBack}});
    // The delay does not hold back the jump to the given scale, which has to show before a frame
    // has run.
    EXPECT_EQ(go->transform()->localScale(), (Vector3{0, 0, 1}));
    Step(15);
    EXPECT_NEAR(go->transform()->position().x, 1, 1e-4f);
    Step(15);
    EXPECT_EQ(completes, 1);
    // 75 frames in total: 0.25 seconds of delay plus the one-second scale.
    Step(45);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));

    auto* spinner = GameObject::Create("spinner");
    iTween::RotateTo(spinner, Hash{{"z", 90}, {"time", 1}, {"looptype", "pingPong"}, {"easetype", "linear"}});
    // 1.5 passes of a ping-pong: up to 90 degrees, then halfway back to 45.
    Step(90);
    EXPECT_NEAR(spinner->transform()->eulerAngles().z, 45, 0.01f);
    // The looping tween would never end by itself, and Stop has to take effect without waiting for
    // a frame.
    iTween::Stop(spinner);
    EXPECT_FALSE(DOTween::IsTweening(spinner->transform()));
    // A handler name goes to the object's behaviours.
    auto* b = go->AddComponent<Behaviour>();
    bool named = false;
    b->OnMessage("Arrived", [&] { named = true; });
    iTween::MoveTo(go, Hash{{"x", 0}, {"time", 0.1f}, {"oncomplete", "Arrived"}});
    // The move takes 6 frames, so ten are enough for the message to arrive.
    Step(10);
    EXPECT_TRUE(named);
}
