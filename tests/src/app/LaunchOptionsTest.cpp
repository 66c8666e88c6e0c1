/*
 * Turns short argument lists into a LaunchOptions and checks the fields or the error text that
 * come back. A small helper puts a program name in front and hands the list to the static parser.
 * Accepted lines are checked field by field, among them the values that stand for an option not
 * given. Refused lines sit in tables, where each row gets a fresh options object and error string,
 * so no row depends on the one before.
 */
#include "src/app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The list is taken by value, so the program name goes into a copy and an empty list still gives a
// count of 1. Unlike the argv of main, the array has no null pointer after its last entry: the
// parser has to stop by the count.
bool parse(std::vector<const char*> arguments, LaunchOptions* options, std::string* error) {
    arguments.insert(arguments.begin(), "kestrelmoor");
    return LaunchOptions::parse(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

} // namespace

// --cloud-url and --online are missing here because they exclude --cloud-dir and --battle.
// --match-dir and --match-url, on the other hand, are accepted together. --draw-shots-only is
// valid only because --headless is given too.
TEST(LaunchOptionsTest, ReadsEveryOption) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(
        parse({"--headless", "--draw-shots-only", "--frames", "3", "--fixed-dt", "0.02", "--seed", "18446744073709551615", "--screenshot", "out.png", "--size",
               "960x640", "--resources", "res", "--data-dir", "data", "--input", "play.txt", "--battle", "101",
               "--cloud-dir", "shared", "--match-dir", "matches", "--match-url", "https://example.org/dav/"},
              &options, &error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.drawShotsOnly);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.frames, 3u);
    EXPECT_DOUBLE_EQ(options.fixedDeltaTime, 0.02);
    EXPECT_TRUE(options.hasRandomSeed);
    // 2^64 - 1 has to arrive exactly, which a signed or floating-point step on the way would
    // spoil. One more, 18446744073709551616, is among the refused values below.
    EXPECT_EQ(options.randomSeed, UINT64_MAX);
    EXPECT_EQ(options.screenshotPath, "out.png");
    EXPECT_EQ(options.width, 960);
    EXPECT_EQ(options.height, 640);
    EXPECT_EQ(options.resourcesDir, "res");
    EXPECT_EQ(options.dataDir, "data");
    EXPECT_EQ(options.inputPath, "play.txt");
    EXPECT_EQ(options.battleLevelId, 101);
    EXPECT_EQ(options.cloudDir, "shared");
    EXPECT_EQ(options.matchDir, "matches");
    EXPECT_EQ(options.matchUrl, "https://example.org/dav/");
}

TEST(LaunchOptionsTest, DefaultsRunAPhoneSizedWindowOnTheWallClockUntilClosed) {
    LaunchOptions options;
    ASSERT_TRUE(parse({}, &options, nullptr));
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.drawShotsOnly);
    // Zero can stand for "not given" here and for the fixed step, since the parser refuses 0 as a
    // value of --frames and of --fixed-dt.
    EXPECT_EQ(options.frames, 0u);
    EXPECT_EQ(options.fixedDeltaTime, 0.0);
    EXPECT_FALSE(options.hasRandomSeed);
    // Zero is a valid seed, so the number alone can't tell whether one was given; the separate
    // flag does.
    ASSERT_TRUE(parse({"--seed", "0"}, &options, nullptr));
    EXPECT_TRUE(options.hasRandomSeed);
    EXPECT_EQ(options.randomSeed, 0u);
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 320);
    EXPECT_TRUE(options.screenshotPath.empty());
    // -1 marks no battle and can't be typed in, as --battle refuses negative numbers.
    EXPECT_EQ(options.battleLevelId, -1);
    ASSERT_TRUE(parse({"--help"}, &options, nullptr));
    EXPECT_TRUE(options.help);
    ASSERT_TRUE(parse({"--cloud-url", "https://example.org/saves/"}, &options, nullptr));
    EXPECT_EQ(options.cloudUrl, "https://example.org/saves/");
}

// Either kind of match place will do, a folder or a URL. The place alone is enough for
// --computer-plays, without --online, while the refused rows below show both options failing
// without a place.
TEST(LaunchOptionsTest, AnOnlineMatchNeedsAPlaceOfMatches) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--online", "1333518083", "--match-dir", "m"}, &options, &error)) << error;
    EXPECT_EQ(options.onlineLevelId, 1333518083);
    EXPECT_EQ(options.battleLevelId, -1);
    EXPECT_FALSE(options.computerPlays);
    // A new object, so that the level id read above can't be mistaken for the default of -1.
    LaunchOptions plain;
    ASSERT_TRUE(parse({"--match-url", "https://example.org/dav/", "--computer-plays"}, &plain, &error)) << error;
    EXPECT_EQ(plain.onlineLevelId, -1);
    EXPECT_TRUE(plain.computerPlays);
}

// The rows go for what a lenient number reader lets through: trailing letters, a leading space or
// plus sign, a minus on an unsigned seed, nan and inf. Others lie just past a limit, such as
// 2147483648, one above the largest 32-bit int, or 1e400, too large for a double. An empty value
// counts as a missing one.
TEST(LaunchOptionsTest, RefusesMalformedValuesWithTheOptionNamed) {
    struct Case {
        std::vector<const char*> arguments;
        // Searched for inside the message, so a row with the bare option name leaves the wording
        // of the reason open.
        const char* errorPart;
    } cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--cloud-dir", "a", "--cloud-url", "https://b/"}, "give one"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", ""}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-2"}, "--frames"},
        {{"--frames", "3x"}, "--frames"},
        {{"--frames", "9999999999999999999999"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--fixed-dt", "inf"}, "--fixed-dt"},
        {{"--fixed-dt", "1e400"}, "--fixed-dt"},
        {{"--fixed-dt", "0.1s"}, "--fixed-dt"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "+1"}, "--seed"},
        {{"--seed", "7x"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--size", "480"}, "--size"},
        {{"--size", "480x"}, "--size"},
        {{"--size", "x320"}, "--size"},
        {{"--size", "0x320"}, "--size"},
        {{"--size", "-480x320"}, "--size"},
        {{"--size", "480x320x2"}, "--size"},
        {{"--size", "99999999999999999999x320"}, "--size"},
        {{"--size", "20000x320"}, "--size"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--notification"}, "--notification needs a value"},
        {{"--notification", "daily"}, "--notification"},
        {{"--notification", "=1"}, "--notification"},
        {{"--notification", "a=1,"}, "--notification"},
        {{"--notification", "a=1,,b=2"}, "--notification"},
        {{"--battle"}, "--battle needs a value"},
        {{"--battle", "-1"}, "--battle"},
        {{"--battle", "101x"}, "--battle"},
        {{"--battle", " 101"}, "--battle"},
        {{"--battle", "2147483648"}, "--battle"},
        {{"--online", "1333518083"}, "--online needs the place of the matches"},
        {{"--match-dir", "m", "--online", "-5"}, "--online takes a level id"},
        {{"--match-dir", "m", "--online", "7", "--battle", "101"}, "give one"},
        {{"--computer-plays", "--online", "7"}, "needs the place of the matches"},
        {{"--computer-plays"}, "--computer-plays needs the place of the matches"},
        {{"--draw-shots-only", "--frames", "9"}, "--draw-shots-only needs --headless"},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        std::string error;
        // back() needs at least one argument in each row.
        EXPECT_FALSE(parse(c.arguments, &options, &error)) << c.arguments.back();
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// The first equals sign ends the key, so "b==x" gives b the value "=x". A value may be empty, and
// of two equal keys the later wins. An empty key or an empty pair, as in "=1" or "a=1,", is
// refused in the table above.
TEST(LaunchOptionsTest, NotificationDataIsReadFromKeyValuePairs) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"com.mv.framework.STARTED_FROM_NOTIFICATION=1",
         {{"com.mv.framework.STARTED_FROM_NOTIFICATION", "1"}}},
        {"a=1,b=two words", {{"a", "1"}, {"b", "two words"}}},
        {"a=,b==x", {{"a", ""}, {"b", "=x"}}},
        {"a=1,a=2", {{"a", "2"}}},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(parse({"--notification", c.text}, &options, &error)) << c.text << ": " << error;
        EXPECT_EQ(options.notificationData, c.expected) << c.text;
    }
    LaunchOptions none;
    ASSERT_TRUE(parse({}, &none, nullptr));
    EXPECT_TRUE(none.notificationData.empty());
}

TEST(LaunchOptionsTest, ErrorsShowTheValueBoundedAndEscaped) {
    // Neither a number in range nor a key=value pair, so --frames and --notification both refuse
    // it.
    const std::string huge = std::string(10 * 1024 * 1024, '7') + "x";
    struct Case {
        std::vector<std::string> arguments;
        std::string shown;
    } cases[] = {
        {{"--frames", huge}, "not \"" + std::string(200, '7') + "\xe2\x80\xa6\""},
        {{"--notification", huge}, "not \"" + std::string(200, '7') + "\xe2\x80\xa6\""},
        {{"--size", "1\x1b[2Jx2"}, "not \"1\\x1b[2Jx2\""},
        {{"--fixed-dt", "1\n2"}, "not \"1\\n2\""},
        {{"--bogus\r\nsecond line"}, "unknown option --bogus\\r\\nsecond line"},
    };
    for (const Case& c : cases) {
        // These pointers borrow from the row's strings, which outlive the parse.
        std::vector<const char*> arguments;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(argument.c_str());
        }
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parse(arguments, &options, &error));
        // For the huge value the excerpt is 200 digits, three bytes of ellipsis and two quotes,
        // 205 in all. That leaves 75 of the 280 bytes allowed below for the option and the reason.
        EXPECT_NE(error.find(c.shown), std::string::npos) << error.substr(0, 300);
        // The reason, the option and a bounded excerpt.
        EXPECT_LE(error.size(), 280u) << c.arguments[0];
        // Where char is signed the bytes of the ellipsis are negative; without the test for ch >=
        // 0 they would count as control characters.
        EXPECT_EQ(std::count_if(error.begin(), error.end(), [](char ch) { return ch >= 0 && ch < 0x20; }), 0)
            << error.substr(0, 300);
    }
}
