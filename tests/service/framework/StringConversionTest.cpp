/*
 * Pins down which texts count as numbers or flags: a leading space is accepted, while anything
 * after the digits, or a value out of range, makes the whole text unreadable and gives zero or
 * false.
 */
#include "service/framework/StringConversion.h"

#include <gtest/gtest.h>

TEST(StringConversionTest, OnlyAWholeDecimalInt32Reads) {
    struct Case {
        const char* text;
        bool read;
        int32_t value;
    };
    const Case cases[] = {
        {"12", true, 12},          {" 7", true, 7},       {"+3", true, 3},
        {"-2147483648", true, INT32_MIN}, {"12 ", false, 0}, {"1x", false, 0},
        {"x", false, 0},           {"", false, 0},        {"2147483648", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        // Starting at 99 shows that a failed read sets the value to 0 instead of leaving it as it
        // was.
        int32_t value = 99;
        EXPECT_EQ(mvinternal::stringToInt(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 0), 4);
    // An unreadable argument and, on the next line, an index past the end both give 0, so callers
    // cannot tell them from a real 0.
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 1), 0);
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 2), 0);
}

TEST(StringConversionTest, FlagsAndSixtyFourBitValuesReadOnlyWholeNumbers) {
    struct Case {
        const char* text;
        bool flag;
        int64_t signedValue;
        uint64_t unsignedValue;
    };
    // "-5" read as unsigned wraps around to 2^64 - 5, which is UINT64_MAX - 4. 2^63 fits only the
    // unsigned type, so its signed value is 0, not the nearest limit; 2^64 fits neither.
    const Case cases[] = {
        {"1", true, 1, 1},
        {" 1", true, 1, 1},
        {"1 ", false, 0, 0},
        {"true", false, 0, 0},
        {"", false, 0, 0},
        {"-5", false, -5, UINT64_MAX - 4},
        {"9223372036854775807", false, INT64_MAX, 9223372036854775807ull},
        {"-9223372036854775808", false, INT64_MIN, 9223372036854775808ull},
        {"9223372036854775808", false, 0, 9223372036854775808ull},
        {"18446744073709551616", false, 0, 0},
        {"12abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Only the number 1 is true; other numbers, such as -5, are false just like unreadable
        // text.
        EXPECT_EQ(mvinternal::stringToBool(c.text), c.flag) << c.text;
        EXPECT_EQ(mvinternal::stringToInt64(c.text), c.signedValue) << c.text;
        EXPECT_EQ(mvinternal::stringToUInt64(c.text), c.unsignedValue) << c.text;
    }
}
