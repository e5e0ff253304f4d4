// In-place shuffles over the engine's global random generator: the backward form and the forward copy.
#pragma once
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace levels {

struct Arrays {
    // For i from n-1 down to 1, swap i with a uniform j in 0..i.
    template <typename T>
    static void Shuffle(std::vector<T>& a) {
        for (int i = (int)a.size() - 1; i >= 1; --i) {
            int j = engine::Random::Range(0, i + 1);
            std::swap(a[(size_t)i], a[(size_t)j]);
        }
    }
    // For i from 0 up, swap i with a uniform j in i..n-1.
    template <typename T>
    static void ShuffleForward(std::vector<T>& a) {
        int n = (int)a.size();
        for (int i = 0; i < n; ++i) {
            int j = engine::Random::Range(i, n);
            std::swap(a[(size_t)i], a[(size_t)j]);
        }
    }
};

}  // namespace levels
