// The seedable random source: integer ranges exclusive at the top, float ranges inclusive.
#pragma once
#include <cstdint>
#include <random>

#include "platform/core/maths.h"

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 12345) : gen_(seed) {}
    void Seed(uint64_t s) { gen_.seed(s); }
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    std::mt19937_64& generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

// Static access to the current context's random source.
class Random {
public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static void InitState(uint64_t seed);
    static RandomSource& source();
};

}  // namespace engine
