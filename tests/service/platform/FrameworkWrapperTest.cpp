/*
 * Checks three platform helpers through their visible results: which log calls reach the engine
 * log, which locale the environment variables yield, and the shape of random identifiers.
 */
#include "service/platform/FrameworkWrapper.h"

#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>

using mvinternal::FrameworkWrapper;

namespace {

using kmtest::ScopedEnvironment;

} // namespace

TEST(FrameworkWrapperTest, NativeLogPassesWarningsAndErrorsToTheEngineLogAndDropsTheRest) {
    kmtest::LogCapture log;
    testing::internal::CaptureStderr();
    FrameworkWrapper::logVerbose("surface ready");
    FrameworkWrapper::nativeLog(FrameworkWrapper::kLogDebug, "debug");
    FrameworkWrapper::nativeLog(FrameworkWrapper::kLogInfo, "info");
    FrameworkWrapper::logWarning("can not read xml file");
    FrameworkWrapper::logError("no context");
    // A null message must neither crash nor leave a line: the expected log below ends with "no
    // context".
    FrameworkWrapper::nativeLog(FrameworkWrapper::kLogError, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.take(), "Gannet: Warning: can not read xml file\nGannet: Error: no context\n");
}

TEST(FrameworkWrapperTest, CurrentLocaleComesFromTheEnvironment) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // The first variable that is set and not empty wins, in the order of the fields, and whatever
    // follows the language and region is cut off: "pt_BR.UTF-8@euro" gives "pt_BR". A value
    // without both halves, such as "de" or "_DE", gives the default "en_US".
    const Case cases[] = {
        {"de_AT.UTF-8", "fr_FR", "it_IT", "de_AT"},
        {nullptr, "pt_BR.UTF-8@euro", "it_IT", "pt_BR"},
        {"", nullptr, "fr_CA", "fr_CA"},
        {nullptr, nullptr, "C", "en_US"},
        {nullptr, nullptr, "de", "en_US"},
        {nullptr, nullptr, "_DE", "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment all("LC_ALL", c.all);
        ScopedEnvironment messages("LC_MESSAGES", c.messages);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(FrameworkWrapper::getCurrentLocale(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(FrameworkWrapperTest, RandomUUIDsAreVersionFourAndDiffer) {
    // The third group must start with 4, the version, and the fourth with 8, 9, A or B, the
    // variant. Lower-case digits would fail.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string uuid = FrameworkWrapper::getRandomUUID();
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 20u);
}
