/*
 * Checks the text that the logging calls produce, the version string, the time helpers and the
 * shortened excerpts of outside input. The log tests hold a LogCapture while they log and compare
 * everything it took, so a missing prefix or an extra line fails as well. The time and excerpt
 * tests compare return values directly.
 */
#include "gannet/support/GNLog.h"
#include "gannet/GNVersion.h"
#include "gannet/base/GNAssert.h"
#include "gannet/support/GNTime.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

TEST(GNLogTest, PrefixesAndEndsLine) {
    kmtest::LogCapture log;
    GNLog("%d items", 3);
    EXPECT_EQ(log.take(), "Gannet: 3 items\n");
}

TEST(GNLogTest, CutsLongTexts) {
    std::string longText(20000, 'x');
    kmtest::LogCapture log;
    GNLog("%s", longText.c_str());
    std::string out = log.take();
    // The message is cut to 16383 characters; the prefix and the line break come on top, so 8 +
    // 16383 + 1 = 16392 bytes are written.
    EXPECT_EQ(out.size(), std::string("Gannet: ").size() + 16383 + 1);
}

TEST(GNLogTest, OneTextLineIsWrittenAsItIs) {
    kmtest::LogCapture log;
    // Percent signs in an argument are plain text and must not be formatted a second time. The
    // warning below shows that such a text is still escaped.
    GNLog("%s", "Load 100% of %d");
    gnLogWarning("%s", "bad\x1b[2J");
    EXPECT_EQ(log.take(), "Gannet: Load 100% of %d\nGannet: Warning: bad\\x1b[2J\n");
}

TEST(GNLogTest, ErrorAndWarningHelpersPrefixTheLevel) {
    kmtest::LogCapture log;
    gnLogError("cannot read %s", "a.png");
    gnLogWarning("%d frames skipped", 2);
    EXPECT_EQ(log.take(), "Gannet: Error: cannot read a.png\nGannet: Warning: 2 frames skipped\n");
}

TEST(GNLogTest, AssertionLogsMessageOrNothing) {
    kmtest::LogCapture log;
    // A failed check with an empty message logs nothing, so only the last of the three leaves a
    // line.
    GNAssert(false, "");
    GNAssert(true, "never");
    GNAssert(1 == 2, "bad thing");
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: bad thing\n");
}

TEST(GNLogTest, LuaLogWritesTextUnchanged) {
    kmtest::LogCapture log;
    // The argument is text, not a format, so "%d" stays. A line break is added, but no prefix.
    GNLuaLog("plain %d");
    EXPECT_EQ(log.take(), "plain %d\n");
}

TEST(GNLogTest, VersionText) {
    EXPECT_STREQ(gannetVersion(), "gannet 2.2.6");
}

TEST(GNTimeTest, TimeDifferenceInMilliseconds) {
    gn_timeval start{10, 500000};
    gn_timeval end{12, 250000};
    // 12.25 s - 10.5 s = 1.75 s, or 1750 ms. The end has fewer microseconds than the start, so the
    // difference has to carry across the seconds. A null on either side gives 0.
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(&start, &end), 1750.0);
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(nullptr, &end), 0.0);
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(&start, nullptr), 0.0);
}

TEST(GNTimeTest, NowIsAfter2020) {
    gn_timeval now;
    EXPECT_EQ(GNTime::gettimeofdayGannet(&now, nullptr), 0);
    // The start of 2020 in UTC, as seconds since 1970.
    EXPECT_GT(now.tv_sec, 1577836800);
    EXPECT_GE(now.tv_usec, 0);
    EXPECT_LT(now.tv_usec, 1000000);
    EXPECT_EQ(GNTime::gettimeofdayGannet(nullptr, nullptr), 0);
}

TEST(GNLogTest, ExcerptsOfOutsideInputAreEscapedAndBounded) {
    const std::string ellipsis = "\xe2\x80\xa6";
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // The limit of 200 applies to the characters shown, so an escape counts at its written length.
    // After 198 letters, "\\n" makes exactly 200 and fits; after 199 it would make 201, so it is
    // dropped whole and the ellipsis takes its place.
    const Case cases[] = {
        {"plain", "saves/slot 1.dat", "saves/slot 1.dat"},
        {"line breaks and tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"terminal command", "\x1b[31mred\x07", "\\x1b[31mred\\x07"},
        {"delete and C1 command", "x\x7f\xc2\x9b", "x\\x7f\\u009b"},
        {"text turned round", "exe.\xe2\x80\xaetxt \xe2\x81\xa6x\xe2\x80\x8f",
         "exe.\\u202etxt \\u2066x\\u200f"},
        {"quote and backslash", "say \"hi\\\"", "say \\\"hi\\\\\\\""},
        {"bytes that are not UTF-8", "a\xff\xc3", "a\\xff\\xc3"},
        {"letters beyond ASCII",
         "K\xc3\xb8"
         "benhavn \xe6\xb5\xb7",
         "K\xc3\xb8"
         "benhavn \xe6\xb5\xb7"},
        {"exactly 200 characters", std::string(200, 'a'), std::string(200, 'a')},
        {"201 characters", std::string(201, 'a'), std::string(200, 'a') + ellipsis},
        // An escape is never cut in two.
        {"escape at the limit", std::string(198, 'a') + "\n", std::string(198, 'a') + "\\n"},
        {"escape past the limit", std::string(199, 'a') + "\n", std::string(199, 'a') + ellipsis},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gnPrintableExcerpt(c.input), c.expected) << c.name;
        // The quoted form is the same excerpt with a quote at each end, and those quotes do not
        // count towards the limit.
        EXPECT_EQ(gnQuotedExcerpt(c.input), "\"" + c.expected + "\"") << c.name;
    }

    // Characters are counted, not bytes.
    std::string wide;
    for (int i = 0; i < 300; ++i) {
        wide += "\xc3\xb8";
    }
    // Each character here takes two bytes, so the 200 that are kept make 400 bytes.
    EXPECT_EQ(gnPrintableExcerpt(wide), wide.substr(0, 400) + ellipsis);
    const std::string huge(10 * 1024 * 1024, 'x');
    EXPECT_EQ(gnPrintableExcerpt(huge).size(), 200 + ellipsis.size());
}
