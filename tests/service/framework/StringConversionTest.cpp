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
        int32_t value = 99;
        EXPECT_EQ(mvinternal::stringToInt(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 0), 4);
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 1), 0);
    EXPECT_EQ(mvinternal::integerArgument({"4", "y"}, 2), 0);
}
