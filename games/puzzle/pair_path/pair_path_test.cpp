// The pair-path puzzle driven through real touches: joining, cutting, the completion panel, the stored count,
// restart, and every shipped board solved by drags along its solution.
#include <gtest/gtest.h>

#include "games/puzzle/pair_path/pair_path.h"
#include "games/puzzle/pair_path/register.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/store/prefs.h"
#include "platform/testing/world.h"
#include "services/ad_caller.h"
#include "shell/state/game_manager.h"

using namespace engine;
using pair_path::GridCell;

namespace {

// Sets up a world with one running game and turns lists of grid cells into finger input, so the
// tests play through the same touch path as a player.
struct PairPathWorld {
    engine::testing::World w;
    FreeFlowManager* mgr = nullptr;

    // The static flag and the stored count are set before Place, because the manager reads both
    // when it starts. Without the reset, a replay flag left by an earlier test would change which
    // board is chosen.
    explicit PairPathWorld(int boardsWon = 0, bool pacingRunning = true) {
        GameManager::ResetForTests();
        FreeFlowManager::isReplay = false;
        Prefs::SetInt("FreeFlowLevel", boardsWon);
        pair_path::register_templates(w.ctx().registry());
        // The scene's builder is empty, so loading it creates no game; tests get theirs from
        // Place.
        w.ctx().registry().AddScene(1, "Game", [] {});
        w.ctx().LoadSceneNow(1);
        if (pacingRunning) {
            // The pacing timer running means the win panel comes without the extra half second.
            auto* ad = GameObject::Create("AdCaller")->AddComponent<AdCaller>();
            ad->TimerOn = true;
            ad->isShowAd = false;
        }
        Place();
    }
    void Place() {
        GameObject* go = Instantiate(Resources::Load("gameLevels/FreeFlow"));
        mgr = go->GetComponent<FreeFlowManager>();
        // Gives the manager time to start and then the board it creates, so both are ready when a
        // test reads them.
        w.Frames(2);
    }
    // Looked up afresh on each call, because a win replaces currentLevel. A pointer kept across a
    // win would refer to the old board.
    Board* board() const { return mgr->currentLevel ? mgr->currentLevel->GetComponent<Board>() : nullptr; }
    // Works because the board templates are built from the same list in the same order, so
    // levelIndex serves both.
    const pair_path::BoardSpec& spec() const { return pair_path::ShippedBoards()[size_t(mgr->levelIndex)]; }
    Vector2 Screen(GridCell c) const {
        for (auto& b : board()->boardBlocks)
            if (b->position == c) {
                Vector3 s = Camera::main()->WorldToScreenPoint(b->transform()->position());
                return {s.x, s.y};
            }
        // Marks the test as failed but lets it go on, with a default point as the answer.
        ADD_FAILURE() << "no cell " << c.col << "," << c.row;
        return {};
    }
    // One finger: down on the first cell, sliding through each cell's centre in a few frames, then up.
    void Stroke(const std::vector<GridCell>& cells, bool lift = true) {
        auto& in = w.input();
        Vector2 p = Screen(cells.front());
        in.FeedPointer(0, PointerAction::Down, p);
        w.Frames(2);
        for (size_t i = 1; i < cells.size(); ++i) {
            Vector2 a = Screen(cells[i - 1]), b = Screen(cells[i]);
            // Each step covers a quarter of the way and gets its own frame, since the board looks
            // for the cell under the finger once per frame. For centres 100 pixels apart the
            // finger stops at 25, 50, 75 and 100, so it lands exactly on each cell.
            for (int k = 1; k <= 4; ++k) {
                p = a + (b - a) * (k / 4.f);
                in.FeedPointer(0, PointerAction::Move, p);
                w.Frame();
            }
        }
        // With lift false the finger stays down on the last cell, and the caller has to feed the
        // Up event.
        if (!lift) return;
        in.FeedPointer(0, PointerAction::Up, p);
        w.Frames(2);
    }
    // Finds a pair by either of its ends, since the test does not rely on their order. An inner
    // cell of a path gives -1.
    int PairOf(GridCell endpoint) const {
        const auto& pairs = board()->filledPairs;
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].blocks[0]->position == endpoint || pairs[i].blocks[1]->position == endpoint) return int(i);
        return -1;
    }
    void Solve() {
        // The win comes with the last stroke and the next board about a second later, so all the
        // strokes land on the same board.
        for (const auto& path : spec().paths) Stroke(path);
    }
};

}  // namespace

TEST(PairPath, DrawnPathJoinsItsPair) {
    PairPathWorld g;
    ASSERT_TRUE(g.board());
    EXPECT_EQ(g.mgr->levelText->text(), "LEVEL 1");
    // A touch that starts off every cell, and a lift with no stroke, change nothing.
    g.w.Tap({540, 1800});
    g.w.FinishGestures();
    const auto& path = g.spec().paths[0];
    int pair = g.PairOf(path.front());
    // The two endpoints do not count as a path before a stroke is drawn.
    EXPECT_TRUE(g.board()->filledPairs[size_t(pair)].pathBlocks.empty());
    g.Stroke(path);
    const BlockPair& bp = g.board()->filledPairs[size_t(pair)];
    EXPECT_TRUE(bp.isCompleted);
    // The drawn path includes both endpoints, so a solution of 4 cells gives 4 path blocks and 4
    // line points.
    EXPECT_EQ(bp.pathBlocks.size(), path.size());
    EXPECT_EQ(bp.line->lineRenderer->positionCount(), int(path.size()));
    for (auto& c : bp.pathBlocks) {
        EXPECT_TRUE(c->isTaken);
        EXPECT_TRUE(c->blockBg->gameObject()->activeSelf());
    }
    EXPECT_EQ(g.board()->currentFlow, 1);
}

TEST(PairPath, CrossingPathCutsTheOlderOne) {
    PairPathWorld g(6);
    const auto& paths = g.spec().paths;
    // Find a pair whose endpoint sits next to an inner cell of another pair's path.
    for (size_t a = 0; a < paths.size(); ++a) {
        for (size_t b = 0; b < paths.size(); ++b) {
            if (a == b) continue;
            GridCell e = paths[b].front();
            // Skips both ends of the older path, so the cut falls on an inner cell: for a path of
            // 4 cells, k is 1 or 2.
            for (size_t k = 1; k + 1 < paths[a].size(); ++k) {
                if (!pair_path::EdgeNeighbours(e, paths[a][k])) continue;
                g.Stroke(paths[a]);
                int pa = g.PairOf(paths[a].front()), pb = g.PairOf(e);
                ASSERT_TRUE(g.board()->filledPairs[size_t(pa)].isCompleted);
                g.Stroke({e, paths[a][k]});
                const BlockPair& older = g.board()->filledPairs[size_t(pa)];
                EXPECT_FALSE(older.isCompleted);
                // The older path keeps cells 0 to k-1 and loses the crossed cell and all after it.
                // With k = 2, cells 0 and 1 remain, so its size is 2, which is k itself.
                EXPECT_EQ(older.pathBlocks.size(), k);
                EXPECT_EQ(older.line->lineRenderer->positionCount(), int(k));
                const BlockPair& newer = g.board()->filledPairs[size_t(pb)];
                // The newer path is its endpoint plus the crossed cell, which now carries the
                // newer pair's index.
                ASSERT_EQ(newer.pathBlocks.size(), 2u);
                EXPECT_EQ(newer.pathBlocks[1]->position, paths[a][k]);
                EXPECT_EQ(newer.pathBlocks[1]->pairIndex, pb);
                return;
            }
        }
    }
    // Reached when no endpoint tried lies beside an inner cell of another path; the test fails
    // rather than passing without having checked a cut.
    FAIL() << "the board has no crossing to try";
}

TEST(PairPath, FullBoardShowsCompletionPanelThenTheNextBoard) {
    PairPathWorld g;
    Ref<GameObject> first = g.mgr->currentLevel;
    auto paths = g.spec().paths;
    for (size_t i = 0; i + 1 < paths.size(); ++i) g.Stroke(paths[i]);
    g.Stroke(paths.back(), false);  // the last pair joins while the finger is still down
    // The win does not wait for the finger to lift.
    EXPECT_TRUE(g.mgr->isCompleted);
    double joinedAt = g.w.ctx().time().time;
    // This late lift lies off the last cell, but the board ignores it because the game is already
    // completed.
    g.w.input().FeedPointer(0, PointerAction::Up, {0, 0});
    g.w.Frame();
    EXPECT_TRUE(g.mgr->puzzleComp->activeSelf());
    EXPECT_TRUE(GameManager::Instance().isUIPanelOn);
    ASSERT_TRUE(g.w.RunUntil([&] { return g.mgr->currentLevel.get() != first.get(); }, 3));
    // The next board arrives one second after the join, while the panel is still up. The panel
    // closes at 2.4 seconds, 1.4 seconds after the swap.
    EXPECT_NEAR(g.w.ctx().time().time - joinedAt, 1.0, 0.05);
    EXPECT_EQ(Prefs::GetInt("FreeFlowLevel"), 1);
    EXPECT_EQ(FreeFlowManager::FreeFlowLevel(), 1);
    EXPECT_EQ(g.mgr->levelText->text(), "LEVEL 2");
    EXPECT_EQ(g.mgr->levelIndex, 1);
    EXPECT_FALSE(g.mgr->isCompleted);
    ASSERT_TRUE(g.w.RunUntil([&] { return !g.mgr->puzzleComp->activeSelf(); }, 3));
    EXPECT_NEAR(g.w.ctx().time().time - joinedAt, 2.4, 0.05);
    EXPECT_FALSE(GameManager::Instance().isUIPanelOn);
    g.w.Frame();
    EXPECT_FALSE(first);
}

TEST(PairPath, PacingStoppedAddsHalfASecond) {
    // No AdCaller is created here, so its timer is not running and the panel appears half a second
    // after the win, not within a frame.
    PairPathWorld g(0, false);
    g.Solve();
    double doneAt = g.w.ctx().time().time;
    ASSERT_TRUE(g.w.RunUntil([&] { return g.mgr->puzzleComp->activeSelf(); }, 3));
    EXPECT_NEAR(g.w.ctx().time().time - doneAt, 0.5, 0.05);
}

TEST(PairPath, StoredCountPicksTheBoardAndRandomBoardsAfterTheLast) {
    {
        PairPathWorld g(5);
        EXPECT_EQ(g.mgr->levelIndex, 5);
        EXPECT_EQ(g.mgr->levelText->text(), "LEVEL 6");
    }
    int n = int(pair_path::ShippedBoards().size());
    // A count of n + 3 is past the last index, n - 1, so the board is random, yet the label still
    // follows the count: with 10 boards it would read "LEVEL 14".
    PairPathWorld g(n + 3);
    EXPECT_EQ(g.mgr->levelText->text(), "LEVEL " + std::to_string(n + 4));
    int random = g.mgr->levelIndex;
    EXPECT_EQ(FreeFlowManager::istakeLevel, random);
    // Restart asks the shell to replay, then the reloaded game shows the same random board once.
    g.mgr->Restart();
    EXPECT_TRUE(FreeFlowManager::isReplay);
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    // The reload destroys the game and its board.
    Destroy(g.mgr->currentLevel.get());
    Destroy(g.mgr->gameObject());
    g.w.Frame();
    g.Place();
    EXPECT_EQ(g.mgr->levelIndex, random);
    // The replay request is used up by one load, so the next choice follows the normal rule.
    EXPECT_FALSE(FreeFlowManager::isReplay);
}

TEST(PairPath, SecondManagerRemovesItself) {
    PairPathWorld g;
    Ref<GameObject> extra = Instantiate(Resources::Load("gameLevels/FreeFlow"));
    g.w.Frames(2);
    // The extra copy is gone within two frames, and inst still points to the first manager.
    EXPECT_FALSE(extra);
    EXPECT_EQ(FreeFlowManager::inst.get(), g.mgr);
}

TEST(PairPath, EveryShippedBoardIsSolvedByDragsAlongItsSolution) {
    PairPathWorld g;
    int n = int(pair_path::ShippedBoards().size());
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(g.mgr->levelIndex, i);
        // Kept just to notice the swap by comparing addresses.
        GameObject* current = g.mgr->currentLevel.get();
        g.Solve();
        ASSERT_TRUE(g.mgr->isCompleted) << "board " << i + 1 << " not won by its solution";
        // Waits for both conditions, because the new board appears before the panel has closed.
        ASSERT_TRUE(g.w.RunUntil([&] { return !g.mgr->puzzleComp->activeSelf() && g.mgr->currentLevel.get() != current; }, 5));
        EXPECT_EQ(FreeFlowManager::FreeFlowLevel(), i + 1);
    }
}
