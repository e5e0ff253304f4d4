// The maths quiz's statement draw: the kinds of sum, the truth drawn, and the statement text with its answer.
#pragma once
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace math_quiz {

enum class CalculationType { PLUS = 0, MINUS = 1, MULTI = 2, DIVIDE = 3, COMPARISON = 4 };
struct CalculationGroup {
    CalculationType calculationType = CalculationType::PLUS;
};
// Drawn truth of the shown result: Right shows the correct result, Wrong a false one.
enum class DecisionType { Right = 0, Wrong = 1 };
// Drawn form: "=" or "≠"; for the comparison it picks between ">" and "<".
enum class CheckDecision { EQUAL = 0, UNEQUAL = 1 };

struct Statement {
    int calGroup_index = -1;  // -1: nothing could be drawn (no groups)
    bool fellBack = false;    // every group was the excluded one, so it was drawn anyway
    bool isComparison = false;
    CalculationType type = CalculationType::PLUS;
    DecisionType decisionType = DecisionType::Right;
    CheckDecision checkDecision = CheckDecision::EQUAL;
    int left_Value_01 = 0, left_Value_02 = 0;  // operands; for the comparison the sums of its sides
    std::vector<int> sub_left_Value_01, sub_left_Value_02;  // the comparison's terms
    std::string sub_st_01, sub_st_02;                      // the comparison's side texts
    int endValue = 0;                                      // the shown result
    int final_decision_index = 0;                          // 1: the statement holds (Right is the answer)
    std::string text;
};

// A group index other than excluded; when the array holds no other, excluded itself (fellBack set) so the
// draw always ends; -1 for an empty array.
int DrawGroupIndex(engine::RandomSource& rng, int count, int excluded, bool* fellBack = nullptr);

// Draws and writes one statement. The last group is always the comparison; a COMPARISON group anywhere
// else sets no statement (empty text, Wrong is the answer).
Statement DrawStatement(engine::RandomSource& rng, const std::vector<CalculationGroup>& groups,
                        int savecalGroup_index);

}  // namespace math_quiz
