// Level 5 through one-finger strokes: every figure drawn wins and the key wraps, a drawn line again adds nothing, the
// band follows the finger, and the countdown's loss ends the drawing.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level5/level5.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"

using namespace engine;
using levels::Level5Manager;
using levels::Level5Point;
using levels::testing::LevelWorld;

namespace {

// One stroke per figure that draws every line (point numbers from 0).
const std::vector<int> kStrokes[3] = {{0, 2, 4, 1, 3, 0}, {0, 1, 3, 4, 2, 3, 0, 2, 1}, {2, 0, 1, 2, 3, 4, 2}};

struct Run5 : LevelWorld {
    Level5Manager* m = nullptr;
    explicit Run5(int index = 0) : LevelWorld("Level5Manager", [index] { Prefs::SetInt("LINE_DRAW", index); }) {
        m = Context::get().FindObjectOfType<Level5Manager>();
    }
    GameObject* Figure() {
        for (auto& l : m->lvls)
            if (l->activeSelf()) return l.get();
        return nullptr;
    }
    Vector2 Point(int i) { return Screen(Figure()->transform()->Find("Point" + std::to_string(i + 1))->gameObject()); }
    int Done() {
        int n = 0;
        for (auto& g : m->_lineGroup)
            for (auto& s : g.linePoints) n += s.isDone;
        return n;
    }
    void Stroke(const std::vector<int>& pts, bool lift = true) {
        auto& in = w.world().input();
        in.FeedPointer(0, PointerAction::Down, Point(pts[0]));
        w.Frame();
        for (size_t i = 1; i < pts.size(); ++i) {
            Vector2 a = Point(pts[i - 1]), b = Point(pts[i]);
            for (int k = 1; k <= 12; ++k) {
                in.FeedPointer(0, PointerAction::Move, a + (b - a) * (float(k) / 12));
                w.Frame();
            }
            w.Frame();
        }
        if (lift) {
            in.FeedPointer(0, PointerAction::Up, Point(pts.back()));
            w.Frame();
        }
    }
};

TEST(Level5, EveryFigureDrawnInOneStrokeWinsAndTheKeyWraps) {
    for (int index = 0; index < 3; ++index) {
        Run5 r(index);
        ASSERT_NE(r.m, nullptr);
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 12);
        EXPECT_EQ(EventsManager::gameName, GameName::Oneline_Star);
        EXPECT_EQ(r.Figure(), r.m->lvls[(size_t)index].get());
        r.Stroke(kStrokes[index]);
        EXPECT_TRUE(r.m->isCompleted) << index;
        EXPECT_EQ(r.Done(), (int)kStrokes[index].size() - 1);
        EXPECT_TRUE(r.w.world().Logged("completed"));
        EXPECT_EQ(Prefs::GetInt("LINE_DRAW"), (index + 1) % 3);
        EXPECT_FALSE(FailTimer::inst->updateTime);
        r.RunOutClock();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
    }
}

TEST(Level5, ALineDrawnAgainAddsNothingAndTheBandFollowsTheFinger) {
    Run5 r;
    r.Stroke({0, 2, 0}, false);
    EXPECT_EQ(r.Done(), 1);
    // Held between two points: the band runs from the last point to the finger.
    auto& in = r.w.world().input();
    Vector2 half = r.Point(0) + (r.Point(3) - r.Point(0)) * 0.5f;
    in.FeedPointer(0, PointerAction::Move, half);
    r.w.Frame();
    EXPECT_TRUE(r.m->drawLine->enabled());
    ASSERT_EQ(r.m->drawLine->positionCount(), 2);
    in.FeedPointer(0, PointerAction::Up, half);
    r.w.Frame();
    EXPECT_FALSE(r.m->drawLine->enabled());
    EXPECT_EQ(r.m->drawLine->positionCount(), 0);
    EXPECT_FALSE(r.m->decided());
}

TEST(Level5, TheCountdownLosesAndEndsTheDrawing) {
    Run5 r;
    r.Stroke({0, 2, 4});
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // The rest of the star after the loss: nothing drawn, the figure stays for the next start.
    r.Stroke({4, 1, 3, 0});
    EXPECT_EQ(r.Done(), 2);
    EXPECT_FALSE(r.m->isCompleted);
    EXPECT_EQ(Prefs::GetInt("LINE_DRAW"), 0);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
