/*
 * Checks GNString as a byte string with a stored length that must also serve readers of C strings.
 * Number readings, createWithData and copyWithZone stop at the first zero byte, while construction
 * from std::string, the copy constructor, assignment and isEqual work on the whole length. Strings
 * from the create functions belong to the current autorelease pool, which the fixture pushes and
 * purges; copy() and copyWithZone() give the caller a reference to release. Failure cases compare
 * captured log text, so the exact messages are part of the tested behaviour.
 */
#include "gannet/base/GNString.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNFileUtils.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace gannet;

namespace {

class GNStringTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Asks the manager on each call, so the answer is the pool that is current at that moment.
    GNAutoreleasePool* pool() { return GNPoolManager::sharedPoolManager()->getCurReleasePool(); }
};

} // namespace

// The text is matched as a whole, not parsed or trimmed: "00" and "-0" are zero as numbers and "0
// " differs by one space, yet all three are true.
TEST_F(GNStringTest, BoolValueIsFalseOnlyForEmptyZeroAndLowerCaseFalse) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"", false},  {"0", false},     {"false", false}, {"False", true}, {"FALSE", true},
        {"00", true}, {"1", true},      {"true", true},   {" 0", true},    {"0 ", true},
        {"no", true}, {"false ", true}, {"-0", true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(GNString(test.text).boolValue(), test.expected) << '"' << test.text << '"';
    }
}

// Leading white space is skipped and reading stops at the first character that does not fit. The
// integer readings of "1.5e2" therefore stop at the dot and give 1, while the floating ones take
// the exponent and give 150.
TEST_F(GNStringTest, NumberReadingsOfWellFormedText) {
    struct Case {
        const char* text;
        int intValue;
        double doubleValue;
    } cases[] = {
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"+5", 5, 5.0},
        {"  \t\n31", 31, 31.0},
        {"12abc", 12, 12.0},
        {"1.5e2", 1, 150.0},
        {"-2.75", -2, -2.75},
        {"007", 7, 7.0},
        {"2147483647", INT_MAX, 2147483647.0},
        {"-2147483648", INT_MIN, -2147483648.0},
    };
    for (const Case& test : cases) {
        GNString text(test.text);
        EXPECT_EQ(text.intValue(), test.intValue) << test.text;
        // The unsigned reading is the signed one converted modulo 2^32, so "-7" gives 4294967289.
        EXPECT_EQ(text.uintValue(), static_cast<unsigned int>(test.intValue)) << test.text;
        EXPECT_DOUBLE_EQ(text.doubleValue(), test.doubleValue) << test.text;
        EXPECT_FLOAT_EQ(text.floatValue(), static_cast<float>(test.doubleValue)) << test.text;
    }
    EXPECT_EQ(GNString("-1").uintValue(), 4294967295u);
}

// No text here has a number at its start, and each reading must fall back to zero. "nul" and "in"
// begin like "nan" and "inf", words that floating-point parsing does accept, but are not complete.
TEST_F(GNStringTest, MalformedNumberTextGivesZero) {
    const char* cases[] = {"",    "abc", " ",   "\t\n", "-",        "+",  ".",   "e5",  "--1", "+-2",
                           "- 3", "x1",  "#12", "\x01", "\xff\xfe", "_9", "(4)", "nul", "in",  "\"5\""};
    for (const char* text : cases) {
        GNString string(text);
        EXPECT_EQ(string.intValue(), 0) << '"' << text << '"';
        EXPECT_EQ(string.uintValue(), 0u) << '"' << text << '"';
        EXPECT_EQ(string.floatValue(), 0.0f) << '"' << text << '"';
        EXPECT_EQ(string.doubleValue(), 0.0) << '"' << text << '"';
    }
    // The text ends at the first zero byte for every reading.
    GNString embedded(std::string("\0"
                                  "12",
                                  3));
    // The digits follow a zero byte and are not reached. The literal above is in two pieces
    // because \012 written together would be a single octal escape.
    EXPECT_EQ(embedded.intValue(), 0);
    EXPECT_EQ(embedded.doubleValue(), 0.0);
}

// The integer cases go one past each limit and then far past it: 2147483648 is INT_MAX + 1 and has
// to stay at INT_MAX instead of wrapping to a negative value.
TEST_F(GNStringTest, OutOfRangeNumbersSaturateInsteadOfMisbehaving) {
    struct Case {
        const char* text;
        int intValue;
    } cases[] = {
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(GNString(test.text).intValue(), test.intValue) << test.text;
    }
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it becomes infinite only
    // in the float reading. isinf() accepts either sign, hence the separate comparison with zero.
    EXPECT_TRUE(std::isinf(GNString("1e39").floatValue()));
    EXPECT_GT(GNString("1e39").floatValue(), 0.0f);
    EXPECT_TRUE(std::isinf(GNString("-1e400").floatValue()));
    EXPECT_LT(GNString("-1e400").floatValue(), 0.0f);
    EXPECT_TRUE(std::isinf(GNString("1e400").doubleValue()));
    // Too small for a double, so it underflows to zero, not to an infinity.
    EXPECT_EQ(GNString("1e-400").doubleValue(), 0.0);
    EXPECT_TRUE(std::isnan(GNString("nan").floatValue()));
}

TEST_F(GNStringTest, CreateWithDataEndsAtTheFirstZeroByte) {
    const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
    // Five bytes are offered, but the zero at index 2 ends the text, so the length is 2.
    GNString* text = GNString::createWithData(bytes, sizeof bytes);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 2u);
    EXPECT_STREQ(text->getCString(), "ab");
    EXPECT_TRUE(pool()->contains(text));

    const unsigned char unterminated[] = {'x', 'y', 'z'};
    // The array has no terminator, so the size argument alone limits the read: 2 of the 3 bytes
    // are taken, and a size of 0 gives an empty string, not null.
    EXPECT_STREQ(GNString::createWithData(unterminated, 2)->getCString(), "xy");
    EXPECT_STREQ(GNString::createWithData(unterminated, 0)->getCString(), "");
    EXPECT_EQ(GNString::createWithData(nullptr, 4), nullptr);
}

TEST_F(GNStringTest, CreateWithContentsOfFileReadsAResource) {
    kmtest::ResourceFolders folders;
    folders.addResource("gfx-hd/text/intro.txt", "Sail at dawn\n");
    folders.addResource("text/intro.txt", "not this one");
    folders.addResource("text/empty.txt", "");
    // The explicit length 5 keeps the bytes after the zero in the file; a plain literal would be
    // cut to "ab" before it was written.
    folders.addResource("text/zero.txt", std::string("ab\0cd", 5));
    // text/intro.txt exists both in gfx-hd and outside it, and the searched folder must win. The
    // other two files exist only outside it and must still be found.
    GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"text/intro.txt", "Sail at dawn\n"},
        {"text/empty.txt", ""},
        {"text/zero.txt", "ab"},
    };
    for (const Case& c : cases) {
        GNString* text = GNString::createWithContentsOfFile(c.name);
        // Stops the test here on null, since the next line dereferences the result. An empty file
        // must give an empty string; null is kept for failure.
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_STREQ(text->getCString(), c.expected) << c.name;
        EXPECT_TRUE(pool()->contains(text)) << c.name;
    }

    kmtest::LogCapture log;
    EXPECT_EQ(GNString::createWithContentsOfFile("text/missing.txt"), nullptr);
    EXPECT_EQ(GNString::createWithContentsOfFile(nullptr), nullptr);
    // Both calls return null but report differently: a missing file is a warning that names it, a
    // null name is a failed assert.
    EXPECT_EQ(log.take(), "Gannet: Warning: Get data from file(text/missing.txt) failed!\n"
                          "Gannet: Error: Assert failed: Invalid parameters.\n");
}

TEST_F(GNStringTest, FormattingFillsAndCutsAtTheBuffer) {
    GNString* text = GNString::createWithFormat("%s=%d", "turn", 12);
    EXPECT_STREQ(text->getCString(), "turn=12");
    EXPECT_TRUE(pool()->contains(text));

    std::string longText(kGNMaxStringLength + 500, 'x');
    GNString* cut = GNString::createWithFormat("%s", longText.c_str());
    // The text is 500 characters longer than the limit, and the result is one short of the limit,
    // which leaves room for the terminating zero.
    EXPECT_EQ(cut->length(), static_cast<uint32_t>(kGNMaxStringLength - 1));

    GNString reused("old text");
    // Formatting into an existing string replaces its text, so nothing of "old text" may remain.
    EXPECT_TRUE(reused.initWithFormat("%03d", 7));
    EXPECT_STREQ(reused.getCString(), "007");
}

TEST_F(GNStringTest, ConstructionAndAssignmentCopyTheText) {
    EXPECT_EQ(GNString().length(), 0u);
    // The cast selects the const char* constructor, which must treat null as empty text.
    EXPECT_EQ(GNString(static_cast<const char*>(nullptr)).length(), 0u);
    GNString withZero(std::string("a\0b", 3));
    EXPECT_EQ(withZero.length(), 3u);
    GNString copied(withZero);
    EXPECT_EQ(copied.length(), 3u);
    // A copy is an object of its own, with a new mID and a reference count that starts at 1.
    EXPECT_NE(copied.mID, withZero.mID);
    EXPECT_EQ(copied.retainCount(), 1u);
    GNString assigned("other");
    assigned = copied;
    // Compared with the first string, not with its copy, so the zero byte and the "b" after it
    // must have survived both copying steps.
    EXPECT_TRUE(assigned.isEqual(&withZero));

    GNString* created = GNString::create("made");
    EXPECT_STREQ(created->getCString(), "made");
    EXPECT_TRUE(pool()->contains(created));
}

TEST_F(GNStringTest, EqualityNeedsAStringWithTheSameBytes) {
    GNString text("12");
    GNString same("12");
    // Three bytes, the last one zero. As C strings both would read "12", so only a comparison that
    // includes the length tells them apart.
    GNString longer(std::string("12\0", 3));
    GNInteger number(12);
    EXPECT_TRUE(text.isEqual(&same));
    EXPECT_FALSE(text.isEqual(&longer));
    EXPECT_FALSE(text.isEqual(&number));
    EXPECT_FALSE(text.isEqual(nullptr));
}

TEST_F(GNStringTest, CompareIsBytewise) {
    GNString text("beta");
    EXPECT_EQ(text.compare("beta"), 0);
    EXPECT_LT(text.compare("gamma"), 0);
    EXPECT_GT(text.compare("alpha"), 0);
    EXPECT_GT(text.compare("bet"), 0);
    EXPECT_LT(GNString("a").compare("a\xff"), 0);
    // With signed bytes 0x80 would be -128 and sort before 0x7f, which is 127.
    EXPECT_LT(GNString("\x7f").compare("\x80"), 0) << "bytes compare as unsigned";
}

TEST_F(GNStringTest, CopyIsANewOwnedString) {
    GNString text("copied");
    auto* copied = static_cast<GNString*>(text.copy());
    EXPECT_NE(copied, &text);
    EXPECT_TRUE(copied->isEqual(&text));
    EXPECT_EQ(copied->retainCount(), 1u);
    // Not in the pool, so without the release below the copy would leak.
    EXPECT_FALSE(pool()->contains(copied));
    copied->release();

    GNString withZero(std::string("ab\0cd", 5));
    GNZone zone;
    kmtest::LogCapture log;
    // Passing a zone logs the assert yet still returns a string. That string is built from the
    // text up to the zero byte, so 5 bytes become 2, whereas the copy constructor keeps the full
    // length.
    auto* cut = static_cast<GNString*>(withZero.copyWithZone(&zone));
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: GNString should not be inherited.\n");
    EXPECT_STREQ(cut->getCString(), "ab");
    EXPECT_EQ(cut->length(), 2u);
    cut->release();
}

TEST_F(GNStringTest, VisitorReceivesTheStringItself) {
    struct Recorder : GNDataVisitor {
        using GNDataVisitor::visit;
        void visitObject(const GNObject* object) override { objects.push_back(object); }
        void visit(const GNString* string) override { strings.push_back(string); }
        std::vector<const GNObject*> objects;
        std::vector<const GNString*> strings;
    } recorder;
    GNString text("seen");
    text.acceptVisitor(recorder);
    EXPECT_EQ(recorder.strings, std::vector<const GNString*>{&text});
    // An empty list shows that the string went to its own overload and not to the generic
    // visitObject().
    EXPECT_TRUE(recorder.objects.empty());
}
