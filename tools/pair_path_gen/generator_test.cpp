// The generator's boards are sound, grow in size, and the committed data is exactly what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/pair_path_gen/generator.h"

// Runs the three board generators with their default plans and fixed seeds, and expects every
// board to pass its puzzle's checker, which returns an empty string for a sound board and a reason
// otherwise. The checkers are themselves tried on small hand-made boards, so one that accepted
// everything would be noticed. The last test writes the sources again from the same seeds and
// compares them with the committed files, so a change to a generator, plan or writer that alters
// the output has to come with regenerated data.
TEST(PairPathGen, BoardsAreSoundAndGrow) {
    auto boards = pair_path_gen::MakeBoards(pair_path_gen::DefaultPlan(), 17);
    ASSERT_GE(boards.size(), 30u);
    int lastSize = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(pair_path::CheckSolution(boards[i]), "") << "board " << i;
        EXPECT_GE(boards[i].cols, lastSize) << "board " << i;
        lastSize = boards[i].cols;
        // Ends that touch fail even when the path's steps are valid: (0,0), (1,0), (1,1), (0,1)
        // would end right beside its start.
        for (const auto& p : boards[i].paths) EXPECT_FALSE(pair_path::EdgeNeighbours(p.front(), p.back()));
    }
    EXPECT_GT(boards.back().cols, boards.front().cols);
}

TEST(PairPathGen, CheckSolutionCatchesBrokenBoards) {
    pair_path::BoardSpec good{3, 2, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}}};
    EXPECT_EQ(pair_path::CheckSolution(good), "");
    struct Case {
        const char* what;
        pair_path::BoardSpec b;
    } cases[] = {
        {"gap", {3, 2, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}}}}},
        {"jump", {3, 2, {{{0, 0}, {2, 0}, {1, 0}}, {{0, 1}, {1, 1}, {2, 1}}}}},
        {"twice", {3, 2, {{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {2, 1}, {1, 1}, {0, 1}}}}},
        {"off grid", {3, 2, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 1}, {1, 1}, {2, 1}}}}},
        {"diagonal", {2, 2, {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}}},
    };
    // Gap leaves (2,1) in no path, twice puts (2,0) in both paths, and off grid uses x = 3 where
    // the last column is 2.
    for (const auto& c : cases) EXPECT_NE(pair_path::CheckSolution(c.b, 2), "") << c.what;
}


TEST(PairPathGen, FillBoardsAreSoundAndGrow) {
    auto boards = pair_path_gen::MakeFillBoards(pair_path_gen::DefaultFillPlan(), 23);
    ASSERT_GE(boards.size(), 30u);
    size_t lastArea = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(block_fill::CheckFillBoard(boards[i]), "") << "board " << i;
        size_t area = size_t(boards[i].cols * boards[i].rows);
        EXPECT_GE(area, lastArea) << "board " << i;
        lastArea = area;
    }
    // Compares path cells rather than grid area, since holes make a path shorter than its grid.
    EXPECT_GT(boards.back().path.size(), 2 * boards.front().path.size());
}

TEST(PairPathGen, CheckFillBoardCatchesBrokenBoards) {
    EXPECT_EQ(block_fill::CheckFillBoard({2, 2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), "");
    struct Case {
        const char* what;
        block_fill::FillBoardSpec b;
    } cases[] = {
        {"jump", {3, 2, {{0, 0}, {2, 0}, {1, 0}, {1, 1}}}},
        {"twice", {2, 2, {{0, 0}, {1, 0}, {1, 1}, {1, 0}}}},
        {"off grid", {2, 2, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}}},
        {"diagonal", {2, 2, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}}},
        {"too small", {2, 2, {{0, 0}, {1, 0}}}},
    };
    // The too small case takes one valid step, so only its size of two cells can get it refused.
    for (const auto& c : cases) EXPECT_NE(block_fill::CheckFillBoard(c.b), "") << c.what;
}


TEST(PairPathGen, DotBoardsAreSoundWithTheirBudgets) {
    auto boards = pair_path_gen::MakeDotBoards(pair_path_gen::DefaultDotPlan(), 31);
    ASSERT_GE(boards.size(), 20u);
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(dot_connect::CheckDotBoard(boards[i]), "") << "board " << i;
        // At least two moves must be spare: a board with 5 paths needs 7 or more.
        EXPECT_GE(boards[i].moves, int(boards[i].paths.size()) + 2) << "board " << i;
    }
    // Cell (1,0) lies in both paths, while 3 moves for 2 paths keep the budget from being the
    // reason.
    dot_connect::DotBoardSpec crossing{3, 3, 3, {{{0, 0}, {1, 0}, {2, 0}}, {{1, 1}, {1, 0}, {1, 2}}}};
    EXPECT_NE(dot_connect::CheckDotBoard(crossing), "") << "paths through one cell cross";
    dot_connect::DotBoardSpec poor{3, 3, 1, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 2}, {1, 2}, {2, 2}}}};
    EXPECT_NE(dot_connect::CheckDotBoard(poor), "") << "fewer moves than pairs";
}

TEST(PairPathGen, CommittedDataMatchesTheGenerator) {
    struct Case {
        const char* file;
        std::string source;
        const char* regenerate;
    } cases[] = {
        {"games/puzzle/pair_path/boards_data.cpp",
         pair_path_gen::WriteSource(pair_path_gen::MakeBoards(pair_path_gen::DefaultPlan(), 17), 17), "--seed 17"},
        {"games/puzzle/block_fill/fill_boards_data.cpp",
         pair_path_gen::WriteFillSource(pair_path_gen::MakeFillBoards(pair_path_gen::DefaultFillPlan(), 23), 23),
         "--fill --seed 23"},
        {"games/puzzle/dot_connect/dot_boards_data.cpp",
         pair_path_gen::WriteDotSource(pair_path_gen::MakeDotBoards(pair_path_gen::DefaultDotPlan(), 31), 31),
         "--dots --seed 31"},
    };
    for (const auto& c : cases) {
        // Binary mode keeps the line endings as they are on disk, because the comparison below is
        // byte for byte.
        std::ifstream f(std::string(MG_SOURCE_DIR) + "/" + c.file, std::ios::binary);
        ASSERT_TRUE(f) << c.file << " missing";
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_EQ(ss.str(), c.source) << "regenerate with: pair_path_gen " << c.regenerate << " --out " << c.file;
    }
}
