// The one-stroke fill puzzle through the shell and real drags: every shipped board solved along its hint
// path, erase and cut-back, the hints (wrong tail, counter, rewarded), themes, skip and restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/puzzle/block_fill/block_fill.h"
#include "games/puzzle/block_fill/register.h"
#include "platform/physics2d/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "services/ad_caller_script.h"
#include "services/ads_manager.h"
#include "shell/shell_testing.h"
#include "shell/state/game_manager.h"

using namespace engine;
using engine::testing::ShellWorld;
using block_fill::GridCell;

namespace {

// Plays the fill puzzle in a shell world with fed pointer events and button taps, then checks the
// manager, the line, the cell colours and the stored preferences. Open writes the preferences and
// then calls Place, which starts the game; values written later are not seen by that start. Place
// fetches the manager again and waits until the board has popped in and no panel is up. Stroke
// turns a list of cells into a press, small moves and a lift, and most lists come from the board's
// own hint path. mgr is a plain pointer, so it must be fetched again after a scene reload.
struct FillTest : ::testing::Test {
    std::unique_ptr<ShellWorld> w;
    FreeFlowManagerFill* mgr = nullptr;

    void Open(int boardsWon = 0, int theme = 0) {
        // The flag is static and would otherwise carry over from an earlier test in the same
        // process.
        FreeFlowManagerFill::isBloclreplay = false;
        w = std::make_unique<ShellWorld>(std::vector<void (*)(Registry&)>{block_fill::register_templates});
        Prefs::SetInt("BlockFillLevel", boardsWon);
        Prefs::SetInt("Selcolor", theme);
        Place();
    }
    // Also used in mid-test to enter the game again in the same world, with whatever preferences
    // the test has changed since.
    void Place() {
        w->Start("FreeFlowManagerFill");
        mgr = FreeFlowManagerFill::inst.get();
        ASSERT_NE(mgr, nullptr);
        WaitForBoard();
    }
    void TearDown() override { w.reset(); }
    BoardFill* board() const { return mgr->board(); }
    // Until the board's cells have popped in and its panel is gone.
    void WaitForBoard() {
        // The last cell in the list stands for the whole board: once its scale reaches 1, the
        // pop-in counts as finished.
        ASSERT_TRUE(w->RunUntil(
            [&] {
                BoardFill* b = board();
                return b && !b->boardBlockFill.empty() && b->boardBlockFill.back()->transform()->localScale().x >= 1 &&
                       !GameManager::Instance().isUIPanelOn;
            },
            5));
        w->Frames(2);
    }
    const std::vector<Ref<BoardBlockFill>>& solution() const { return board()->boardForHint; }
    BoardBlockFill* Cell(GridCell c) const {
        for (auto& b : board()->boardBlockFill)
            if (b->position == c) return b.get();
        return nullptr;
    }
    Vector2 Screen(const BoardBlockFill* b) const { return ShellWorld::ScreenOf(b->transform()->position()); }
    // One finger: down on the first cell, sliding through each cell's centre, then up.
    void Stroke(const std::vector<BoardBlockFill*>& cells, bool lift = true) {
        auto& in = w->world().input();
        Vector2 p = Screen(cells.front());
        in.FeedPointer(0, PointerAction::Down, p);
        // A resumed path gets its touched cell back one frame after the press, so the finger must
        // rest before it moves.
        w->Frames(2);
        for (size_t i = 1; i < cells.size(); ++i) {
            Vector2 a = Screen(cells[i - 1]), b = Screen(cells[i]);
            // Three moves per cell, one frame each: from x 100 to x 400 the finger is read at 200,
            // 300 and 400, ending exactly on the centre.
            for (int k = 1; k <= 3; ++k) {
                p = a + (b - a) * (k / 3.f);
                in.FeedPointer(0, PointerAction::Move, p);
                w->Frame();
            }
        }
        // The finger rests a moment on the last cell.
        w->Frames(2);
        // Without the lift the pointer stays down, and the caller has to feed the Up event itself.
        if (!lift) return;
        in.FeedPointer(0, PointerAction::Up, p);
        w->Frames(2);
    }
    // Takes the half-open range from..to, cut off at the solution's end: (0, 3) gives cells 0, 1
    // and 2, and a range starting past the end gives an empty list.
    std::vector<BoardBlockFill*> SolutionCells(size_t from, size_t to) const {
        std::vector<BoardBlockFill*> out;
        for (size_t i = from; i < to && i < solution().size(); ++i) out.push_back(solution()[i].get());
        return out;
    }
    std::vector<BoardBlockFill*> Line() const {
        std::vector<BoardBlockFill*> out;
        for (auto& b : board()->lineBlocks) out.push_back(b.get());
        return out;
    }
    size_t Coloured() const {
        size_t n = 0;
        for (auto& b : board()->boardBlockFill) n += b->isColor ? 1 : 0;
        return n;
    }
    // Solution prefix 0..k and a cell next to its end that is off the solution's next step.
    bool WrongTail(size_t& k, BoardBlockFill*& wrong) const {
        const auto& sol = solution();
        // Stops one short of the end so that sol[k + 1] exists. The smallest fitting k wins, and k
        // keeps its value for the caller.
        for (k = 1; k + 1 < sol.size(); ++k) {
            for (auto& b : board()->boardBlockFill) {
                // Looks at solution cells 0 to k inclusive, hence the extra 1 on the end iterator.
                bool used = std::any_of(sol.begin(), sol.begin() + long(k) + 1, [&](auto& s) { return s.get() == b.get(); });
                if (!used && b.get() != sol[k + 1].get() && grid_path::EdgeNeighbours(b->position, sol[k]->position)) {
                    wrong = b.get();
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(FillTest, EveryShippedBoardIsSolvedAlongItsHintPathAndThemesAdvance) {
    Open();
    const int n = int(block_fill::ShippedFillBoards().size());
    ASSERT_GE(n, 30);
    // A returning player's tutorial was shown once.
    EXPECT_EQ(Prefs::GetInt("Tutorial01"), 1);
    for (int i = 0; i < n; ++i) {
        // The stored level counts boards won, so with i boards won the board at index i is open,
        // labelled i + 1.
        ASSERT_EQ(mgr->levelIndex, i);
        EXPECT_EQ(mgr->levelText->text(), "LEVEL " + std::to_string(i + 1));
        // Seven themes in turn: board index 6 has theme 6, and index 7 is back at theme 0.
        EXPECT_EQ(mgr->selectColor, i % 7) << "theme of board " << i + 1;
        EXPECT_EQ(board()->filledPairs[0].color, mgr->blockColor[size_t(i % 7)]);
        // Kept only to compare addresses: the next board has arrived once currentLevel points
        // elsewhere.
        GameObject* current = mgr->currentLevel.get();
        Stroke(SolutionCells(0, solution().size()));
        ASSERT_TRUE(mgr->isCompleted) << "board " << i + 1 << " not won along its hint path";
        // The completion panel has to be seen before the board is swapped, so the two waits follow
        // that order.
        ASSERT_TRUE(w->RunUntil([&] { return mgr->puzzleComp->activeSelf(); }, 8));
        ASSERT_TRUE(w->RunUntil([&] { return mgr->currentLevel.get() != current; }, 3));
        EXPECT_EQ(Prefs::GetInt("BlockFillLevel"), i + 1);
        WaitForBoard();
        EXPECT_FALSE(mgr->puzzleComp->activeSelf());
    }
    EXPECT_EQ(Prefs::GetInt("Selcolor"), n % 7) << "the stored theme wraps after the seventh";
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(FillTest, WinWaitsForTheLiftThenSweepsAndLiftsThePauseWithoutAds) {
    Open();
    // The game must not freeze after a board where no ad service runs.
    if (AdCallerScript::instance) Destroy(AdCallerScript::instance->gameObject());
    // The destruction needs a frame to take effect before the instance is checked.
    w->Frame();
    ASSERT_FALSE(AdCallerScript::instance);
    // The finger stays down on the last cell, which separates a fully coloured board from a won
    // one.
    Stroke(SolutionCells(0, solution().size()), false);
    EXPECT_EQ(Coloured(), board()->boardBlockFill.size());
    EXPECT_FALSE(mgr->isCompleted) << "a full path wins only when the finger lifts";
    w->world().input().FeedPointer(0, PointerAction::Up, Screen(solution().back().get()));
    w->Frames(2);
    EXPECT_TRUE(mgr->isCompleted);
    EXPECT_TRUE(board()->startBlock->startPoint->activeSelf());
    EXPECT_TRUE(board()->lineBlocks.back()->endPoint->activeSelf());
    w->Step(0.2f);
    EXPECT_TRUE(board()->lineBlocks.front()->goldBox->activeSelf()) << "the gold sweep runs along the line";
    // Both waits are needed: the flag is still down right after the win, so waiting only for it to
    // be down would pass before the panel had shown.
    ASSERT_TRUE(w->RunUntil([&] { return GameManager::Instance().isUIPanelOn; }, 5));
    ASSERT_TRUE(w->RunUntil([&] { return !GameManager::Instance().isUIPanelOn; }, 5));
    EXPECT_EQ(mgr->levelIndex, 1);
    EXPECT_FALSE(mgr->isCompleted);
    WaitForBoard();
    Stroke(SolutionCells(0, 3));
    EXPECT_EQ(Line().size(), 3u) << "the next board takes strokes";
}

TEST_F(FillTest, ReturningToTheStartErasesAndDraggingBackCutsTheLine) {
    Open(6);
    auto path = SolutionCells(0, 6);
    Stroke(path);
    EXPECT_EQ(Coloured(), 6u);
    ASSERT_EQ(board()->filledPairs[0].pathBlocks.size(), 6u);
    // Touch the middle of the path and drag back one cell: the line ends there.
    Stroke({path[4], path[3]});
    EXPECT_EQ(Line(), std::vector<BoardBlockFill*>(path.begin(), path.begin() + 4));
    EXPECT_EQ(Coloured(), 4u);
    // A diagonal or skipping move adds nothing.
    BoardBlockFill* far = solution().back().get();
    Stroke({path[3], far});
    EXPECT_EQ(Line().size(), 4u);
    // Back on the start cell: everything but the start cell is uncoloured.
    Stroke({path[3], path[2], path[1], path[0]});
    EXPECT_EQ(Line(), std::vector<BoardBlockFill*>{path[0]});
    EXPECT_EQ(Coloured(), 1u);
    EXPECT_TRUE(board()->startBlock->isColor);
}

TEST_F(FillTest, HintStripsAWrongTailThenAddsFourSolutionCells) {
    Open(8);
    size_t k = 0;
    BoardBlockFill* wrong = nullptr;
    ASSERT_TRUE(WrongTail(k, wrong));
    // The line is k + 1 right cells plus one wrong one. With k = 1 that is 3 cells; the hint
    // strips it to 2 and then adds 4, ending at 6.
    auto drawn = SolutionCells(0, k + 1);
    drawn.push_back(wrong);
    Stroke(drawn);
    ASSERT_EQ(Line().size(), k + 2);
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 2);
    ASSERT_TRUE(w->TapButton("HintBtn"));
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 1);
    EXPECT_EQ(mgr->hintText->text(), "1");
    // Catches the state between stripping and adding, while the hint is still running.
    ASSERT_TRUE(w->RunUntil([&] { return Line().size() == k + 1; }, 1));
    EXPECT_FALSE(wrong->isColor) << "the wrong cell is removed and uncoloured";
    ASSERT_TRUE(w->RunUntil([&] { return !board()->hintRunning(); }, 3));
    EXPECT_EQ(Line(), SolutionCells(0, k + 5));
    // Hinted cells but the line's end no longer take touches.
    for (size_t i = 0; i + 1 < Line().size(); ++i) EXPECT_FALSE(Line()[i]->col->enabled());
    EXPECT_TRUE(Line().back()->col->enabled());
    // The player goes on from the line's end.
    Stroke(SolutionCells(k + 4, k + 7));
    EXPECT_EQ(Line(), SolutionCells(0, k + 7));
}

TEST_F(FillTest, FreeHintsThenRewardedHintsAndTheirGuards) {
    Open(10);
    ASSERT_TRUE(w->TapButton("HintBtn"));
    // A fresh line holds just the start cell, so hints of four cells take it from 1 to 5, 9 and
    // 13.
    ASSERT_TRUE(w->RunUntil([&] { return !board()->hintRunning() && Line().size() == 5; }, 3));
    ASSERT_TRUE(w->TapButton("HintBtn"));
    ASSERT_TRUE(w->RunUntil([&] { return !board()->hintRunning() && Line().size() == 9; }, 3));
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 0);
    EXPECT_TRUE(mgr->adIconHint->activeSelf());
    EXPECT_FALSE(mgr->hintTextGb->activeSelf());

    // No free hint left: the hint waits for a rewarded ad.
    ASSERT_TRUE(AdsManager::instance);
    // Emptied first, so that a callback found after the tap must come from that tap.
    AdsManager::instance->_rewarded = {};
    ASSERT_TRUE(w->TapButton("HintBtn"));
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    w->Step(0.5f);
    EXPECT_EQ(Line().size(), 9u) << "nothing before the reward";
    AdsManager::instance->_rewarded();
    ASSERT_TRUE(w->RunUntil([&] { return !board()->hintRunning() && Line().size() == 13; }, 3));
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 0) << "free hints are never refilled";

    // With ads bought off the hint does nothing at all.
    Prefs::SetInt("NoAds", 1);
    AdsManager::instance->_rewarded = {};
    ASSERT_TRUE(w->TapButton("HintBtn"));
    EXPECT_FALSE((bool)AdsManager::instance->_rewarded);
    Prefs::SetInt("NoAds", 0);

    // A reward that lands after its board was won changes nothing.
    ASSERT_TRUE(w->TapButton("HintBtn"));
    // A copy, because the same reward is called twice below: once on the won board and once on the
    // next.
    auto reward = AdsManager::instance->_rewarded;
    ASSERT_TRUE((bool)reward);
    Stroke({Line().back()});  // the line's end, so the stroke resumes there
    // The line has 13 cells, so index 12 is its end and the stroke continues from there.
    Stroke(SolutionCells(12, solution().size()));
    ASSERT_TRUE(mgr->isCompleted);
    reward();
    EXPECT_FALSE(board()->hintRunning()) << "no hint on a won board";
    ASSERT_TRUE(w->RunUntil([&] { return mgr->levelIndex == 11 && !GameManager::Instance().isUIPanelOn; }, 8));
    reward();
    // Gives a wrongly started hint time to add cells before the line is measured.
    w->Step(1);
    EXPECT_EQ(Line().size(), 1u) << "the old board's reward does not hint the new board";
    EXPECT_EQ(w->world().errors(), 0);
}

TEST_F(FillTest, FirstRunGivesTwoHintsAndTheTutorialOnce) {
    Open();
    EXPECT_EQ(Prefs::GetInt("FirstBlock"), 1);
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 2);
    EXPECT_EQ(mgr->hintText->text(), "2");
    EXPECT_TRUE(mgr->hintTextGb->activeSelf());
    // Stored theme past the last wraps to the first when read.
    Prefs::SetInt("Selcolor", 9);
    Prefs::SetInt("Tutorial01", 0);
    // A count other than 2 shows whether the second start hands out the free hints again.
    Prefs::SetInt("hintBlockfill", 1);
    Place();
    EXPECT_EQ(mgr->selectColor, 0);
    EXPECT_EQ(Prefs::GetInt("Selcolor"), 0);
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 1) << "the free hints are given once";
    ASSERT_TRUE(mgr->tutorial->activeSelf());
    w->Tap({540, 1500});
    EXPECT_FALSE(mgr->tutorial->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Tutorial01"), 1);
}

TEST_F(FillTest, SkipAndRestartReplayTheGame) {
    Open(2, 3);
    AdsManager::instance->_rewarded = {};
    ASSERT_TRUE(w->TapButton("SkipBtn"));
    ASSERT_TRUE((bool)AdsManager::instance->_rewarded);
    EXPECT_EQ(Prefs::GetInt("BlockFillLevel"), 2) << "nothing before the reward";
    AdsManager::instance->_rewarded();
    // The reward stores the next level and theme at once, before the scene has reloaded.
    EXPECT_EQ(Prefs::GetInt("BlockFillLevel"), 3);
    EXPECT_EQ(Prefs::GetInt("Selcolor"), 4);
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    w->Frames(2);
    ASSERT_TRUE(FreeFlowManagerFill::inst) << "the skip lands on the game again, not the menu";
    // The reload made a new manager, so the old pointer must not be used past this point.
    mgr = FreeFlowManagerFill::inst.get();
    WaitForBoard();
    EXPECT_EQ(mgr->levelIndex, 3);
    EXPECT_EQ(mgr->selectColor, 4);

    // Past the last board: a random board, repeated once by the restart.
    int n = int(block_fill::ShippedFillBoards().size());
    // The random choice is read back from levelIndex, since the stored level no longer says which
    // board is open. The label follows the chosen board too.
    Prefs::SetInt("BlockFillLevel", n + 2);
    Place();
    int random = mgr->levelIndex;
    EXPECT_EQ(mgr->levelText->text(), "LEVEL " + std::to_string(random + 1));
    ASSERT_TRUE(w->TapButton("RestartBtn"));
    EXPECT_TRUE(GameManager::Instance().isReplayLevel);
    w->Frames(2);
    ASSERT_TRUE(FreeFlowManagerFill::inst);
    mgr = FreeFlowManagerFill::inst.get();
    WaitForBoard();
    EXPECT_EQ(mgr->levelIndex, random);
    // The replay flag is used up by the reload, so it repeats the board for one start.
    EXPECT_FALSE(FreeFlowManagerFill::isBloclreplay);
}

TEST_F(FillTest, HintDoesNothingOnAWonBoardOrBehindAPanel) {
    Open();
    GameManager::Instance().isUIPanelOn = true;
    // Called directly instead of through the button, so the guard tested is the method's own. The
    // unchanged counter shows that a refused hint costs nothing.
    mgr->TakeHint();
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 2);
    GameManager::Instance().isUIPanelOn = false;
    Stroke(SolutionCells(0, solution().size()));
    ASSERT_TRUE(mgr->isCompleted);
    mgr->TakeHint();
    EXPECT_EQ(Prefs::GetInt("hintBlockfill"), 2);
    EXPECT_FALSE(board()->hintRunning());
}
