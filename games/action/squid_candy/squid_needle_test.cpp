// Squid candy needle through drags: tracing the whole outline breaks every outer piece and wins, five inner
// sensors break the shape and fail, the trail dots follow the tip, and candy 0 is free from the first start.
#include "games/action/squid_candy/squid_needle.h"

#include <cmath>

#include <gtest/gtest.h>

#include "games/action/squid_candy/candy_paint.h"
#include "games/action/squid_candy/register.h"
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "services/ads_manager.h"
#include "services/events_manager.h"
#include "shell/shell_testing.h"

using namespace engine;
using engine::testing::ShellWorld;

namespace {

// Starts the needle game in a shell world, with prefs from the hook stored before the scene
// starts, and keeps raw pointers to the controller and needle of that scene.
struct NeedleRun {
    ShellWorld sw{{squid_candy::register_templates}};
    SquidGameController* game = nullptr;
    NeedleDrag* needle = nullptr;
    explicit NeedleRun(std::function<void()> before = {}) {
        if (before) before();
        sw.SetMenu({ShellWorld::Row("SquidGameController", 0)});
        sw.Start("SquidGameController");
        sw.Frames(2);
        game = SquidGameController::instance.get();
        needle = FindObjectOfType<NeedleDrag>();
    }
    Vector3 centre() const { return game->spanwMidPOint->position(); }
    // Strokes through the world points in turn; the tip moves with the finger, which starts on the tip.
    void Trace(const std::vector<Vector3>& pts) {
        // Putting the finger down exactly on the tip makes the drag offset zero, so the points
        // given are the points the tip goes to.
        Vector3 at = game->needle_transform->position();
        for (const Vector3& p : pts) {
            if (game->isDone) return;
            sw.Drag(ShellWorld::ScreenOf(at), ShellWorld::ScreenOf(p), 0.05f);
            // Read back instead of taking p, because the needle stays behind when the finger is
            // off every collider.
            at = game->needle_transform->position();
        }
    }
    // Starts at i = 1, as the needle already stands at the first angle. For example, 1.1 turns in
    // 60 strokes gives 6.6 degrees a stroke, about 0.18 units at radius 1.6.
    std::vector<Vector3> Circle(float r, float from, float turns, int strokes) const {
        std::vector<Vector3> v;
        for (int i = 1; i <= strokes; ++i) {
            float a = from + 2 * 3.14159265f * turns * (float)i / (float)strokes;
            v.push_back(centre() + Vector3{r * std::cos(a), r * std::sin(a), 0});
        }
        return v;
    }
    CandyInner* inner() const { return game->candy->GetComponentInChildren<CandyInner>(); }
    int Broken() const { return game->candy->currentBreakcount; }
};

}  // namespace

TEST(SquidCandyNeedle, TracingTheWholeOutlineWinsAndMovesTheChoiceOn) {
    NeedleRun r;
    ASSERT_TRUE(r.game->candy);
    EXPECT_EQ(r.game->candy->totalBreakCount, 8);
    // The circle's outline has radius 1.6; the needle starts on its top.
    r.Trace(r.Circle(1.6f, 3.14159265f / 2, 1.1f, 60));
    // Sensors count when the needle leaves them, so the trace runs a tenth of a turn past its
    // start to clear the last ones.
    EXPECT_EQ(r.Broken(), 8);
    EXPECT_FALSE(r.game->candy->innerBreak);
    EXPECT_FALSE(r.game->candy->outline->activeSelf());
    // The panel needs at least 1.15 s after the last break, so it cannot be tested straight after
    // the trace.
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 5));
    EXPECT_TRUE(r.game->isDone);
    EXPECT_TRUE(r.game->endFx->activeSelf());
    EXPECT_EQ(Prefs::GetInt("SQUID_GAME_INDEX"), 1);
}

TEST(SquidCandyNeedle, TheTrailIsGreenOnTheLineAndRedOffIt) {
    NeedleRun r;
    r.Trace(r.Circle(1.6f, 3.14159265f / 2, 0.15f, 6));
    ASSERT_FALSE(r.game->dots.empty());
    for (auto& d : r.game->dots) EXPECT_EQ(d->tag(), "P_2");
    const size_t green = r.game->dots.size();
    // Out onto the plate, away from the line.
    r.Trace({r.centre() + Vector3{0, 3.2f, 0}, r.centre() + Vector3{1.5f, 3.4f, 0}});
    // The trail must have grown, or back() would be an old green dot. Only the last dot is tested
    // for red, since the stroke begins on the line and its first dots may still be green.
    ASSERT_GT(r.game->dots.size(), green);
    EXPECT_EQ(r.game->dots.back()->tag(), "P_3");
    // A new candy clears the trail.
    ASSERT_TRUE(r.sw.TapButton("Candy0"));
    EXPECT_TRUE(r.game->dots.empty());
}

TEST(SquidCandyNeedle, FiveInnerSensorsBreakTheShapeAndFail) {
    NeedleRun r;
    CandyInner* shape = r.inner();
    // With six or more sensors, a break at the fifth shows that maxValue decides and not the full
    // count.
    ASSERT_GE(shape->collsionCount, 6);
    // Into the middle, then round inside the shape until four sensors are passed: still whole.
    r.Trace({r.centre() + Vector3{0, 0.8f, 0}});
    // Each of the 80 strokes is about 0.06 units long, short enough for the loop below to stop at
    // exactly four sensors.
    std::vector<Vector3> round = r.Circle(0.8f, 3.14159265f / 2, 1.0f, 80);
    size_t i = 0;
    for (; i < round.size() && shape->currentcollisionCount < 4; ++i) r.Trace({round[i]});
    ASSERT_EQ(shape->currentcollisionCount, 4);
    EXPECT_FALSE(r.game->candy->innerBreak);
    EXPECT_FALSE(r.game->isDone);
    // Goes on from the point where the first loop stopped, since i is shared.
    for (; i < round.size() && !r.game->isDone; ++i) r.Trace({round[i]});
    // Exactly five, because isDone keeps later exits from counting.
    EXPECT_EQ(shape->currentcollisionCount, 5);
    EXPECT_TRUE(r.game->candy->innerBreak);
    EXPECT_TRUE(r.game->isDone);
    EXPECT_FALSE(r.game->candy->outline->activeSelf());
    ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "fail"; }, 3));
    EXPECT_EQ(Prefs::GetInt("SQUID_GAME_INDEX"), 0);
    EXPECT_FALSE(GameManager::Instance().IsLevelCompleted);
}

TEST(SquidCandyNeedle, CandyZeroIsFreeAndOthersComeWithTheirOwnReward) {
    NeedleRun r;
    EXPECT_EQ(Prefs::GetInt("Candy0"), 1);
    EXPECT_FALSE(r.game->locks[0]->activeSelf());
    EXPECT_TRUE(r.game->locks[1]->activeSelf());
    Candy* first = r.game->candy.get();
    ASSERT_TRUE(r.sw.TapButton("Candy0"));
    // The new candy is created before the old one is destroyed, so the two cannot share an address
    // and comparing pointers is enough.
    EXPECT_NE(r.game->candy.get(), first) << "an unlocked candy is played without an ad";
    first = r.game->candy.get();

    ASSERT_TRUE(r.sw.TapButton("Candy3"));
    EXPECT_EQ(EventsManager::Placement, "UnlockItems");
    ASSERT_TRUE(AdsManager::instance && AdsManager::instance->_rewarded);
    auto reward = AdsManager::instance->_rewarded;
    EXPECT_EQ(r.game->candy.get(), first);
    EXPECT_EQ(Prefs::GetInt("SQUID_GAME_INDEX"), 0);
    // Calling the stored callback by hand stands for an ad watched to its end.
    reward();
    r.sw.Frame();
    EXPECT_EQ(Prefs::GetInt("Candy3"), 1);
    EXPECT_FALSE(r.game->locks[3]->activeSelf());
    EXPECT_EQ(r.game->candy->totalBreakCount, 12);
    EXPECT_EQ(Prefs::GetInt("SQUID_GAME_INDEX"), 3);
    EXPECT_EQ(r.game->needle_transform->position(), r.game->candy->startPoint->position());
}

TEST(SquidCandyNeedle, TheScratchSwellsWhileMovingAndFadesAtRest) {
    NeedleRun r;
    GameManager::Instance().set_SoundOn(true);
    AudioSource* loop = r.needle->bolt_fx.get();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->volume(), 0);
    Vector2 a = ShellWorld::ScreenOf(r.game->needle_transform->position());
    Vector2 b = ShellWorld::ScreenOf(r.game->needle_transform->position() + Vector3{2, 0, 0});
    // Starts the drag without finishing it, so the volume is read while the finger still moves. At
    // 4 per second, reaching 0.4 takes about 0.1 s.
    r.sw.world().Drag(a, b, 0.3f);
    r.sw.Frames(12);
    EXPECT_GE(loop->volume(), 0.4f);
    r.sw.world().FinishGestures();
    // At 4 per second, 0.3 s is enough to take off 1.2, far more than the peak of about 0.45.
    r.sw.Step(0.3f);
    EXPECT_EQ(loop->volume(), 0);
    // With the candy-merge switch on, the loop keeps its volume.
    Prefs::SetInt("Sound", 1);
    // Without the switch this volume would fade out in under 0.1 s at rest, so an unchanged value
    // shows that the loop is left alone.
    loop->set_volume(0.3f);
    r.sw.Step(0.3f);
    EXPECT_FLOAT_EQ(loop->volume(), 0.3f);
}

// Every candy of the row can be won by tracing its own outline.
TEST(SquidCandyNeedle, EveryCandyIsWonByTracingItsOutline) {
    // The order must match the candy row, because the index c picks both the candy and its
    // outline.
    const squid_candy::ShapeKind kinds[] = {squid_candy::ShapeKind::Circle, squid_candy::ShapeKind::Triangle,
                                            squid_candy::ShapeKind::Star, squid_candy::ShapeKind::Heart};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        NeedleRun r([c] {
            Prefs::SetInt("Candy" + std::to_string(c), 1);
            Prefs::SetInt("SQUID_GAME_INDEX", c);
        });
        // The path below is built for kinds[c], so the test stops here if another candy was
        // opened.
        ASSERT_EQ(r.game->currentIndex, c);
        std::vector<engine::Vector2> outline = squid_candy::Outline(kinds[c]);
        // From the outline point nearest the needle's start, once round and a little more, in short strokes.
        size_t first = 0;
        // Outline points are relative to the candy's centre, so the start is brought into the same
        // frame before distances are compared.
        Vector3 start = r.game->needle_transform->position() - r.centre();
        for (size_t i = 0; i < outline.size(); ++i)
            if ((outline[i] - Vector2{start.x, start.y}).magnitude() <
                (outline[first] - Vector2{start.x, start.y}).magnitude())
                first = i;
        std::vector<Vector3> path;
        // Walks every edge once and then three more, so the needle also leaves the sensors near
        // its start.
        for (size_t k = 0; k <= outline.size() + 2; ++k) {
            Vector2 a = outline[(first + k) % outline.size()], b = outline[(first + k + 1) % outline.size()];
            // An edge of length 1.5 is cut into three strokes of 0.5. The lower bound of 1 keeps a
            // very short or empty edge from giving zero steps.
            const int steps = std::max(1, (int)std::ceil((b - a).magnitude() / 0.6f));
            // Begins at 1 because point a is where the previous edge ended.
            for (int s = 1; s <= steps; ++s) {
                Vector2 p = a + (b - a) * ((float)s / (float)steps);
                path.push_back(r.centre() + Vector3{p.x, p.y, 0});
            }
        }
        r.Trace(path);
        EXPECT_EQ(r.Broken(), r.game->candy->totalBreakCount);
        EXPECT_FALSE(r.game->candy->innerBreak);
        ASSERT_TRUE(r.sw.RunUntil([&] { return r.sw.panel() == "win"; }, 5));
        EXPECT_EQ(Prefs::GetInt("SQUID_GAME_INDEX"), (c + 1) % 4);
    }
}
