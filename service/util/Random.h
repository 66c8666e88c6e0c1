#pragma once

// A small pseudo-random generator whose whole state is one 64-bit number the caller owns: a state saved
// with getRandomSeed and put back with setRandomSeed repeats the draws that followed it. Each Random
// belongs to one caller at a time; the default one is used on the main thread only.

#include <cstdint>

namespace mvutil {

struct Random {
    // Seeded with the current time in seconds.
    Random();
    explicit Random(uint64_t seed) : state(seed) {}

    uint64_t state;
};

// The process-wide generator for choices that need not repeat; seeded from the clock at start-up.
Random& defaultRandom();

void randomSeedFromTime(Random& random);
void setRandomSeed(Random& random, uint64_t seed);
uint64_t getRandomSeed(const Random& random);

uint64_t randomLong(Random& random);
uint16_t randomShort(Random& random);
uint8_t randomByte(Random& random);
bool randomBool(Random& random);
// [0, 1).
double randomDouble(Random& random);
float randomFloat(Random& random);
// Normally distributed, mean 0 and deviation 1.
float randomGaussian(Random& random);
// [0, n) for a positive n.
int32_t randomIndex(Random& random, int32_t n);
// Between a and b inclusive, the bounds in either order.
int32_t randomInt(Random& random, int32_t a, int32_t b);

// A 64-bit draw times 2^-64. Draws so close to 2^64 that the product rounds to 1 give the largest value
// below 1 instead, so that the ranges above hold.
double fractionOfDraw(uint64_t draw);
float floatFractionOfDraw(uint64_t draw);

} // namespace mvutil
