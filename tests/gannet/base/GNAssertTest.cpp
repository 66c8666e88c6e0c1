/*
 * Checks where a failed assertion is reported: the log, the standard error trace, the script
 * engine or a process abort. The first test runs the reporting forms through one table and
 * compares both outputs. The second sets an environment variable that makes a report fatal, then
 * shows which values leave it off and that an engine which accepts the report prevents the abort.
 */
#include "gannet/base/GNAssert.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace gannet;

namespace {

// Returning true tells the assert code that the report has been dealt with, so nothing further
// happens.
class AssertTakingEngine : public GNScriptEngineProtocol {
public:
    bool handleAssert(const char* /*message*/) override { return true; }
};

// Builds the start of a trace line, with the file name cut to its last part.
std::string place(int line) {
    return "GNAssertTest.cpp:" + std::to_string(line) + ": Assert failed: ";
}

} // namespace

TEST(GNAssertTest, EveryFailedCheckKnowsItsPlaceAndOnlyMessagesReachTheLog) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        int line;
        const char* logged;
        const char* traced;
    };
    // __LINE__ must stay on the same source line as the failing call in its row, or the expected
    // place no longer matches. An empty message has no log text but still leaves a trace.
    const Case cases[] = {
        {"GNAssert with a message", [] { GNAssert(1 + 1 == 3, "sums"); }, __LINE__, "Assert failed: sums",
         "sums"},
        {"GNAssert without one", [] { GNAssert(false, ""); }, __LINE__, nullptr, "(no message)"},
        {"gnCheck", [] { (void)gnCheck(false, "checked"); }, __LINE__, "Assert failed: checked", "checked"},
        {"gnReportAssert", [] { gnReportAssert(""); }, __LINE__, nullptr, "(no message)"},
        {"a condition that holds", [] { GNAssert(true, "never"); }, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        testing::internal::CaptureStderr();
        c.raise();
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.take(), c.logged ? "Gannet: Error: " + std::string(c.logged) + "\n" : "") << c.what;
#ifdef NDEBUG
        EXPECT_EQ(trace, "") << c.what;
#else
        if (c.traced) {
            EXPECT_NE(trace.find(place(c.line) + c.traced + "\n"), std::string::npos)
                << c.what << ": " << trace;
        } else {
            EXPECT_EQ(trace, "") << c.what;
        }
#endif
    }
}

TEST(GNAssertDeathTest, TheAbortSwitchStopsAtTheFirstReportTheScriptEngineLeaves) {
    // The threadsafe style runs the test program again for the child process instead of continuing
    // from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            kmtest::ScopedEnvironment abort("GANNET_ABORT_ON_ASSERT", "1");
            (void)gnCheck(false, "stop here");
        },
        "GNAssertTest.cpp:[0-9]+: Assert failed: stop here");

    // A null value stands for an unset variable; the cast gives the list one element type.
    for (const char* value : {"0", "", static_cast<const char*>(nullptr)}) {
        kmtest::ScopedEnvironment abort("GANNET_ABORT_ON_ASSERT", value);
        kmtest::LogCapture log;
        testing::internal::CaptureStderr();
        GNAssert(false, "goes on");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: goes on\n") << (value ? value : "(unset)");
    }

    kmtest::ScopedEnvironment abort("GANNET_ABORT_ON_ASSERT", "1");
    kmtest::installScriptEngine<AssertTakingEngine>();
    testing::internal::CaptureStderr();
    // The switch is on, so reaching the next line already shows that the engine prevented the
    // abort.
    GNAssert(false, "the script engine takes it");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    getScriptEngineManager()->removeScriptEngine();
}
