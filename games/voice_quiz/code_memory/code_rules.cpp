// The code memory games' plain rules.
#include "games/voice_quiz/code_memory/code_rules.h"

namespace code_memory {

// Draws digits and joins them as text: {0, 3, 8} becomes "038", keeping the zero. Range excludes
// its upper bound, 9.
std::vector<int> GeneratePassword(engine::RandomSource& rng, int length) {
    std::vector<int> d;
    for (int i = 0; i < length; ++i) d.push_back(rng.Range(0, 9));
    return d;
}

std::string PasswordText(const std::vector<int>& digits) {
    std::string s;
    for (int d : digits) s += std::to_string(d);
    return s;
}

}  // namespace code_memory
