// Level 48 through strokes: every grid won by its full stroke and the key's wrap, the end reached too early, a
// finger lifted mid-stroke, a lift on the start dot alone, and the countdown.
#include <gtest/gtest.h>

#include "levels/frame/level_testing.h"
#include "levels/level48/level48.h"
#include "platform/audio/audio.h"
#include "platform/render/renderers.h"
#include "platform/store/prefs.h"
#include "shell/fail_timer.h"
#include "shell/ui_manager.h"

using namespace engine;
using levels::Level48Dot;
using levels::Level48GameController;
using levels::Level48Grid;
using levels::testing::LevelWorld;
using Cells = std::vector<std::pair<int, int>>;

namespace {

// Plays the level as a finger would and checks what each stroke leads to. Run48 sets the stage key
// and finds the controller and the grid in play; its strokes name cells as column and row, turn
// them into screen points and run a frame after each pointer event. The tests read the grid
// straight after the stroke, then step time or settle until the panel shows. Each path here starts
// at its layout's start cell, ends at its end cell and takes in each dot that is no cross.
const Cells kSolutions[3] = {
    {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}},
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 0}, {3, 0}, {4, 0},
     {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 4}, {1, 4}, {0, 4}, {0, 3}},
};

struct Run48 : LevelWorld {
    Level48GameController* c = nullptr;
    Level48Grid* g = nullptr;
    explicit Run48(int index = 0) : LevelWorld("Level48GameController", [index] { Prefs::SetInt("LEVEL48_INDEX", index); }) {
        c = Context::get().FindObjectOfType<Level48GameController>();
        g = Context::get().FindObjectOfType<Level48Grid>();
    }
    // Searches by the dot's cell, not its place in the list. A cell outside the grid records a
    // failure without stopping the test, and the stroke goes on from the zero point.
    Vector2 At(std::pair<int, int> cell) {
        for (auto& d : g->dots)
            if (d->position.x == cell.first && d->position.y == cell.second) return Screen(d->gameObject());
        ADD_FAILURE() << "no dot " << cell.first << "," << cell.second;
        return {};
    }
    // One finger through the cells in order, a few frames a step; lifted at the end when asked.
    void Stroke(const Cells& cells, bool lift = true) {
        auto& in = w.world().input();
        in.FeedPointer(0, PointerAction::Down, At(cells[0]));
        w.Frame();
        for (size_t i = 1; i < cells.size(); ++i) {
            Vector2 a = At(cells[i - 1]), b = At(cells[i]);
            // Quarter steps give the grid a frame at each stage of the way; at k = 4 the finger is
            // exactly on the next cell.
            for (int k = 1; k <= 4; ++k) {
                in.FeedPointer(0, PointerAction::Move, a + (b - a) * (float(k) / 4));
                w.Frame();
            }
        }
        // With the finger left down, a result can only come from the dots reached, not from the
        // lift.
        if (lift) {
            in.FeedPointer(0, PointerAction::Up, At(cells.back()));
            w.Frame();
        }
    }
};

TEST(Level48, EveryGridIsWonByItsFullStrokeAndTheKeyWraps) {
    for (int index = 0; index < 3; ++index) {
        Run48 r(index);
        ASSERT_NE(r.g, nullptr);
        EXPECT_EQ(EventsManager::gameName, GameName::Dot_Hunt);
        EXPECT_EQ(r.g->gameObject(), r.c->lvls[(size_t)index].get());
        r.Stroke(kSolutions[index]);
        // The crosses stay out of the list: 9 - 1 = 8 dots, 16 - 2 = 14 and 25 - 3 = 22.
        EXPECT_EQ(r.g->dotList.size(), kSolutions[index].size()) << index;
        EXPECT_FALSE(r.g->isUpdating);
        EXPECT_FALSE(FailTimer::inst->updateTime);
        EXPECT_EQ(r.g->lineRenderer->positionCount(), (int)kSolutions[index].size());
        r.w.Step(0.3f);
        // The key goes 0 to 1, 1 to 2 and 2 back to 0.
        EXPECT_EQ(Prefs::GetInt("LEVEL48_INDEX"), (index + 1) % 3) << index;
        // Time running out after the win must not add a loss.
        r.RunOutClock();
        EXPECT_EQ(r.w.panel(), "win");
        EXPECT_EQ(LevelWorld::Wins(), 1);
        EXPECT_EQ(LevelWorld::Fails(), 0);
    }
}

TEST(Level48, TheEndReachedWithDotsLeftFailsAfterItsCheck) {
    Run48 r;
    // The end is next to the start in this grid, so two dots reach it with six still to visit.
    r.Stroke({{0, 0}, {0, 1}}, false);
    EXPECT_FALSE(r.g->isUpdating);
    EXPECT_FALSE(FailTimer::inst->updateTime);
    r.w.Step(0.25f);
    EXPECT_TRUE(UIManager::instance->WrongSound->isPlaying());
    for (auto& d : r.g->dots) EXPECT_EQ(d->renderer->color, r.g->GrayColor);
    // This makes 1.05 seconds since the stroke: the wrong sound and the grey dots come well before
    // the panel.
    r.w.Step(0.8f);
    EXPECT_EQ(r.w.panel(), "none");
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    // A loss leaves the key alone, so the same grid comes up again.
    EXPECT_EQ(Prefs::GetInt("LEVEL48_INDEX"), 0);
}

TEST(Level48, LiftingTheFingerMidStrokeFailsButNotOnTheStartAlone) {
    Run48 r;
    r.Stroke({{0, 0}});
    EXPECT_FALSE(r.c->decided());
    EXPECT_EQ(r.g->dotList.size(), 1u);
    // The lone start dot decided nothing, so the same world takes a second stroke; three dots of
    // eight, then a lift, lose.
    r.Stroke({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(r.c->decided());
    r.Settle();
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
}

TEST(Level48, CrossesAndDiagonalsAreNotPartOfTheStroke) {
    Run48 r;
    r.Stroke({{0, 0}, {1, 1}, {2, 2}}, false);  // the cross, then a dot no neighbour of the start
    // The diagonal passes 2.6 / √2, about 1.84 units, from the side dots' centres, outside their
    // 0.85 radius, so only the start is listed.
    EXPECT_EQ(r.g->dotList.size(), 1u);
    EXPECT_FALSE(r.c->decided());
}

TEST(Level48, TheCountdownLosesOnce) {
    Run48 r;
    r.RunOutClock();
    EXPECT_EQ(r.w.timerText(), "00:00");
    EXPECT_EQ(r.w.panel(), "fail");
    EXPECT_EQ(LevelWorld::Fails(), 1);
    EXPECT_FALSE(r.g->isUpdating);
}

}  // namespace
