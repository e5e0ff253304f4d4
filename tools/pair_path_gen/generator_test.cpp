// The generator's boards are sound, grow in size, and the committed data is exactly what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/pair_path_gen/generator.h"

TEST(PairPathGen, BoardsAreSoundAndGrow) {
    auto boards = pair_path_gen::MakeBoards(pair_path_gen::DefaultPlan(), 17);
    ASSERT_GE(boards.size(), 30u);
    int lastSize = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(pair_path::CheckSolution(boards[i]), "") << "board " << i;
        EXPECT_GE(boards[i].cols, lastSize) << "board " << i;
        lastSize = boards[i].cols;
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
    for (const auto& c : cases) EXPECT_NE(pair_path::CheckSolution(c.b, 2), "") << c.what;
}

TEST(PairPathGen, CommittedDataMatchesTheGenerator) {
    std::ifstream f(std::string(MG_SOURCE_DIR) + "/games/puzzle/pair_path/boards_data.cpp", std::ios::binary);
    ASSERT_TRUE(f) << "boards_data.cpp missing";
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(ss.str(), pair_path_gen::WriteSource(pair_path_gen::MakeBoards(pair_path_gen::DefaultPlan(), 17), 17))
        << "regenerate with: pair_path_gen --seed 17 --out games/puzzle/pair_path/boards_data.cpp";
}
