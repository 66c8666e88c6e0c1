/*
 * Checks the text helpers and the typed readers of a string-to-string property map, mostly through
 * tables whose rows are an input and its expected result. The rows concentrate on the edges: empty
 * text, empty delimiters, missing keys, malformed numbers and numbers too large for their type.
 * The string helpers return new strings, except that split appends to the caller's vector and
 * replaceAll edits its argument in place.
 */
#include "service/util/StringUtils.h"

#include "service/util/ConfigurationProperties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using mvutil::StringUtils;

TEST(StringUtilsTest, TrimCaseAndRepeat) {
    EXPECT_EQ(StringUtils::trimLeft(" \t\n\v\f\rab c "), "ab c ");
    EXPECT_EQ(StringUtils::trimRight(" ab c \r\n"), " ab c");
    EXPECT_EQ(StringUtils::trim("  ab  "), "ab");
    EXPECT_EQ(StringUtils::trim(" \t "), "");
    // Only ASCII letters change case. The two bytes C3 84 are one UTF-8 letter and must pass
    // through untouched, or the text would no longer be the same character.
    EXPECT_EQ(StringUtils::toLower("Hero.PNG \xC3\x84"), "hero.png \xC3\x84");
    EXPECT_EQ(StringUtils::toUpper("gfx-hd/a.png"), "GFX-HD/A.PNG");
    EXPECT_EQ(StringUtils::repeat("ab", 3), "ababab");
    EXPECT_EQ(StringUtils::repeat("ab", 0), "");
    EXPECT_EQ(StringUtils::repeat("ab", -1), "");
}

TEST(StringUtilsTest, PrefixAndSuffixTestsAreCaseSensitive) {
    struct Case {
        const char* text;
        const char* part;
        bool starts;
        bool ends;
    };
    // A part longer than the text is a plain mismatch, as with "png" and ".png", while an empty
    // part matches at both ends.
    const Case cases[] = {
        {"hero.png", "", true, true},      {"hero.PNG", ".png", false, false},
        {"hero.png", ".png", false, true}, {"hero.png", "hero", true, false},
        {"png", ".png", false, false},     {"", "a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::startsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(StringUtils::endsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
    }
}

TEST(StringUtilsTest, SplitAppendsThePartsBetweenDelimiters) {
    struct Case {
        const char* text;
        const char* delimiter;
        bool keepEmpty;
        std::vector<std::string> parts;
    };
    // Text without the delimiter yields no parts at all, not the whole text as one part, so a
    // caller has to handle a single value itself. Matching goes from left to right: "a:::b" splits
    // at the first "::" and leaves ":b". With keepEmpty a trailing delimiter adds a last empty
    // part.
    const Case cases[] = {
        {"0 1 2", " ", false, {"0", "1", "2"}},
        {"0 1 2 ", " ", false, {"0", "1", "2"}},
        {"0 1  2", " ", true, {"0", "1", "", "2"}},
        {"0 1  2", " ", false, {"0", "1", "2"}},
        {"a::b::", "::", true, {"a", "b", ""}},
        {"a:::b", "::", false, {"a", ":b"}},
        {"no delimiter", ",", true, {}},
        {"", ",", true, {}},
        {"a,b", "", true, {}},
    };
    for (const Case& c : cases) {
        // The entry already in the vector must survive, and the returned count must leave it out.
        std::vector<std::string> parts = {"kept"};
        const unsigned appended = StringUtils::split(c.text, c.delimiter, parts, c.keepEmpty);
        EXPECT_EQ(appended, c.parts.size()) << c.text;
        parts.erase(parts.begin());
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

TEST(StringUtilsTest, ReplaceAllDoesNotSearchItsOwnReplacements) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // In "aaa" each "a" becomes "aa", giving six letters; searching the replaced text again would
    // never end. An empty search string changes nothing.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"}, {"aaa", "a", "aa", "aaaaaa"}, {"abab", "ab", "", ""},
        {"text", "", "x", "text"},    {"text", "zz", "x", "text"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The returned reference is the argument itself, so calls can be chained without a copy.
        EXPECT_EQ(&StringUtils::replaceAll(text, c.search, c.replacement), &text);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.search;
    }
}

TEST(ConfigurationPropertiesTest, StringAndBooleanValuesWithDefaults) {
    const std::map<std::string, std::string> values = {{"empty", ""},     {"yes", "true"}, {"no", "false"},
                                                       {"shout", "TRUE"}, {"one", "1"},    {"name", "ads"}};
    EXPECT_EQ(mvutil::getStringProperty("name", values, "x"), "ads");
    EXPECT_EQ(mvutil::getStringProperty("empty", values, "x"), "");
    EXPECT_EQ(mvutil::getStringProperty("missing", values, "x"), "x");

    struct Case {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // Only the exact lower-case words count. "TRUE" and "1" are not read as true, and a value that
    // is neither word gives the default, as "name" does here.
    const Case cases[] = {
        {"yes", false, true},  {"no", true, false},     {"shout", false, false}, {"one", false, false},
        {"empty", true, true}, {"missing", true, true}, {"name", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mvutil::getBooleanProperty(c.key, values, c.defaultValue), c.expected) << c.key;
    }
}

TEST(StringUtilsTest, PercentEncodeLeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(StringUtils::percentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(StringUtils::percentEncode("a b&c=d?e/f#g%h+"), "a%20b%26c%3Dd%3Fe%2Ff%23g%25h%2B");
    // The length is given because the text ends in a zero byte, which must be encoded as %00 and
    // not end the string. Bytes above 7F are encoded one at a time.
    EXPECT_EQ(StringUtils::percentEncode(std::string("\xc3\xa9\n\0", 4)), "%C3%A9%0A%00");
    EXPECT_EQ(StringUtils::percentEncode(""), "");
}

TEST(ConfigurationPropertiesTest, NumbersAreTheLeadingDigitsAndTheDefaultOnlyForAMissingKey) {
    const std::map<std::string, std::string> values = {
        {"plain", "42"}, {"spaced", "  -7 apples"}, {"empty", ""},         {"word", "many"},
        {"real", "2.5"}, {"huge", "99999999999"},   {"tiny", "-99999999999"}};
    struct Case {
        const char* key;
        int32_t integer;
        int64_t longValue;
        float real;
    };
    // A key that is present never gives the default 5: empty or wordy values read as 0. Leading
    // spaces are skipped and reading stops at the first character that does not fit, so "2.5" is 2
    // as an integer. The integer reader clamps 99999999999 to INT32_MAX, while the 64-bit reader
    // returns it in full.
    const Case cases[] = {
        {"plain", 42, 42, 42.0f},
        {"spaced", -7, -7, -7.0f},
        {"empty", 0, 0, 0.0f},
        {"word", 0, 0, 0.0f},
        {"real", 2, 2, 2.5f},
        {"huge", INT32_MAX, 99999999999, 99999999999.0f},
        {"tiny", INT32_MIN, -99999999999, -99999999999.0f},
        {"missing", 5, 5, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mvutil::getIntegerProperty(c.key, values, 5), c.integer) << c.key;
        EXPECT_EQ(mvutil::getLongProperty(c.key, values, 5), c.longValue) << c.key;
        EXPECT_FLOAT_EQ(mvutil::getFloatProperty(c.key, values, 5.0f), c.real) << c.key;
    }
}
