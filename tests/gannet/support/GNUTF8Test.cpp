// The UTF conversions and the text helpers over them.
#include "gannet/support/GNConvertUTF.h"
#include "gannet/support/GNTextLayout.h"
#include "gannet/support/GNUTF8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

using Units = std::vector<unsigned short>;

// Only a pointer is passed on, so the array must end with a zero unit, which is not part of the
// result.
Units unitsOf(const std::unique_ptr<unsigned short[]>& array) {
    return gn_utf16_vec_from_utf16_str(array.get());
}

} // namespace

// One bad sequence makes the whole count 0, even when a plain letter stands among the bytes as in
// "\xED\x41\x80". A result of 0 therefore does not tell an empty string from an ill-formed one.
TEST(GNUTF8Test, CountsCodePointsAndRejectsBadSequences) {
    struct Case {
        const char* bytes;
        long length;
    } const cases[] = {
        {"", 0},
        {"h\xC3\xA9", 2},
        {"\xC3", 0},                // cut off
        {"\xE0\x80\x80", 0},        // overlong
        {"\xED\xA0\x80", 0},        // a surrogate
        {"\xF4\x90\x80\x80", 0},    // above U+10FFFF
        {"\xED\x41\x80", 0},        // a second byte that is no trail byte
        {"\xF8\x88\x80\x80\x80", 0}, // five bytes
        {"\xF0\x9F\x98\x80!", 2},
        {"\xE3\x81\x82", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gn_utf8_strlen(c.bytes), c.length) << c.bytes;
        EXPECT_EQ(gn_utf8_strlen(std::string(c.bytes)), c.length) << c.bytes;
    }
    EXPECT_EQ(gn_utf8_strlen(nullptr), 0);
}

TEST(GNUTF8Test, ChecksSequencesAgainstTheirEnd) {
    // Holds "a", a complete two-byte sequence at index 1, and at index 3 the first two bytes of a
    // three-byte one.
    const UTF8 text[] = {'a', 0xC3, 0xA9, 0xE2, 0x82};
    EXPECT_EQ(getNumBytesForUTF8(0x41), 1u);
    EXPECT_EQ(getNumBytesForUTF8(0xC3), 2u);
    EXPECT_EQ(getNumBytesForUTF8(0xF0), 4u);
    // The length is read from the lead byte alone, so 0xFC gives 6 although no six-byte sequence
    // is legal. The result says how many bytes to look at, not that they are valid.
    EXPECT_EQ(getNumBytesForUTF8(0xFC), 6u);
    // Only the sequence at the start is judged, so the incomplete one after it does not matter.
    EXPECT_TRUE(isLegalUTF8Sequence(text + 1, text + 5));
    EXPECT_FALSE(isLegalUTF8Sequence(text + 3, text + 5));
    EXPECT_FALSE(isLegalUTF8(text + 1, 5));

    const UTF8* cursor = text;
    EXPECT_FALSE(isLegalUTF8String(&cursor, text + 5));
    EXPECT_EQ(cursor, text + 3) << "left at the cut-off sequence";
    // The failed call moved the cursor, so it has to be set back before the next check.
    cursor = text;
    EXPECT_TRUE(isLegalUTF8String(&cursor, text + 3));
    EXPECT_EQ(cursor, text + 3);
}

// A null result means failure, while empty input gives an array that holds only the terminating
// zero. Callers have to test the pointer and not the count.
TEST(GNUTF8Test, ConvertsBetweenUTF8AndUTF16Arrays) {
    int count = -1;
    std::unique_ptr<unsigned short[]> empty = gn_utf8_to_utf16("", &count);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(count, 0);

    std::unique_ptr<unsigned short[]> smiley = gn_utf8_to_utf16("\xF0\x9F\x98\x80", &count);
    ASSERT_NE(smiley, nullptr);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00. The count is in units, so one character gives 2.
    EXPECT_EQ(unitsOf(smiley), (Units{0xD83D, 0xDE00}));
    EXPECT_EQ(count, 2);

    EXPECT_EQ(gn_utf8_to_utf16(nullptr), nullptr);
    // A sequence cut off at the end fails the whole conversion; the good "ok" before it is not
    // returned.
    EXPECT_EQ(gn_utf8_to_utf16("ok\xC3"), nullptr);

    const unsigned short units[] = {'h', 0xE9, 0x3042, 0xD83D, 0xDE00, 0};
    long bytes = -1;
    std::unique_ptr<char[]> text = gn_utf16_to_utf8(units, &bytes);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "h\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    // The four code points take 1, 2, 3 and 4 bytes, 10 in all, while gn_wcslen below counts 5
    // units because the last one is a surrogate pair.
    EXPECT_EQ(bytes, 10);
    const unsigned short loneSurrogate[] = {'a', 0xDC00, 0};
    EXPECT_EQ(gn_utf16_to_utf8(loneSurrogate), nullptr);
    const unsigned short nothing[] = {0};
    ASSERT_NE(gn_utf16_to_utf8(nothing, &bytes), nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(gn_wcslen(units), 5);
    EXPECT_TRUE(gn_utf16_vec_from_utf16_str(nothing).empty());
}

// These functions take the addresses of both pointers and move them past what was converted. When
// a conversion stops, they stand at the code point that could not be handled, so a caller knows
// where to resume. Each block resets them before it converts again.
TEST(GNUTF8Test, LowLevelConversionsReportWhereAndWhyTheyStop) {
    // UTF-32 to UTF-16: a pair needs two units.
    {
        const UTF32 source[] = {0x1F600};
        UTF16 target[1];
        const UTF32* from = source;
        UTF16* to = target;
        EXPECT_EQ(ConvertUTF32toUTF16(&from, source + 1, &to, target + 1, strictConversion), targetExhausted);
        EXPECT_EQ(from, source);
        EXPECT_EQ(to, target);
    }
    // A surrogate value: strict stops before it, lenient writes U+FFFD.
    {
        const UTF32 source[] = {'a', 0xD800, 'b'};
        UTF16 target[3] = {};
        const UTF32* from = source;
        UTF16* to = target;
        EXPECT_EQ(ConvertUTF32toUTF16(&from, source + 3, &to, target + 3, strictConversion), sourceIllegal);
        EXPECT_EQ(from, source + 1);
        from = source;
        to = target;
        EXPECT_EQ(ConvertUTF32toUTF16(&from, source + 3, &to, target + 3, lenientConversion), conversionOK);
        EXPECT_EQ(target[1], 0xFFFD);
    }
    // UTF-16 to UTF-32: a high surrogate at the end is cut off; a broken pair passes in lenient mode.
    {
        const UTF16 cut[] = {'a', 0xD83D};
        UTF32 target[2] = {};
        const UTF16* from = cut;
        UTF32* to = target;
        // A high surrogate at the very end may still be completed by more input, so it counts as
        // exhausted. Followed by "b" it can never become a pair, so that is illegal.
        EXPECT_EQ(ConvertUTF16toUTF32(&from, cut + 2, &to, target + 2, strictConversion), sourceExhausted);
        EXPECT_EQ(from, cut + 1);
        const UTF16 broken[] = {0xD83D, 'b'};
        from = broken;
        to = target;
        EXPECT_EQ(ConvertUTF16toUTF32(&from, broken + 2, &to, target + 2, strictConversion), sourceIllegal);
        from = broken;
        to = target;
        EXPECT_EQ(ConvertUTF16toUTF32(&from, broken + 2, &to, target + 2, lenientConversion), conversionOK);
        EXPECT_EQ(target[0], 0xD83Du);
        EXPECT_EQ(target[1], static_cast<UTF32>('b'));
    }
    // UTF-16 to UTF-8 with too little room stops at the code point that does not fit.
    {
        const UTF16 source[] = {'a', 0xE9};
        UTF8 target[2] = {};
        const UTF16* from = source;
        UTF8* to = target;
        // The "a" fills one byte and U+00E9 needs two, so one byte stays free rather than taking
        // half a character.
        EXPECT_EQ(ConvertUTF16toUTF8(&from, source + 2, &to, target + 2, strictConversion), targetExhausted);
        EXPECT_EQ(from, source + 1);
        EXPECT_EQ(to, target + 1);
    }
    // UTF-32 to UTF-8: a value above U+10FFFF becomes U+FFFD and is reported, the rest converts.
    {
        const UTF32 source[] = {0x110000, 'z'};
        UTF8 target[4] = {};
        const UTF32* from = source;
        UTF8* to = target;
        // Even lenient mode returns sourceIllegal here, so this result does not mean that
        // conversion stopped. The replacement takes three bytes and "z" one, which just fills the
        // target.
        EXPECT_EQ(ConvertUTF32toUTF8(&from, source + 2, &to, target + 4, lenientConversion), sourceIllegal);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 4), "\xEF\xBF\xBDz");
    }
    // UTF-8 to UTF-32: ill-formed input stops before the sequence.
    {
        const UTF8 source[] = {'o', 'k', 0xC0, 0x80};
        UTF32 target[4] = {};
        const UTF8* from = source;
        UTF32* to = target;
        EXPECT_EQ(ConvertUTF8toUTF32(&from, source + 4, &to, target + 4, strictConversion), sourceIllegal);
        EXPECT_EQ(from, source + 2);
        EXPECT_EQ(to, target + 2);
    }
}

// Empty input succeeds and leaves the output string as it was, whereas a failure clears it.
TEST(GNUTF8Test, StringAndWideConversionsHandleMarksAndErrors) {
    std::string out = "kept";
    EXPECT_TRUE(convertUTF16ToUTF8String(std::u16string(), out));
    EXPECT_EQ(out, "kept");
    // 0xFFFE is the byte order mark with its bytes swapped, so the units after it are swapped too:
    // 0x4100 becomes 0x0041, "A". The mark itself is dropped.
    EXPECT_TRUE(convertUTF16ToUTF8String(std::u16string{0xFFFE, 0x4100}, out));
    EXPECT_EQ(out, "A");
    EXPECT_TRUE(convertUTF16ToUTF8String(std::u16string{0xFEFF, u'h', 0x00E9}, out));
    EXPECT_EQ(out, "h\xC3\xA9");
    EXPECT_FALSE(convertUTF16ToUTF8String(std::u16string{u'a', 0xDC00}, out));
    EXPECT_TRUE(out.empty());

    EXPECT_TRUE(hasUTF16ByteOrderMark("\xFE\xFF", 2));
    EXPECT_TRUE(hasUTF16ByteOrderMark("\xFF\xFE", 2));
    EXPECT_FALSE(hasUTF16ByteOrderMark("\xFF", 1));
    EXPECT_FALSE(hasUTF16ByteOrderMark("ab", 2));

    char buffer[16] = {};
    char* cursor = buffer;
    EXPECT_TRUE(convertCodePointToUTF8(0x20AC, cursor));
    EXPECT_EQ(std::string(buffer, cursor), "\xE2\x82\xAC");
    cursor = buffer;
    EXPECT_FALSE(convertCodePointToUTF8(0xD800, cursor));
    EXPECT_EQ(cursor, buffer);

    struct Case {
        unsigned width;
        std::string source;
        bool ok;
        // Counts bytes, not units: at width 2, "a" and a surrogate pair are three units, so 6. A
        // width other than 1, 2 or 4, here 3, reports success and writes nothing.
        size_t bytesWritten;
        size_t errorAt;
    } const cases[] = {
        {1, "h\xC3\xA9", true, 3, 0},
        {1, "ab\xC3", false, 0, 2},
        {2, "h\xC3\xA9", true, 4, 0},
        {2, "a\xF0\x9F\x98\x80", true, 6, 0},
        {4, "a\xF0\x9F\x98\x80", true, 8, 0},
        {4, "a\xFF", false, 0, 1},
        {2, "", true, 0, 0},
        {3, "anything", true, 0, 0},
    };
    for (const Case& c : cases) {
        // No source byte yields more than one unit of at most four bytes, so four times the size
        // is enough. The extra four keep the buffer from being empty for an empty source.
        std::vector<char> wide(c.source.size() * 4 + 4);
        char* result = wide.data();
        const UTF8* error = nullptr;
        EXPECT_EQ(convertUTF8ToWide(c.width, c.source, result, error), c.ok) << c.width << " " << c.source;
        if (c.ok) {
            EXPECT_EQ(static_cast<size_t>(result - wide.data()), c.bytesWritten) << c.width << " " << c.source;
        } else {
            EXPECT_EQ(error, reinterpret_cast<const UTF8*>(c.source.data()) + c.errorAt) << c.source;
        }
    }
}

TEST(GNUTF8Test, ClassifiesAndTrimsWhiteSpace) {
    // The zero width space is not white space here, though its neighbour 0x200A is.
    EXPECT_FALSE(isspace_unicode(0x200B));
    for (unsigned short space : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x3000}) {
        EXPECT_TRUE(isspace_unicode(space)) << space;
    }
    EXPECT_TRUE(iscjk_unicode(0x3042));
    EXPECT_TRUE(iscjk_unicode(0xAC00));
    EXPECT_FALSE(iscjk_unicode('A'));

    struct Case {
        Units before;
        Units after;
    } const cases[] = {
        {{'a', 'b', ' ', ' '}, {'a', 'b'}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{' ', ' '}, {}},
        {{'a', 0x3000, '\n'}, {'a'}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Units units = c.before;
        // Trims in place and only at the end, so a space between letters stays.
        gn_utf8_trim_ws(&units);
        EXPECT_EQ(units, c.after);
    }
    // Gives the index of the last unit that differs from the character, or -1 if there is none.
    EXPECT_EQ(gn_utf8_find_last_not_char({}, ' '), -1);
    EXPECT_EQ(gn_utf8_find_last_not_char({'a', ' ', ' '}, ' '), 0);
    EXPECT_EQ(gn_utf8_find_last_not_char({' ', ' '}, ' '), -1);
}

// Unlike gn_utf8_to_utf16, which rejects the whole text, this decoder replaces bad bytes and
// carries on. The literal is split before "a" because that letter is a hex digit and would be read
// as part of the escape before it.
TEST(GNUTF8Test, TextRendererDecodesWithTheSameRules) {
    // Each byte of a bad sequence becomes one replacement character; good ones decode whole.
    EXPECT_EQ(gnDecodeUtf8("h\xC3\xA9\xE0\x80\x80" "a\xC3"),
              (std::u32string{U'h', 0xE9, 0xFFFD, 0xFFFD, 0xFFFD, U'a', 0xFFFD}));
    EXPECT_TRUE(gnDecodeUtf8(nullptr).empty());
}
