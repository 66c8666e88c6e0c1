/*
 * Checks the font name chosen for a font type under the locale in the environment, and the font
 * size looked up for a size type. The locale is set through guard objects, so each case runs under
 * its own value of LC_ALL.
 */
#include "src/util/FontTable.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

TEST(FontTableTest, FontNamesFollowTheInterfaceLanguage) {
    kmtest::ScopedEnvironment noMessages("LC_MESSAGES", nullptr);
    struct Case {
        const char* locale;
        int fontType;
        const char* expected;
    };
    // Types 0 to 2 depend on the language, while type 3 gives the same font in German and
    // Japanese. A type outside 0 to 3 gives an empty name, also for Korean, where the valid type
    // shown gives the fallback font.
    const Case cases[] = {
        {"de_DE.UTF-8", 0, "fonts/Merriweather-Bold.ttf"},
        {"de_DE.UTF-8", 1, "fonts/Merriweather-Regular.ttf"},
        {"en_GB", 2, "fonts/Merriweather-Black.ttf"},
        {"de_DE", 3, "GillSans"},
        {"ko_KR", 0, "GillSans"},
        {"tr_TR", 1, "GillSans"},
        {"ru_RU", 2, "GillSans"},
        {"ja_JP", 3, "GillSans"},
        {"zh_CN", 0, "GillSans"},
        {"de_DE", 4, ""},
        {"ko_KR", -1, ""},
        {"ko_KR", 4, ""},
    };
    for (const Case& c : cases) {
        kmtest::ScopedEnvironment locale("LC_ALL", c.locale);
        EXPECT_EQ(std::string(getFontName(c.fontType)), c.expected) << c.locale << " " << c.fontType;
    }
}

TEST(FontTableTest, FontSizesComeFromTheTableAndDefaultTo14) {
    const std::pair<int, int> cases[] = {
        {0, 16}, {1, 12}, {7, 10}, {10, 24}, {15, 30}, {17, 21}, {29, 20}, {30, 14}, {31, 14}, {-1, 14},
    };
    for (const auto& [sizeType, size] : cases) {
        EXPECT_EQ(getFontSize(sizeType), size) << sizeType;
    }
}
