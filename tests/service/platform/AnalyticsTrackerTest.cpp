/*
 * Checks the two halves of writing analytics hits: quoting text as JSON, and appending hits to a
 * file of limited size. The quoting test sends awkward byte strings through quote() and reads them
 * back with JsonCpp, so it tests the meaning and not one spelling of the escapes. The file test
 * sends enough hits to replace the current file more than once, then checks both remaining files
 * and the newest line.
 */
#include "service/platform/AnalyticsTracker.h"

#include "support/AnalyticsHits.h"
#include "support/ServiceTestSupport.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using mvinternal::AnalyticsTracker;

TEST(AnalyticsTrackerTest, AnyTextComesBackAsValidPlainAsciiJson) {
    struct Case {
        const char* what;
        std::string text;
        std::string decoded; // what a JSON reader makes of it
    };
    // Each byte that is not part of valid UTF-8 becomes its own U+FFFD (EF BF BD): the cut E2 80
    // gives two of them, the surrogate ED A0 80 three. Explicit lengths keep zero bytes in the
    // text.
    const Case cases[] = {
        {"plain", "MAP_Harbour", "MAP_Harbour"},
        {"quotes and backslashes", "say \"hi\" \\ there", "say \"hi\" \\ there"},
        {"control characters", std::string("a\nb\tc\x01\x7f", 8), std::string("a\nb\tc\x01\x7f", 8)},
        {"right-to-left override", "abc\xE2\x80\xAE" "fed", "abc\xE2\x80\xAE" "fed"},
        {"a character beyond the basic plane", "\xF0\x9F\x9A\xA2", "\xF0\x9F\x9A\xA2"},
        {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"a cut sequence at the end", "ab\xE2\x80", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        const std::string quoted = AnalyticsTracker::quote(c.text);
        for (char byte : quoted) {
            // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
            // where it is unsigned they fail the second.
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << c.what << ": " << quoted;
        }
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::string errors;
        // The brackets make the text an array element, so the check does not depend on the reader
        // taking a bare string as a document.
        std::istringstream stream("[" + quoted + "]");
        ASSERT_TRUE(Json::parseFromStream(builder, stream, &value, &errors)) << c.what << ": " << errors;
        EXPECT_EQ(value[0].asString(), c.decoded) << c.what;
    }
}

class AnalyticsTrackerFileTest : public kmtest::ServiceLibraryTest {};

TEST_F(AnalyticsTrackerFileTest, AFileAboutToPassOneMebibyteMakesWayForANewOneKeepingOneOlder) {
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    AnalyticsTracker tracker(folder);
    const std::string label(1000, 'x');
    size_t sent = 0;
    // Past the limit twice: the first older file is replaced by the second.
    while (sent < 2 * AnalyticsTracker::kFileLimit + 10000) {
        tracker.sendEvent("C", "A", label, static_cast<int64_t>(sent));
        // Counts label bytes only. The written lines are longer, so the files fill sooner than
        // this sum suggests.
        sent += 1000;
    }
    for (const char* name : {AnalyticsTracker::kFileName, AnalyticsTracker::kOlderFileName}) {
        struct stat status {};
        ASSERT_EQ(::stat((folder + name).c_str(), &status), 0) << name;
        EXPECT_LE(static_cast<size_t>(status.st_size), AnalyticsTracker::kFileLimit) << name;
        EXPECT_GT(static_cast<size_t>(status.st_size), 0u) << name;
    }
    // The newest hit is the last line of the current file; whole lines only.
    std::ifstream in(folder + AnalyticsTracker::kFileName);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        EXPECT_NE(kmtest::AnalyticsHits::describe(line).compare(0, 4, "BAD "), 0);
        last = line;
    }
    // Each hit carries the sum before it was sent, so the last value is 1000 below the final one.
    EXPECT_EQ(kmtest::AnalyticsHits::describe(last), "C|A|" + label + "|" + std::to_string(sent - 1000));
}

} // namespace
