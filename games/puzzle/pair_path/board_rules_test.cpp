// Pair-path rules: joining, cutting, shortening, erasing and completion, on small boards and every shipped one.
#include <gtest/gtest.h>

#include "games/puzzle/pair_path/board_rules.h"

using namespace pair_path;

namespace {

// Records what the rules ask to be played.
struct Ear {
    int clicks = 0, connects = 0, disconnects = 0, completes = 0, pops = 0;
    void Attach(BoardRules& r) {
        r.events.click = [this] { ++clicks; };
        r.events.connect = [this] { ++connects; };
        r.events.disconnect = [this] { ++disconnects; };
        r.events.complete = [this] { ++completes; };
        r.events.pop = [this](int) { ++pops; };
    }
};

// A finger: down on the first cell, two frames over each cell, then up (unless keepDown).
void Stroke(BoardRules& r, const std::vector<GridCell>& cells, bool lift = true) {
    int first = r.CellAt(cells.front());
    r.OnDown(first);
    r.Extend(first);
    for (auto c : cells) {
        r.Extend(r.CellAt(c));
        r.Extend(r.CellAt(c));
    }
    if (lift) r.OnUp();
}

// 5 x 3 grid, pair A on the bottom row ends, pair B top row ends.
//   row 2: B . . . B
//   row 1: . . . . .
//   row 0: A . . . A
BoardSpec TwoRows() {
    return {5, 3, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}}};
}

std::vector<int> Cells(const BoardRules& r, const std::vector<GridCell>& cs) {
    std::vector<int> out;
    for (auto c : cs) out.push_back(r.CellAt(c));
    return out;
}

}  // namespace

TEST(PairPathRules, StrokeJoinsPairAndTintsPath) {
    BoardRules r(TwoRows());
    Ear ear;
    ear.Attach(r);
    Stroke(r, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_TRUE(r.filledPairs[0].isCompleted);
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(r.filledPairs[0].line, r.filledPairs[0].pathBlocks);
    EXPECT_EQ(ear.connects, 1);
    EXPECT_EQ(ear.clicks, 1);
    EXPECT_EQ(ear.pops, 2);
    EXPECT_EQ(ear.completes, 0);
    EXPECT_EQ(r.currentFlow, 1);
    for (int c : r.filledPairs[0].pathBlocks) {
        EXPECT_TRUE(r.boardBlocks[size_t(c)].isTaken);
        EXPECT_TRUE(r.boardBlocks[size_t(c)].bgShown);
        EXPECT_EQ(r.boardBlocks[size_t(c)].pairIndex, 0);
    }
    // The second pair, drawn from its second endpoint, completes the board; the path starts where the stroke did.
    Stroke(r, {{4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}});
    EXPECT_EQ(ear.completes, 1);
    EXPECT_EQ(r.filledPairs[1].pathBlocks.front(), r.CellAt({4, 2}));
}

TEST(PairPathRules, SkipsDiagonalsGapsAndForeignEndpoints) {
    BoardRules r(TwoRows());
    Ear ear;
    ear.Attach(r);
    r.OnDown(r.CellAt({0, 0}));
    r.Extend(r.CellAt({1, 1}));  // diagonal
    r.Extend(r.CellAt({0, 2}));  // two rows up, and another pair's endpoint
    EXPECT_EQ(r.lineBlocks, Cells(r, {{0, 0}}));
    r.Extend(r.CellAt({0, 1}));
    r.Extend(r.CellAt({0, 2}));  // next to it now, but not this pair's target
    EXPECT_EQ(r.lineBlocks, Cells(r, {{0, 0}, {0, 1}}));
    r.Extend(r.CellAt({2, 1}));  // a skipped cell
    EXPECT_EQ(r.lineBlocks, Cells(r, {{0, 0}, {0, 1}}));
    r.OnUp();
    EXPECT_FALSE(r.filledPairs[0].isCompleted);
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}, {0, 1}}));
    EXPECT_EQ(ear.connects, 0);
}

TEST(PairPathRules, CrossingPathCutsTheOlderOne) {
    // A vertical pair crosses the bottom row's joined path in its middle.
    BoardRules r({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 1}, {2, -1}, {1, 1}, {1, -1}},
                 {{0, 4}, {5, 6}});
    Ear ear;
    ear.Attach(r);
    Stroke(r, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    ASSERT_TRUE(r.filledPairs[0].isCompleted);
    Stroke(r, {{2, 1}, {2, 0}, {2, -1}});
    EXPECT_TRUE(r.filledPairs[1].isCompleted);
    EXPECT_FALSE(r.filledPairs[0].isCompleted);
    EXPECT_EQ(ear.disconnects, 1);
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}, {1, 0}}));
    EXPECT_EQ(r.filledPairs[0].line.size(), 2u);
    EXPECT_FALSE(r.boardBlocks[size_t(r.CellAt({3, 0}))].isTaken);
    EXPECT_EQ(r.boardBlocks[size_t(r.CellAt({2, 0}))].pairIndex, 1);
    EXPECT_EQ(ear.completes, 0);
}

TEST(PairPathRules, OwnOldPathIsTakenOverWithoutACut) {
    BoardRules r(TwoRows());
    Ear ear;
    ear.Attach(r);
    Stroke(r, {{0, 0}, {1, 0}, {1, 1}, {2, 1}});  // lifted half way
    ASSERT_EQ(r.filledPairs[0].pathBlocks.size(), 4u);
    // Resume from its end cell and go on along the row.
    r.OnDown(r.CellAt({2, 1}));
    for (GridCell c : std::vector<GridCell>{{2, 1}, {3, 1}, {3, 0}, {4, 0}}) r.Extend(r.CellAt(c));
    r.OnUp();
    EXPECT_TRUE(r.filledPairs[0].isCompleted);
    EXPECT_EQ(ear.disconnects, 0);
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {4, 0}}));
}

TEST(PairPathRules, DraggingBackShortensAndTheStartErases) {
    BoardRules r(TwoRows());
    r.OnDown(r.CellAt({0, 0}));
    for (GridCell c : std::vector<GridCell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 0}}) r.Extend(r.CellAt(c));
    EXPECT_EQ(r.lineBlocks, Cells(r, {{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_FALSE(r.boardBlocks[size_t(r.CellAt({3, 0}))].isTaken);
    r.OnUp();
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}, {1, 0}, {2, 0}}));
    // A new stroke that goes back to its starting endpoint wipes the stored path.
    r.OnDown(r.CellAt({0, 0}));
    r.Extend(r.CellAt({0, 0}));
    r.OnUp();
    EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, {{0, 0}}));
    EXPECT_FALSE(r.boardBlocks[size_t(r.CellAt({1, 0}))].isTaken);
    EXPECT_FALSE(r.boardBlocks[size_t(r.CellAt({1, 0}))].bgShown);
}

TEST(PairPathRules, TouchingAJoinedPathUnjoinsIt) {
    struct Case {
        const char* what;
        GridCell touch;
        std::vector<GridCell> left;
    } cases[] = {
        {"middle cell", {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"first endpoint", {0, 0}, {{0, 0}}},
        {"second endpoint", {4, 0}, {{4, 0}}},
    };
    for (const auto& c : cases) {
        BoardRules r(TwoRows());
        Stroke(r, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
        ASSERT_TRUE(r.filledPairs[0].isCompleted);
        int cell = r.CellAt(c.touch);
        r.OnDown(cell);
        r.Extend(cell);  // the finger rests there a frame
        r.Extend(cell);
        r.OnUp();
        EXPECT_FALSE(r.filledPairs[0].isCompleted) << c.what;
        EXPECT_EQ(r.filledPairs[0].pathBlocks, Cells(r, c.left)) << c.what;
    }
}

TEST(PairPathRules, LiftWithNoStrokeChangesNothing) {
    BoardRules r(TwoRows());
    Ear ear;
    ear.Attach(r);
    // The very first touch lands on a free cell: no stroke, and the lift stores nothing.
    r.OnDown(r.CellAt({2, 1}));
    r.Extend(r.CellAt({2, 1}));
    r.OnUp();
    EXPECT_EQ(r.activePairIndex, -1);
    EXPECT_TRUE(r.filledPairs[0].pathBlocks.empty());
    // After a half-drawn stroke, a touch off every cell leaves the stored path as it is.
    Stroke(r, {{0, 0}, {1, 0}, {2, 0}});
    auto before = r.filledPairs[0].pathBlocks;
    r.OnDown(-1);
    r.OnUp();
    r.OnDown(r.CellAt({3, 1}));
    r.OnUp();
    EXPECT_EQ(r.filledPairs[0].pathBlocks, before);
    EXPECT_EQ(ear.clicks, 1);
    EXPECT_EQ(ear.completes, 0);
}

TEST(PairPathRules, EmptyBoardIsWonAtTheFirstLift) {
    BoardRules r({{0, 0}, {1, 0}}, {});
    Ear ear;
    ear.Attach(r);
    r.OnDown(0);
    r.OnUp();
    EXPECT_EQ(ear.completes, 1);
}

TEST(PairPathRules, EveryShippedSolutionCompletesItsBoard) {
    const auto& boards = ShippedBoards();
    ASSERT_GE(boards.size(), 30u);
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(CheckSolution(boards[i]), "") << "board " << i;
        BoardRules r(boards[i]);
        Ear ear;
        ear.Attach(r);
        for (const auto& p : boards[i].paths) Stroke(r, p);
        EXPECT_EQ(ear.completes, 1) << "board " << i;
        EXPECT_EQ(ear.disconnects, 0) << "board " << i;
        for (const auto& b : r.boardBlocks) EXPECT_TRUE(b.isTaken) << "board " << i;
    }
}
