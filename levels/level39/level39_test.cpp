// Level 39 through drawn paths: every car park won by a path round its barriers and the key's wrap, a path into a
// barrier, a tap on the car, a path begun away from the car, and the countdown; each car park clear of the title
// with its barriers on it.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level39/level39.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

using namespace engine;
using levels::CarFollowerLevel39;
using levels::Level39;
using levels::testing::Inside;
using levels::testing::LevelWorld;
using levels::testing::ScreenBox;
using Route = std::vector<Vector2>;

namespace {

// From each car round its barriers into its space.
const Route kRoutes[3] = {
    {{0, -7.2f}, {-3.6f, -3.0f}, {-3.6f, 2.0f}, {0, 3.0f}, {0, 5.4f}},
    {{-3.8f, -7.2f}, {3.9f, -3.0f}, {3.9f, 5.4f}},
    {{3.8f, -7.2f}, {3.8f, 0}, {-3.9f, 0}, {-3.9f, 5.4f}},
};

// Runs Level39 in a test world and plays it by finger input alone. The constructor chooses the car
// park through the saved index, Draw turns a route into pointer events with a frame after each
// one, and Drive then lets the world run until the level is decided. Call Draw before Drive, since
// the car sets off only once it has a path.
struct Run39 : LevelWorld {
    Level39* l = nullptr;
    // The index is handed over as a callback because the level already exists when the constructor
    // body runs, too late to choose the car park.
    explicit Run39(int index = 0) : LevelWorld("Level39", [index] { Prefs::SetInt("Lvl39Index", index); }) {
        l = Context::get().FindObjectOfType<Level39>();
    }
    CarFollowerLevel39* Car() { return l->carTransform->GetComponent<CarFollowerLevel39>(); }
    static Vector2 S(Vector2 p) { return engine::testing::ShellWorld::ScreenOf({p.x, p.y, 0}); }
    // The route needs at least one point, as r[0] and r.back() are read unchecked. A single point
    // skips the loop and becomes a plain tap.
    void Draw(const Route& r) {
        auto& in = w.world().input();
        in.FeedPointer(0, PointerAction::Down, S(r[0]));
        w.Frame();
        for (size_t i = 1; i < r.size(); ++i) {
            // Adding one after the cut to int keeps each move under 0.3 units and the divisor
            // above zero even for two equal points. A leg of 7.7 units gives 25 + 1 = 26 moves of
            // about 0.296.
            int steps = (int)((r[i] - r[i - 1]).magnitude() / 0.3f) + 1;
            for (int k = 1; k <= steps; ++k) {
                in.FeedPointer(0, PointerAction::Move, S(r[i - 1] + (r[i] - r[i - 1]) * (float(k) / float(steps))));
                w.Frame();
            }
        }
        in.FeedPointer(0, PointerAction::Up, S(r.back()));
        w.Frame();
    }
    bool Drive() { return w.RunUntil([&] { return l->decided(); }, 12); }
};

TEST(Level39, EveryCarParkIsWonByItsPathAndTheKeyWraps) {
    for (int index = 0; index < 3; ++index) {
        Run39 r(index);
        ASSERT_NE(r.l, nullptr);
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 10.5f);
        EXPECT_EQ(EventsManager::gameName, GameName::Safe_Parking);
        // Proves that the saved index, and not just the build order, picked the car.
        EXPECT_EQ(r.l->carTransform.get(), r.l->lvls[(size_t)index].car.get());
        r.Draw(kRoutes[index]);
        EXPECT_GT(r.l->points.size(), 10u);
        EXPECT_EQ(r.l->lineRenderer->positionCount(), (int)r.l->points.size());
        ASSERT_TRUE(r.Drive()) << index;
        EXPECT_TRUE(r.Car()->isParked) << index;
        EXPECT_FALSE(r.Car()->hasHitObstacle);
        EXPECT_TRUE(GameManager::Instance().IsLevelCompleted) << index;
        // The win moves the saved index on: 0 to 1, 1 to 2, and 2 back to 0.
        EXPECT_EQ(Prefs::GetInt("Lvl39Index"), (index + 1) % 3);
        // Running the countdown out after the win shows that it can neither add a fail nor count
        // the win twice.
        r.RunOutClock();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
    }
}

// The title under the top bar stays off the asphalt, and no barrier or sign runs past the asphalt's edge.
TEST(Level39, EveryCarParkClearsTheTitleAndHoldsItsBarriers) {
    for (int index = 0; index < 3; ++index) {
        Run39 r(index);
        Transform* park = r.l->lvls[(size_t)index].lvl->transform();
        Transform* ground = park->Find("Ground");
        ASSERT_NE(ground, nullptr);
        const Rect board = ScreenBox(ground->GetComponent<SpriteRenderer>());
        EXPECT_EQ(levels::testing::HintMeets("Ground"), "") << index;
        int pieces = 0;
        for (int c = 0; c < park->childCount(); ++c) {
            GameObject* go = park->GetChild(c)->gameObject();
            // rfind with position 0 matches only a prefix, so the numbered barriers all pass.
            // Cones are direct children of the park too, not of their barrier, so this one loop
            // reaches both.
            if (go->name().rfind("Barrier", 0) != 0 && go->name() != "Cone") continue;
            ++pieces;
            EXPECT_TRUE(Inside(ScreenBox(go->GetComponent<SpriteRenderer>()), board)) << index << " " << go->name();
        }
        // Keeps the test from passing on an empty match if the names change. The first park has
        // one barrier and four cones, five pieces in all.
        EXPECT_GE(pieces, 2) << index;
    }
}

// The crash shows in two stages: the hit flags, the grey tint and IsLevelFailed come at once, the
// counted fail and its panel later.
TEST(Level39, APathIntoABarrierCrashesAndLosesHalfASecondLater) {
    Run39 r;
    r.Draw({{0, -7.2f}, {0, 5.4f}});  // straight through the barrier
    ASSERT_TRUE(r.Drive());
    EXPECT_TRUE(r.Car()->hasHitObstacle);
    EXPECT_FALSE(r.Car()->isMoving);
    EXPECT_TRUE(GameManager::Instance().IsLevelFailed);
    EXPECT_EQ(r.l->carTransform->GetComponent<SpriteRenderer>()->color, Color(0.5f, 0.5f, 0.5f, 1));
    // Time and place are kept from the moment of the crash, to check below that the countdown has
    // stopped and that the car has drifted less than 0.3 units.
    float left = r.l->TimeLeft;
    Vector3 stopped = r.l->carTransform->position();
    r.w.Step(0.4f);
    EXPECT_EQ(LevelWorld::Fails(), 0);
    r.Settle();
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_FLOAT_EQ(r.l->TimeLeft, left);
    EXPECT_LT((r.l->carTransform->position() - stopped).magnitude(), 0.3f);
    // A loss leaves the index alone, so the same car park comes again.
    EXPECT_EQ(Prefs::GetInt("Lvl39Index"), 0);
}

TEST(Level39, ATapOnTheCarRollsItThereAndLoses) {
    Run39 r;
    // The tap lands 0.2 units above the car's centre, so the path ends far short of the space and
    // the loss comes without a hit.
    r.Draw({{0, -7.0f}});
    ASSERT_TRUE(r.Drive());
    EXPECT_FALSE(r.Car()->hasHitObstacle);
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level39, APathBegunAwayFromTheCarIsNotDrawn) {
    Run39 r;
    r.Draw({{2.0f, -7.2f}, {2.0f, -4.0f}});
    EXPECT_TRUE(r.l->points.empty());
    // A refused start must not use up the drawing: the player can still begin again at the car.
    EXPECT_TRUE(r.l->canDrawPath);
    EXPECT_FALSE(r.Car()->isMoving);
    r.w.Step(1);
    EXPECT_FALSE(r.l->decided());
}

// With no path drawn, the loss can come only through OnTimeUp.
TEST(Level39, TheCountdownLosesOnce) {
    Run39 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_EQ(LevelWorld::Wins(), 0);
}

}  // namespace
