// The dot-connect puzzle through the shell and real drags: every shipped board won along its solution, short
// releases costing moves, the budget losing, a finished line erased by a crossing, the skip and the wrap.
#include <gtest/gtest.h>

#include "games/puzzle/dot_connect/dot_connect.h"
#include "games/puzzle/dot_connect/dot_board.h"
#include "games/puzzle/dot_connect/register.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ads_manager.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using dot_connect::GridCell;

namespace {

// Fixture that runs the puzzle in a whole shell world and plays it by pointer input. The order is
// Open, then Drag, then checks on the manager and controller; Place swaps in another board within
// the same world.
struct DotTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    DotConnectLevelManager* mgr = nullptr;

    void Open(int board = 0) {
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{dot_connect::register_templates});
        Place(board);
    }
    void Place(int board) {
        // The index has to be stored before the start, because the manager picks its board from
        // it. The two frames then let the manager and its board come up.
        Prefs::SetInt("LevelIndex", board);
        w->Start("DotConnectLevelManager");
        w->Frames(2);
        // Fetched anew on each placement, since the pointer from the previous placement no longer
        // belongs to the running game.
        mgr = DotConnectLevelManager::instance.get();
        ASSERT_NE(mgr, nullptr);
        ASSERT_TRUE(ctl());
    }
    void TearDown() override { w.reset(); }
    DotConnectLineController* ctl() const { return mgr->dotConectLine.get(); }
    // Looks up by the manager's own index, so after a fallback it describes the board in play
    // rather than the one asked for.
    const dot_connect::DotBoardSpec& spec() const { return dot_connect::ShippedDotBoards()[size_t(mgr->LevelIndex)]; }
    LineConnector* pair(size_t p) const { return ctl()->dotsPairData[p].get(); }
    // The world point of a grid cell: the midpoint of the pair dots that sit there, or from the board's spacing.
    Vector3 At(GridCell c) const {
        const auto& s = spec();
        // Must match Spacing and CellPosition in template.cpp, including the -0.6 board offset, or
        // the drags miss the dots. With 5 columns the spacing is 12 / 5 = 2.4, and column 0 lies
        // at x = -4.8.
        float sp = std::min(2.5f, 12.0f / float(s.cols));
        return {(c.col - (s.cols - 1) * 0.5f) * sp, (c.row - (s.rows - 1) * 0.5f) * sp - 0.6f, 0};
    }
    // One finger through the world points, a few frames per leg; lifted at the end when asked.
    void Drag(const std::vector<Vector3>& pts, bool lift = true) {
        auto& in = w->world().input();
        Vector2 p = ShellWorld::ScreenOf(pts.front());
        // The press gets a frame of its own, so the stroke starts on the first point before the
        // finger moves.
        in.FeedPointer(0, PointerAction::Down, p);
        w->Frame();
        for (size_t i = 1; i < pts.size(); ++i) {
            Vector2 a = ShellWorld::ScreenOf(pts[i - 1]), b = ShellWorld::ScreenOf(pts[i]);
            for (int k = 1; k <= 5; ++k) {
                // Five steps per leg, at 0.2, 0.4 and so on up to 1.0, so each leg ends exactly on
                // its point. The float divisor matters: integer division would give 0 for the
                // first four steps.
                p = a + (b - a) * (k / 5.f);
                in.FeedPointer(0, PointerAction::Move, p);
                w->Frame();
            }
        }
        // Without the lift the finger stays down, so a test can look at a stroke in progress; it
        // then has to feed the Up itself.
        if (!lift) return;
        in.FeedPointer(0, PointerAction::Up, p);
        w->Frames(2);
    }
    std::vector<Vector3> PathPoints(size_t p) const {
        std::vector<Vector3> out;
        for (GridCell c : spec().paths[p]) out.push_back(At(c));
        return out;
    }
};

}  // namespace

TEST_F(DotTest, EveryShippedBoardIsWonAlongItsSolutionAndTheIndexWraps) {
    const int n = int(dot_connect::ShippedDotBoards().size());
    // Keeps the loop below from passing without having checked anything if the board list came
    // back empty or cut short.
    ASSERT_GE(n, 20);
    Open();
    for (int k = 0; k < n; ++k) {
        // Open has already placed board 0.
        if (k > 0) Place(k);
        ASSERT_EQ(mgr->LevelIndex, k);
        EXPECT_EQ(mgr->levelText->text(), "Level " + std::to_string(k + 1));
        EXPECT_EQ(ctl()->totalMoves, spec().moves);
        EXPECT_EQ(mgr->CountText->text(), "Moves Left: " + std::to_string(spec().moves));
        // Names are unique per pair, and both dots of a pair carry its name and colour.
        for (size_t p = 0; p < spec().paths.size(); ++p) {
            ASSERT_EQ(pair(p)->dots.size(), 2u);
            EXPECT_EQ(pair(p)->dots[0]->name(), pair(p)->dots[1]->name());
            // Comparing only with earlier pairs covers each combination once.
            for (size_t q = 0; q < p; ++q) EXPECT_NE(pair(p)->dotsName, pair(q)->dotsName);
        }
        for (size_t p = 0; p < spec().paths.size(); ++p) {
            Drag(PathPoints(p));
            ASSERT_TRUE(pair(p)->isConnected) << "board " << k + 1 << " pair " << p;
        }
        EXPECT_EQ(ctl()->totalMoves, spec().moves) << "joined strokes cost no move";
        EXPECT_TRUE(ctl()->isDone);
        // The panel appears after a delay, so the test polls for up to two seconds instead of
        // checking at once.
        ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 2)) << "board " << k + 1;
        // Winning the last board stores 0. With 20 boards, index 18 leads to 19 and index 19 leads
        // back to 0.
        EXPECT_EQ(Prefs::GetInt("LevelIndex"), k + 1 == n ? 0 : k + 1);
    }
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(DotTest, ShortReleaseCostsAMoveAndAMissCostsNothing) {
    Open(4);
    int budget = ctl()->totalMoves;
    // A press on no dot starts nothing.
    Drag({At({0, 0}) + Vector3{1.2f, 1.2f, 0}, At({0, 0}) + Vector3{1.2f, 0.2f, 0}});
    EXPECT_EQ(ctl()->totalMoves, budget);
    // A stroke released short of its partner vanishes and costs one move.
    auto path = PathPoints(0);
    // Relies on this path having more than two cells; with only two, path[1] would be the partner
    // dot and the stroke would join.
    Drag({path[0], path[1]});
    EXPECT_FALSE(pair(0)->isConnected);
    EXPECT_EQ(pair(0)->LineRenderer->positionCount(), 0);
    EXPECT_EQ(ctl()->totalMoves, budget - 1);
    EXPECT_EQ(mgr->CountText->text(), "Moves Left: " + std::to_string(budget - 1));
    // Passing over the start dot again neither joins nor stops the stroke.
    Drag({path[0], path[1], path[0], path[1]}, false);
    EXPECT_TRUE(ctl()->isDrawing);
    w->world().input().FeedPointer(0, PointerAction::Up, ShellWorld::ScreenOf(path[1]));
    w->Frames(2);
    EXPECT_EQ(ctl()->totalMoves, budget - 2);
}

TEST_F(DotTest, LastMoveLosesWhilePairsAreOpenAndAZeroBudgetStillWins) {
    Open(6);
    // Lowered by hand so that a single short stroke uses up the budget.
    ctl()->totalMoves = 1;
    auto path = PathPoints(0);
    Drag({path[0], path[1]});
    EXPECT_TRUE(ctl()->isDone);
    EXPECT_TRUE(w->world().Logged("Lose"));
    // Together with the one-second limit below, this pins the fail panel between 0.9 and about 1.9
    // seconds after the loss.
    w->Step(0.9f);
    EXPECT_EQ(w->panel(), "none") << "the fail panel waits a second";
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "fail"; }, 1));
    EXPECT_EQ(Prefs::GetInt("LevelIndex"), 6) << "a loss keeps the board";

    Place(6);
    // A budget of zero does not lose by itself: only a failed stroke spends a move, and every
    // stroke here joins.
    ctl()->totalMoves = 0;
    for (size_t p = 0; p < spec().paths.size(); ++p) Drag(PathPoints(p));
    ASSERT_TRUE(w->RunUntil([&] { return w->panel() == "win"; }, 2));
    EXPECT_EQ(Prefs::GetInt("LevelIndex"), 7);
}

TEST_F(DotTest, CrossingAFinishedLineErasesItWhole) {
    Open(8);
    Drag(PathPoints(0));
    ASSERT_TRUE(pair(0)->isConnected);
    // Joining moves the pair to "Line", which is in the controller's mask, so a later stroke can
    // hit it.
    EXPECT_EQ(pair(0)->gameObject()->layer(), LayerMask::NameToLayer("Line"));
    // From pair 1's first dot straight through a middle cell of pair 0's line and on.
    auto a = PathPoints(0);
    Vector3 from = PathPoints(1).front(), mid = a[a.size() / 2];
    // Runs 30% past the middle cell so the stroke really crosses the line instead of stopping on
    // it. The finger stays down so the erasure can be checked before the release.
    Drag({from, mid, mid + (mid - from) * 0.3f}, false);
    EXPECT_FALSE(pair(0)->isConnected);
    EXPECT_TRUE(pair(0)->isLineHit);
    EXPECT_EQ(pair(0)->LineRenderer->positionCount(), 0);
    EXPECT_EQ(pair(0)->EdgeCollider->pointCount(), 0);
    EXPECT_EQ(pair(0)->gameObject()->layer(), LayerMask::NameToLayer("LineCollider"));
    // Read after the crossing, so the difference below measures the release alone.
    int movesBefore = ctl()->totalMoves;
    w->world().input().FeedPointer(0, PointerAction::Up, ShellWorld::ScreenOf(mid));
    w->Frames(2);
    EXPECT_EQ(ctl()->totalMoves, movesBefore - 1);
    // The erased pair can be drawn again.
    Drag(PathPoints(0));
    EXPECT_TRUE(pair(0)->isConnected);
    EXPECT_FALSE(pair(0)->isLineHit);
}

TEST_F(DotTest, RewardedSkipAndReplayPlaceTheGameAgain) {
    int n = int(dot_connect::ShippedDotBoards().size());
    Open(n - 1);
    ASSERT_TRUE(AdsManager::instance);
    // Emptied first, so a callback found after the tap must come from that tap.
    AdsManager::instance->_rewarded = {};
    ASSERT_TRUE(w->TapButton("SkipBtn"));
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    EXPECT_EQ(Prefs::GetInt("LevelIndex"), n - 1) << "nothing before the reward";
    // Stands in for a watched ad by running the stored callback directly.
    AdsManager::instance->_rewarded();
    EXPECT_EQ(Prefs::GetInt("LevelIndex"), 0) << "a skip on the last board leads to the first";
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    w->Frames(3);
    ASSERT_TRUE(DotConnectLevelManager::instance) << "the skip lands on the game, not the menu";
    // The reload replaced the manager, so the old pointer must not be used past this point.
    mgr = DotConnectLevelManager::instance.get();
    EXPECT_EQ(mgr->LevelIndex, 0);

    // Cleared so that the check after the tap proves Replay sets it, not the earlier skip.
    GameManager::Instance().isReplayLevel = false;
    ASSERT_TRUE(w->TapButton("ReplayBtn"));
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    w->Frames(3);
    ASSERT_TRUE(DotConnectLevelManager::instance);
    EXPECT_EQ(DotConnectLevelManager::instance->LevelIndex, 0);
}

TEST_F(DotTest, OutOfRangeStoredBoardFallsBackToTheFirst) {
    Open(0);
    // Drops the messages of the first placement, so the logged text must come from the
    // out-of-range one.
    w->world().ClearLog();
    Place(99);
    EXPECT_EQ(mgr->LevelIndex, 0);
    EXPECT_TRUE(w->world().Logged("out of range"));
}
