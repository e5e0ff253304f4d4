// The password draw and comparison.
#include <gtest/gtest.h>

#include <set>

#include "games/voice_quiz/code_memory/code_rules.h"

using namespace code_memory;

// Checks the draw over 2000 passwords from one fixed seed, and the comparison over a table of
// pairs, with no game running.
TEST(CodeRules, PasswordDigitsRunFromZeroToEightAndNeverNine) {
    engine::RandomSource rng(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        auto d = GeneratePassword(rng, 4);
        ASSERT_EQ(d.size(), 4u);
        for (int x : d) {
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 8);
            seen.insert(x);
        }
        EXPECT_EQ(PasswordText(d).find('9'), std::string::npos);
    }
    // Each digit from 0 to 8 must turn up among the 8000 drawn, so a range cut short fails too.
    EXPECT_EQ(seen.size(), 9u);
}

TEST(CodeRules, PasswordsCompareAsTextAtAnyLength) {
    struct Case {
        std::string typed, shown;
        bool match;
    };
    // Covers lost leading zeros, a difference in the last digit, and two empty strings, which
    // match.
    const Case cases[] = {
        {"0123", "0123", true},
        {"123", "0123", false},            // a whole-number comparison would call these equal
        {"00", "0", false},
        {"012345678012", "012345678012", true},  // longer than an int holds
        {"012345678013", "012345678012", false},
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(PasswordMatches(c.typed, c.shown), c.match) << c.typed << " vs " << c.shown;
}
