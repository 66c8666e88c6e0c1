/*
 * Checks that gnNextPOT rounds a 64-bit value up to a power of two, keeps zero and exact powers as
 * they are, and gives 0 where the answer would be 2 to the power 64.
 */
#include "gannet/support/GNUtils.h"

#include <gtest/gtest.h>

#include <cstdint>

using gannet::gnNextPOT;

TEST(GNUtilsTest, NextPowerOfTwoIsTheSmallestNotBelow) {
    struct Case {
        uint64_t value;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {64, 64},
        {65, 128},
        {1000, 1024},
        {0x80000000ull, 0x80000000ull},
        {0x80000001ull, 0x100000000ull},
        {0x100000000ull, 0x100000000ull},
        // Above 2 to the power 32 the rounding still holds.
        {0x100000001ull, 0x200000000ull},
        {0x4000000000000001ull, 0x8000000000000000ull},
        {0x8000000000000001ull, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gnNextPOT(c.value), c.expected) << c.value;
    }
}
