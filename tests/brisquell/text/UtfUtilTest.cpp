/*
 * Pins down how UtfUtil cuts a byte string into characters. The first byte alone decides how many
 * bytes a character claims, nothing checks the bytes after it, and a claim that runs past the end
 * is cut there. Counting, taking substrings and walking are all tested against this rule, and the
 * whitespace test works on decoded character codes instead.
 */
#include "brisquell/text/UtfUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using brisquell::UtfUtil;

TEST(UtfUtilTest, LengthCountsCharactersByTheirFirstByte) {
    struct Case {
        std::string text;
        size_t length;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows,
    // so the letters A and abcdef would otherwise become part of it.
    const Case cases[] = {
        {"", 0},
        {"Hello", 5},
        {"\xC3\xA9", 1},
        {"\xE2\x82\xAC"
         "A",
         2},
        {"\x80", 1}, // a lone continuation byte
        {"\xFF", 1}, // all eight bits set
        {"\xE2", 1}, // cut off inside a character
        {"a\xF0\x9F\x98\x80", 2},
        {"\xFE"
         "abcdef",
         1}, // seven bytes claimed, seven present
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtfUtil::length(c.text), c.length) << testing::PrintToString(c.text);
    }
}

TEST(UtfUtilTest, CharLengthFollowsLeadingOneBits) {
    // 0xE2 is 1110 0010 in binary, three leading ones and so three bytes. No leading one, a single
    // one and all eight give length 1, so a walk moves forward on any byte.
    const std::pair<unsigned char, size_t> cases[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC3, 2}, {0xE2, 3},
        {0xF0, 4}, {0xF8, 5}, {0xFC, 6}, {0xFE, 7}, {0xFF, 1},
    };
    for (const auto& [byte, length] : cases) {
        EXPECT_EQ(UtfUtil::charLength(byte), length) << int(byte);
    }
}

TEST(UtfUtilTest, SubstrTakesCharactersNotBytes) {
    const std::string text = "h\xC3\xA9llo";
    struct Case {
        size_t start;
        size_t count;
        std::string expected;
    };
    // The text has five characters in six bytes. The largest size_t stands for "to the end", so
    // start plus count may wrap around and can't be used as a bound.
    const Case cases[] = {
        {1, 2, "\xC3\xA9l"},
        {10, 2, ""},
        {1, 0, ""},
        {0, static_cast<size_t>(-1), text},
        {2, static_cast<size_t>(-1), "llo"},
        {4, 5, "o"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtfUtil::substr(text, c.start, c.count), c.expected) << c.start << "," << c.count;
    }
}

TEST(UtfUtilTest, WalkStopsAtTheEndOfACutCharacterAndAtTheMaximum) {
    // The lone lead byte sits in a buffer of exactly one byte, so a read past it would be caught.
    auto single = std::make_unique<char[]>(1);
    single[0] = '\xE2';
    std::vector<std::pair<const char*, const char*>> seen;
    const auto record = [&seen](const char* b, const char* e) { seen.emplace_back(b, e); };
    // The byte claims three bytes, but the callback gets an end that stops at the buffer's end.
    EXPECT_EQ(UtfUtil::forEachChar(single.get(), single.get() + 1, 5, record), single.get() + 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, single.get() + 1);

    const std::string text = "ab\xC3\xA9z";
    const char* begin = text.data();
    EXPECT_EQ(UtfUtil::forEachChar(begin, begin + text.size(), 0), begin);
    // Three characters, a, b and the two-byte one, end at byte 4. The return value is where the
    // walk stopped.
    EXPECT_EQ(UtfUtil::forEachChar(begin, begin + text.size(), 3), begin + 4);
    EXPECT_EQ(UtfUtil::forEachChar(begin, begin + text.size(), 100), begin + text.size());
}

TEST(UtfUtilTest, WhitespaceIsTheListedSpacesOnly) {
    // 8191 and 8204 lie just outside the run that starts at 8192 and ends at 8203. Tab, line feed
    // and carriage return don't count.
    const std::pair<int, bool> cases[] = {
        {32, true},   {160, true},   {8192, true},  {8203, true},  {8239, true},
        {8287, true}, {12288, true}, {65279, true}, {9, false},    {10, false},
        {13, false},  {8191, false}, {8204, false}, {8238, false}, {65, false},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(UtfUtil::isWhitespace(code), expected) << code;
    }
}
