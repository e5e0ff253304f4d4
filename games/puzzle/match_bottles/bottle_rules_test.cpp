// Bottle-matching decisions: reveal counting, match breaking, the computer's revealing swap and its rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "games/puzzle/match_bottles/bottle_rules.h"

using namespace match_bottles;

namespace {

// Checks the rules on small hand-made layouts, without the engine. Sprites are stood for by
// addresses inside this array, since the rules compare pointers and do not look behind them;
// indices 0 to 4 serve as bottles and 5 as the question picture. Layout turns two index lists into
// a fully hidden row, and SeededDice makes the draws repeat for a fixed seed. The swap tests apply
// the returned pair themselves and then ask RevealedPositions about the result.
const char kSprites[6] = {};
SpriteId S(int i) { return &kSprites[i]; }
SpriteId Q() { return &kSprites[5]; }

struct SeededDice {
    std::mt19937 gen;
    explicit SeededDice(unsigned seed) : gen(seed) {}
    // The lambdas hold this, so the SeededDice must outlive the Dice it returns. Both advance the
    // same generator, so repeated calls continue one sequence. The distribution includes both
    // ends, hence hi - 1 for the exclusive bound.
    Dice dice() {
        return {[this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(gen); },
                [this] { return std::uniform_real_distribution<float>(0, 1)(gen); }};
    }
};

// Player row shows `player`, the answer row hides `truth` behind the question picture.
std::vector<Facing> Layout(std::vector<int> player, std::vector<int> truth) {
    std::vector<Facing> f;
    for (size_t i = 0; i < player.size(); ++i) f.push_back({S(player[i]), Q(), S(truth[i])});
    return f;
}

}  // namespace

TEST(BottleRules, RevealCountsOnlyHiddenMatches) {
    auto f = Layout({0, 1, 2, 3}, {0, 2, 1, 3});
    EXPECT_EQ(RevealedPositions(f, Q()), (std::vector<int>{0, 3}));
    f[0].shown = f[0].truth;  // already revealed: does not count again
    EXPECT_EQ(RevealedPositions(f, Q()), (std::vector<int>{3}));
    f[3].truth = nullptr;  // no recorded truth
    EXPECT_TRUE(RevealedPositions(f, Q()).empty());
    // Without a question picture no truth is recorded, so nothing is revealed.
    std::vector<Facing> plain = {{S(0), S(0), nullptr}, {S(1), S(1), nullptr}};
    EXPECT_TRUE(RevealedPositions(plain, nullptr).empty());
}

TEST(BottleRules, PreMatchBreakLeavesNoMatchAtEitherEnd) {
    SeededDice sd(3);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<int> truth = {0, 1, 2, 3, 4};
        std::vector<int> player = truth;
        std::shuffle(player.begin(), player.end(), sd.gen);
        auto f = Layout(player, truth);
        // An exchange clears the match at i and makes none at j, so the number of matches falls
        // with every pass and five bottles need at most five.
        for (int pass = 0; pass < 20; ++pass) {
            auto br = FindPreMatchBreak(f, sd.dice());
            if (!br) break;
            auto [i, j] = *br;
            EXPECT_EQ(f[size_t(i)].player, f[size_t(i)].truth);
            std::swap(f[size_t(i)].player, f[size_t(j)].player);
            EXPECT_NE(f[size_t(i)].player, f[size_t(i)].truth);
            EXPECT_NE(f[size_t(j)].player, f[size_t(j)].truth);
        }
        EXPECT_TRUE(RevealedPositions(f, Q()).empty()) << "trial " << trial;
    }
    // One bottle: a match that no exchange can break.
    EXPECT_FALSE(FindPreMatchBreak(Layout({0}, {0}), sd.dice()));
}

TEST(BottleRules, CorrectingSwapRevealsAHiddenPosition) {
    SeededDice sd(5);
    // Starting from position 0, whose truth is 0, the pair is (0, 2) and reveals one position.
    // Starting from 3 it is (3, 4) and reveals two, so the check asks for at least one.
    auto f = Layout({1, 2, 0, 4, 3}, {0, 1, 2, 3, 4});
    for (int k = 0; k < 50; ++k) {
        auto sw = TryFindCorrectingSwap(f, Q(), sd.dice());
        ASSERT_TRUE(sw);
        auto g = f;
        std::swap(g[size_t(sw->first)].player, g[size_t(sw->second)].player);
        EXPECT_GE(RevealedPositions(g, Q()).size(), 1u);
    }
    // Revealed positions are left alone; with all revealed there is none.
    for (auto& x : f) x.shown = x.truth;
    EXPECT_FALSE(TryFindCorrectingSwap(f, Q(), sd.dice()));
}

TEST(BottleRules, DifficultyRates) {
    SeededDice sd(11);
    struct Case {
        CpuDifficulty level;
        double lo, hi;
    } cases[] = {{CpuDifficulty::Easy, 0, 0}, {CpuDifficulty::Medium, 0.45, 0.55}, {CpuDifficulty::Hard, 0.86, 0.94}};
    // At 2000 rolls the standard deviation is about 0.011 for Medium and 0.007 for Hard, so both
    // bands reach more than four deviations from the rate.
    for (const auto& c : cases) {
        int tries = 0;
        for (int k = 0; k < 2000; ++k) tries += CpuTriesCorrecting(c.level, sd.dice()) ? 1 : 0;
        EXPECT_GE(tries / 2000.0, c.lo) << int(c.level);
        EXPECT_LE(tries / 2000.0, c.hi) << int(c.level);
    }
}

TEST(BottleRules, RandomPairIsTwoDistinctIndices) {
    SeededDice sd(2);
    EXPECT_FALSE(RandomPair(1, sd.dice()));
    for (int k = 0; k < 100; ++k) {
        auto p = RandomPair(3, sd.dice());
        ASSERT_TRUE(p);
        EXPECT_NE(p->first, p->second);
        EXPECT_LT(std::max(p->first, p->second), 3);
    }
}
