// The statement draw over many seeds: what is shown is true exactly when Right is the answer.
#include <gtest/gtest.h>

#include <map>
#include <cstring>
#include <set>

#include "games/voice_quiz/math_quiz/math_rules.h"

using namespace math_quiz;

namespace {

// Checks the draw against a second, independent reading of the statement. Evaluate parses the
// shown text with Number, Symbol and SideSum, works out the arithmetic itself, and the tests
// compare its verdict with final_decision_index. The other tests pin down the special cases: equal
// sums, the role of the last group, and the index that is passed over. The comparison stands last
// in this list because the draw goes by position.
const std::vector<CalculationGroup> kAll = {{CalculationType::PLUS}, {CalculationType::MINUS}, {CalculationType::MULTI},
                                            {CalculationType::DIVIDE}, {CalculationType::COMPARISON}};

// Reads digits from text at i; false when none are there.
bool Number(const std::string& t, size_t& i, int& out) {
    size_t j = i;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    // On failure i and out are left as they were, so a caller can try something else at the same
    // place.
    if (j == i) return false;
    out = std::stoi(t.substr(i, j - i));
    i = j;
    return true;
}
// Reads one of the symbols at i.
bool Symbol(const std::string& t, size_t& i, std::initializer_list<const char*> symbols, std::string& out) {
    // The first match wins and i moves by the symbol's length in bytes, which is more than one for
    // "÷" and "≠" in UTF-8.
    for (const char* s : symbols)
        if (t.compare(i, std::strlen(s), s) == 0) {
            out = s;
            i += std::strlen(s);
            return true;
        }
    return false;
}
// A side of a comparison: a term, or two terms joined by "+".
bool SideSum(const std::string& t, size_t& i, int& sum) {
    int a = 0, b = 0;
    if (!Number(t, i, a)) return false;
    sum = a;
    if (i < t.size() && t[i] == '+') {
        ++i;
        // A "+" with no number after it makes the whole side unreadable.
        if (!Number(t, i, b)) return false;
        sum += b;
    }
    return true;
}

// Reads the shown text on its own and says whether it holds; also returns the pieces for range checks.
struct Parsed {
    bool ok = false, holds = false;
    std::string op, rel;
    int a = 0, b = 0, shown = 0, left = 0, right = 0;
};
// Tries the form "a op b = shown" first and the comparison second; ok stays false if neither uses
// up the whole text. A comparison such as "12+30=42" fits the first form and is read as a plain
// sum, with the same verdict.
Parsed Evaluate(const std::string& text) {
    Parsed p;
    size_t i = 0;
    if (Number(text, i, p.a) && Symbol(text, i, {"+", "-", "x", "÷"}, p.op) && Number(text, i, p.b) &&
        Symbol(text, i, {"=", "≠"}, p.rel) && Number(text, i, p.shown) && i == text.size()) {
        p.ok = true;
        int truth = p.op == "+" ? p.a + p.b : p.op == "-" ? p.a - p.b : p.op == "x" ? p.a * p.b : p.a / p.b;
        bool exact = p.op != "÷" || (p.b != 0 && p.a % p.b == 0);
        // Holds when symbol and arithmetic agree: for "7+5≠20" both tests are false, so the
        // statement is true.
        p.holds = exact && ((p.rel == "=") == (truth == p.shown));
        return p;
    }
    // The first attempt may have read part of the text, as it does with "12+30<50", so position
    // and result start afresh.
    i = 0;
    p = {};
    if (SideSum(text, i, p.left) && Symbol(text, i, {">", "<", "="}, p.rel) && SideSum(text, i, p.right) &&
        i == text.size()) {
        p.ok = true;
        p.op = "cmp";
        p.holds = p.rel == ">" ? p.left > p.right : p.rel == "<" ? p.left < p.right : p.left == p.right;
    }
    return p;
}

}  // namespace

TEST(MathRules, ShownTruthMatchesTheExpectedAnswerOverManySeeds) {
    std::map<std::string, int> seen;
    std::set<std::pair<int, int>> truthByForm;  // (decision type, answer) pairs met
    for (uint64_t seed = 1; seed <= 6000; ++seed) {
        engine::RandomSource rng(seed);
        // Excluding -1 leaves all five groups open to the draw. A new source for each seed lets a
        // failure be repeated from the seed printed with it.
        Statement st = DrawStatement(rng, kAll, -1);
        ASSERT_GE(st.calGroup_index, 0);
        Parsed p = Evaluate(st.text);
        // Stops the test here, since the pieces checked below mean nothing if the text could not
        // be read.
        ASSERT_TRUE(p.ok) << "unreadable statement " << st.text;
        EXPECT_EQ(p.holds ? 1 : 0, st.final_decision_index) << st.text << " seed " << seed;
        seen[p.op]++;
        truthByForm.insert({(int)st.decisionType, st.final_decision_index});
        if (p.op == "-") {
            EXPECT_GE(p.shown, 0) << st.text;
            EXPECT_GE(p.a, p.b) << st.text;
        }
        if (p.op == "÷") {
            EXPECT_EQ(p.a % p.b, 0) << st.text;
            EXPECT_GE(p.b, 1);
            EXPECT_LE(p.b, 9);
            EXPECT_LE(p.a / p.b, 14);
        }
        if (p.op == "x") {
            EXPECT_LE(p.a, 49);
            EXPECT_LE(p.b, 49);
            // A true product may go up to 49x49, so the limit of 99 is checked only for false
            // results.
            if (st.decisionType == DecisionType::Wrong) {
                EXPECT_GE(p.shown, 1) << st.text;
                EXPECT_LE(p.shown, 99) << st.text;
            }
        }
        if (p.op != "cmp" && st.decisionType == DecisionType::Wrong) {
            EXPECT_LE(p.shown, 99) << st.text;
        }
        if (p.op == "cmp") {
            EXPECT_EQ(st.left_Value_01, p.left);
            EXPECT_EQ(st.left_Value_02, p.right);
        }
    }
    // 6000 draws over five groups average 1200 each; half of that leaves room for chance while
    // still catching a kind that is hardly drawn.
    for (const char* op : {"+", "-", "x", "÷", "cmp"}) EXPECT_GT(seen[op], 600) << op;
    // Both truths appear under both drawn decisions (the comparison mixes them).
    EXPECT_EQ(truthByForm.size(), 4u);
}

// Equal sums are rare among random sides, so many seeds are tried and the loop stops once five
// true cases have turned up.
TEST(MathRules, ComparisonWithEqualSumsStillHasTheRightAnswer) {
    int equal = 0, trueEqual = 0;
    for (uint64_t seed = 1; seed <= 40000 && trueEqual < 5; ++seed) {
        engine::RandomSource rng(seed);
        // A single group is also the last one, so each draw is a comparison.
        Statement st = DrawStatement(rng, {{CalculationType::COMPARISON}}, -1);
        if (st.left_Value_01 != st.left_Value_02) continue;
        ++equal;
        Parsed p = Evaluate(st.text);
        ASSERT_TRUE(p.ok) << st.text;
        EXPECT_EQ(p.holds ? 1 : 0, st.final_decision_index) << st.text;
        if (st.final_decision_index == 1) {
            // With equal sums both "<" and ">" are false, so a statement that holds can only carry
            // "=".
            EXPECT_EQ(p.rel, "=") << st.text;
            ++trueEqual;
        }
    }
    EXPECT_GT(equal, 5);
    EXPECT_GT(trueEqual, 0);
}

TEST(MathRules, TheLastGroupIsTheComparisonWhateverItsType) {
    engine::RandomSource rng(7);
    for (int i = 0; i < 50; ++i) {
        // Excluding 0 out of two groups forces index 1, the last, whose stored type is MULTI.
        Statement st = DrawStatement(rng, {{CalculationType::PLUS}, {CalculationType::MULTI}}, 0);
        EXPECT_EQ(st.calGroup_index, 1);
        EXPECT_TRUE(st.isComparison) << st.text;
        EXPECT_EQ(Evaluate(st.text).op, "cmp") << st.text;
    }
}

TEST(MathRules, AComparisonGroupBeforeTheLastSetsNoStatement) {
    engine::RandomSource rng(3);
    // Excluding 1 forces index 0, a comparison group that is not the last.
    Statement st = DrawStatement(rng, {{CalculationType::COMPARISON}, {CalculationType::PLUS}}, 1);
    EXPECT_EQ(st.calGroup_index, 0);
    EXPECT_TRUE(st.text.empty());
    // The answer keeps its default of 0, as the draw returns before writing one.
    EXPECT_EQ(st.final_decision_index, 0);
}

TEST(MathRules, GroupDrawNeverPicksTheExcludedIndexAndAlwaysEnds) {
    struct Case {
        int count, excluded;
        int expectFixed;  // -2: any but excluded
        bool fellBack;
    };
    const Case cases[] = {
        {0, 0, -1, false},   // empty: nothing to draw
        {1, 0, 0, true},     // only the excluded one: drawn anyway instead of looping
        {1, -1, 0, false},   // nothing excluded
        {2, 0, 1, false},
        {5, 2, -2, false},
        {5, 9, -2, false},   // an exclusion outside the array excludes nothing
    };
    for (const Case& c : cases) {
        engine::RandomSource rng(11);
        std::set<int> got;
        // With at most five indices, 400 draws make it all but certain that each usable one comes
        // up.
        for (int i = 0; i < 400; ++i) {
            bool fell = false;
            int k = DrawGroupIndex(rng, c.count, c.excluded, &fell);
            EXPECT_EQ(fell, c.fellBack) << c.count << "/" << c.excluded;
            if (c.expectFixed != -2) EXPECT_EQ(k, c.expectFixed);
            else {
                EXPECT_NE(k, c.excluded);
                EXPECT_GE(k, 0);
                EXPECT_LT(k, c.count);
            }
            got.insert(k);
        }
        if (c.expectFixed == -2) {
            // Same rule as in the draw: an excluded index takes one away only if it lies inside
            // the array, so {5, 2} expects 4 indices and {5, 9} expects 5.
            size_t usable = (c.excluded >= 0 && c.excluded < c.count) ? c.count - 1 : c.count;
            EXPECT_EQ(got.size(), usable) << "every usable index is drawn";
        }
    }
}
