/*
 * Steps a 64-bit state by multiply and add, and builds every kind of draw from those steps. draw
 * folds several steps into one integer, the fraction functions scale a 64-bit draw into [0, 1),
 * and the index, range and Gaussian draws are computed from such fractions. Because the state is
 * all there is, changing how many steps a function takes shifts every later draw from a saved
 * seed.
 */
#include "service/util/Random.h"

#include <cmath>
#include <ctime>

namespace mvutil {

namespace {

const uint64_t kMultiplier = 0xB5262C85u;
const double kLargestDoubleBelowOne = 0x1.fffffffffffffp-1;
const float kLargestFloatBelowOne = 0x1.fffffep-1f;

// Unsigned arithmetic wraps modulo 2^64, which is part of the sequence. Callers get the new state,
// not the one before the step.
uint64_t advance(Random& random) {
    random.state = random.state * kMultiplier + 1;
    return random.state;
}

// Each step adds 34 fresh bits two places further up, so the steps overlap.
uint64_t draw(Random& random, int steps) {
    uint64_t result = 0;
    for (int i = 0; i < steps; ++i) {
        result = (advance(random) >> 30) + 4 * result;
    }
    return result;
}

uint64_t secondsNow() {
    return static_cast<uint64_t>(std::time(nullptr));
}

// The default generator takes its seed while the program starts, not at its first draw.
[[maybe_unused]] const Random& kSeededAtStart = defaultRandom();

} // namespace

Random::Random() : state(secondsNow()) {}

// A function-local static is built on first use, so initializers in other source files may call
// this whatever order they run in.
Random& defaultRandom() {
    static Random random;
    return random;
}

void randomSeedFromTime(Random& random) {
    random.state = secondsNow();
}

void setRandomSeed(Random& random, uint64_t seed) {
    random.state = seed;
}

uint64_t getRandomSeed(const Random& random) {
    return random.state;
}

uint64_t randomLong(Random& random) {
    // Sixteen steps fill the word: the first step's 34 bits end up 2 * 15 = 30 places higher,
    // reaching bit 63.
    return draw(random, 16);
}

uint16_t randomShort(Random& random) {
    return static_cast<uint16_t>(draw(random, 8));
}

uint8_t randomByte(Random& random) {
    return static_cast<uint8_t>(draw(random, 4));
}

bool randomBool(Random& random) {
    return (advance(random) & 1u) != 0;
}

double fractionOfDraw(uint64_t value) {
    const double fraction = static_cast<double>(value) * 0x1p-64;
    return fraction < 1.0 ? fraction : kLargestDoubleBelowOne;
}

float floatFractionOfDraw(uint64_t value) {
    const float fraction = static_cast<float>(value) * 0x1p-64f;
    // A float holds 24 significant bits, so draws from 2^64 - 2^39 upwards already round to 2^64
    // and take the replacement.
    return fraction < 1.0f ? fraction : kLargestFloatBelowOne;
}

double randomDouble(Random& random) {
    return fractionOfDraw(randomLong(random));
}

float randomFloat(Random& random) {
    return floatFractionOfDraw(randomLong(random));
}

float randomGaussian(Random& random) {
    double u;
    double s;
    do {
        u = 2.0 * randomDouble(random) - 1.0;
        const double v = 2.0 * randomDouble(random) - 1.0;
        s = u * u + v * v;
    } while (s <= 0.0 || s >= 1.0);
    const float root = static_cast<float>(std::sqrt(-2.0 * std::log(s) / s));
    return static_cast<float>(u * root);
}

int32_t randomIndex(Random& random, int32_t n) {
    return static_cast<int32_t>(n * randomDouble(random));
}

int32_t randomInt(Random& random, int32_t a, int32_t b) {
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    // The span may reach 2^32, so it is counted in 64 bits.
    const double span = static_cast<double>(high - low + 1);
    // With a = -2 and b = 3 the span is 6; a fraction of 0.5 gives 3, and -2 + 3 = 1. The fraction
    // stays below 1, so b is the highest result.
    return static_cast<int32_t>(low + static_cast<int64_t>(span * randomDouble(random)));
}

} // namespace mvutil
