// The doubling reload delay shared by the ad wrappers: 2, 4, 8, 16, 32, 64 s, then 64 s for every later failure.
#pragma once
#include <algorithm>
#include <cmath>

inline float RetryDelaySeconds(int retryAttempt) {
    return (float)std::pow(2.0, std::min(6, std::max(1, retryAttempt)));
}
