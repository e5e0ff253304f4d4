// The maths quiz's statement draw.
#include "games/voice_quiz/math_quiz/math_rules.h"

#include <string>

namespace math_quiz {
namespace {

// Both ends included, as every range of the quiz is.
int Between(engine::RandomSource& rng, int lo, int hi) { return rng.Range(lo, hi + 1); }

// One side of a comparison, with its terms, sum and text kept together so that the text shown and
// the sum compared come from the same draw.
struct Side {
    std::vector<int> terms;
    int sum = 0;
    std::string text;
};

// Gives one or two terms of 1 to 99, so a sum lies between 1 and 198. The terms 12 and 30 give the
// sum 42 and the text "12+30".
Side DrawSide(engine::RandomSource& rng) {
    Side s;
    int n = Between(rng, 1, 2);
    for (int i = 0; i < n; ++i) {
        int t = Between(rng, 1, 99);
        s.terms.push_back(t);
        s.sum += t;
    }
    s.text = n == 1 ? std::to_string(s.terms[0]) : std::to_string(s.terms[0]) + "+" + std::to_string(s.terms[1]);
    return s;
}

// Works backwards from the answer: the two drawn flags fix whether the statement holds, and the
// symbol is then chosen to make that so. With sides 12+30 and 50, Wrong and UNEQUAL agree, so it
// holds and the text is "12+30<50".
void DrawComparison(engine::RandomSource& rng, Statement& st) {
    // The left side is drawn first; swapping the two would change the statement a given seed
    // produces.
    Side left = DrawSide(rng), right = DrawSide(rng);
    st.isComparison = true;
    st.sub_left_Value_01 = left.terms;
    st.sub_left_Value_02 = right.terms;
    st.left_Value_01 = left.sum;
    st.left_Value_02 = right.sum;
    st.sub_st_01 = left.text;
    st.sub_st_02 = right.text;
    st.checkDecision = Between(rng, 0, 1) == 0 ? CheckDecision::EQUAL : CheckDecision::UNEQUAL;
    // Every rule of the two unequal cases comes down to: the statement holds when the drawn truth and the
    // drawn form agree. Equal sums keep that rule, with "=" as the one true relation.
    bool holds = (int)st.decisionType == (int)st.checkDecision;
    const char* symbol;
    if (left.sum > right.sum) symbol = holds ? ">" : "<";
    else if (left.sum < right.sum) symbol = holds ? "<" : ">";
    else symbol = holds ? "=" : (st.checkDecision == CheckDecision::UNEQUAL ? ">" : "<");
    st.final_decision_index = holds ? 1 : 0;
    st.text = left.text + symbol + right.text;
}

// Draws the operands and true result, then replaces the result if a false one is wanted, and last
// picks "=" or "≠". Expects decisionType to be set already.
void DrawSum(engine::RandomSource& rng, CalculationType type, Statement& st) {
    int a = 0, b = 0, result = 0;
    const char* op = "+";
    switch (type) {
        case CalculationType::PLUS:
            a = Between(rng, 1, 99);
            b = Between(rng, 1, 99);
            result = a + b;
            break;
        case CalculationType::MINUS:
            a = Between(rng, 1, 99);
            // Redrawn while greater than the first; b = 1 always qualifies, so this ends.
            do b = Between(rng, 1, 99);
            while (b > a);
            result = a - b;
            op = "-";
            break;
        case CalculationType::MULTI:
            a = Between(rng, 1, 49);
            b = Between(rng, 1, 49);
            result = a * b;
            op = "x";
            break;
        case CalculationType::DIVIDE: {
            // The dividend is built from the quotient, so the division leaves no remainder:
            // divisor 4 and quotient 7 give 28÷4.
            int divisor = Between(rng, 1, 9);
            int quotient = Between(rng, 1, 14);
            a = quotient * divisor;
            b = divisor;
            result = quotient;
            op = "÷";
            break;
        }
        case CalculationType::COMPARISON: return;
    }
    st.left_Value_01 = a;
    st.left_Value_02 = b;
    int shown = result;
    // A false result is redrawn until it differs from the true one. The range stops at 99 even
    // where the true result is larger, as 49x49 = 2401 can be.
    if (st.decisionType == DecisionType::Wrong) {
        // Products are at least 1, and a false one is not shown as 0 either.
        int lo = type == CalculationType::MULTI ? 1 : 0;
        do shown = Between(rng, lo, 99);
        while (shown == result);
    }
    st.endValue = shown;
    st.checkDecision = Between(rng, 0, 1) == 0 ? CheckDecision::EQUAL : CheckDecision::UNEQUAL;
    bool correct = shown == result;
    bool equalForm = st.checkDecision == CheckDecision::EQUAL;
    // True with "=" and false with "≠" both make the statement hold: for 7+5 with 20 shown,
    // "7+5≠20" gives 1 and "7+5=20" gives 0.
    st.final_decision_index = correct == equalForm ? 1 : 0;
    st.text = std::to_string(a) + op + std::to_string(b) + (equalForm ? "=" : "≠") + std::to_string(shown);
}

}  // namespace

int DrawGroupIndex(engine::RandomSource& rng, int count, int excluded, bool* fellBack) {
    if (fellBack) *fellBack = false;
    if (count <= 0) return -1;
    // An index outside the array, such as -1, excludes nothing.
    bool excludedInside = excluded >= 0 && excluded < count;
    int usable = excludedInside ? count - 1 : count;
    if (usable == 0) {
        if (fellBack) *fellBack = true;
        return excluded;
    }
    // The k-th index that is not the excluded one: the same odds as drawing again until it differs.
    int k = rng.Range(0, usable);
    // Indices from the excluded one up move by one to close the gap: with count 5 and excluded 2,
    // k of 0, 1, 2, 3 becomes 0, 1, 3, 4.
    return excludedInside && k >= excluded ? k + 1 : k;
}

Statement DrawStatement(engine::RandomSource& rng, const std::vector<CalculationGroup>& groups,
                        int savecalGroup_index) {
    Statement st;
    st.calGroup_index = DrawGroupIndex(rng, (int)groups.size(), savecalGroup_index, &st.fellBack);
    if (st.calGroup_index < 0) return st;
    // Drawn before the branch because both kinds of statement read it.
    st.decisionType = Between(rng, 0, 1) == 0 ? DecisionType::Right : DecisionType::Wrong;
    st.type = groups[st.calGroup_index].calculationType;
    // Position decides, not the stored type, so a lone group is a comparison too.
    if (st.calGroup_index == (int)groups.size() - 1) DrawComparison(rng, st);
    else DrawSum(rng, st.type, st);
    return st;
}

}  // namespace math_quiz
