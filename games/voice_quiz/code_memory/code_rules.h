// The code memory games' plain rules: the password draw and the comparison of what was typed.
#pragma once
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace code_memory {

// One digit from 0 to 8 per slot (9 never occurs), and their concatenation.
std::vector<int> GeneratePassword(engine::RandomSource& rng, int length);
std::string PasswordText(const std::vector<int>& digits);
// Typed and shown are compared as text, so leading zeros count and any length works.
inline bool PasswordMatches(const std::string& typed, const std::string& shown) { return typed == shown; }

}  // namespace code_memory
