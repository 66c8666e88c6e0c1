/*
 * Checks a generator whose whole state is one 64-bit number that each draw moves on. The tests fix
 * its exact sequence, save and restore that state with getRandomSeed and setRandomSeed, and hold
 * every kind of draw to its range. The order of calls matters throughout, because a draw of any
 * type changes what the next one returns.
 */
#include "service/util/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <set>
#include <vector>

using namespace mvutil;

TEST(RandomTest, KnownSequenceFromAFixedSeed) {
    // Saved battles replay these draws, so the sequence must never change.
    Random random(12345);
    EXPECT_EQ(randomLong(random), 2609112484529100339u);
    EXPECT_EQ(randomShort(random), 46995);
    EXPECT_EQ(randomByte(random), 171);
    EXPECT_FALSE(randomBool(random));
    EXPECT_EQ(randomInt(random, -10, 10), -8);
    EXPECT_EQ(getRandomSeed(random), 6166811977751763314u);

    // Zero is a working seed: one draw leads from state 0 to state 1, so the sequence does not
    // stick at zero.
    Random zero(0);
    EXPECT_TRUE(randomBool(zero));
    EXPECT_EQ(getRandomSeed(zero), 1u);
}

TEST(RandomTest, RestoredStateRepeatsEveryDraw) {
    Random random(987654321);
    randomLong(random);
    // Saved after one draw, so the test restores a state from mid-sequence and not merely the
    // starting seed.
    const uint64_t saved = getRandomSeed(random);
    const auto drawAll = [](Random& r) {
        std::vector<double> values;
        values.push_back(static_cast<double>(randomLong(r)));
        values.push_back(randomShort(r));
        values.push_back(randomByte(r));
        values.push_back(randomBool(r));
        values.push_back(randomDouble(r));
        values.push_back(randomFloat(r));
        values.push_back(randomGaussian(r));
        values.push_back(randomIndex(r, 17));
        values.push_back(randomInt(r, 9, -4));
        return values;
    };
    const std::vector<double> first = drawAll(random);
    setRandomSeed(random, saved);
    EXPECT_EQ(drawAll(random), first);
    Random copy(saved);
    EXPECT_EQ(drawAll(copy), first);
}

TEST(RandomTest, RangesHoldWithBoundsInEitherOrder) {
    Random random(42);
    std::set<int32_t> reversed;
    std::set<int32_t> ordered;
    bool allInRange = true;
    for (int i = 0; i < 2000; ++i) {
        const int32_t value = randomInt(random, 5, 2);
        reversed.insert(value);
        ordered.insert(randomInt(random, 2, 5));
        allInRange = allInRange && randomInt(random, 3, 3) == 3;
        const int32_t index = randomIndex(random, 7);
        allInRange = allInRange && index >= 0 && index < 7;
        const double fraction = randomDouble(random);
        const float floatFraction = randomFloat(random);
        allInRange =
            allInRange && fraction >= 0.0 && fraction < 1.0 && floatFraction >= 0.0f && floatFraction < 1.0f;
        // The whole int range spans 2^32 values, one more than 32 bits can count.
        randomInt(random, INT32_MIN, INT32_MAX);
    }
    EXPECT_TRUE(allInRange);
    // Comparing whole sets proves two things: nothing fell outside 2 to 5, and both end values do
    // occur.
    EXPECT_EQ(reversed, (std::set<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(ordered, reversed);
}

// A draw is divided by 2^64, so 2^63 gives 0.5. UINT64_MAX has no exact double and rounds up to
// 2^64, which would give 1.0; the result has to be the largest value below 1 instead. Floats just
// under 2^64 lie 2^40 apart, so a draw 2^38 below the top still rounds up.
TEST(RandomTest, DrawsNearTwoToTheSixtyFourStayBelowOne) {
    EXPECT_EQ(fractionOfDraw(0), 0.0);
    EXPECT_EQ(fractionOfDraw(uint64_t{1} << 63), 0.5);
    EXPECT_LT(fractionOfDraw(UINT64_MAX), 1.0);
    EXPECT_EQ(fractionOfDraw(UINT64_MAX), std::nextafter(1.0, 0.0));
    // A float carries 24 bits, so a much wider band of draws rounds to 2^64.
    EXPECT_EQ(floatFractionOfDraw(UINT64_MAX - (uint64_t{1} << 38)), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(floatFractionOfDraw(uint64_t{1} << 62), 0.25f);

    // The largest fraction still gives an index and an int inside their ranges.
    const double largest = fractionOfDraw(UINT64_MAX);
    // The product is cut to an integer, so 3 must give at most 2; a product rounded up to 3 would
    // be one past the last index.
    for (int32_t n : {1, 3, 1000, INT32_MAX}) {
        EXPECT_LT(static_cast<int64_t>(n * largest), n) << n;
    }
}

TEST(RandomTest, GaussianHasMeanZeroAndDeviationOne) {
    Random random(2024);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const double value = randomGaussian(random);
        sum += value;
        squares += value * value;
    }
    const double mean = sum / count;
    EXPECT_NEAR(mean, 0.0, 0.05);
    // The variance is the mean square less the squared mean. With 20000 draws the mean's standard
    // error is about 0.007, well inside the 0.05 allowed.
    EXPECT_NEAR(std::sqrt(squares / count - mean * mean), 1.0, 0.05);
}

TEST(RandomTest, DefaultAndUnseededGeneratorsStartFromTheClock) {
    const uint64_t before = static_cast<uint64_t>(std::time(nullptr));
    Random fresh;
    EXPECT_GE(getRandomSeed(fresh), before);
    // The clock may tick between reading it and seeding, hence the extra second.
    EXPECT_LE(getRandomSeed(fresh), before + 1);
    randomSeedFromTime(fresh);
    EXPECT_GE(getRandomSeed(fresh), before);
    EXPECT_EQ(&defaultRandom(), &defaultRandom());
}
