/*
 * Sends events through the Google analytics backend and compares what it sent with short text
 * forms of the recorded hits. A small subclass collects the debug messages in a vector, so tests
 * can check their exact text and number. The fixture replaces the backend's clock with its own
 * counter, so a test makes time pass by adding seconds between the start and the end of a timed
 * event. That clock is set on the class and not on one backend, so it is installed before the
 * backend is made and taken out after the test.
 */
#include "service/platform/AnalyticsBackendGoogle.h"

#include "support/AnalyticsHits.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mvinternal::AnalyticsBackendGoogle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Keeps the debug messages instead of logging them.
class DebugMessagesBackend : public AnalyticsBackendGoogle {
public:
    using AnalyticsBackendGoogle::AnalyticsBackendGoogle;
    mutable std::vector<std::string> messages;

protected:
    void writeDebugMessage(const std::string& text) const override { messages.push_back(text); }
};

class AnalyticsBackendGoogleTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        kmtest::ServiceLibraryTest::SetUp();
        // The lambda reads now at each call, so adding to the counter is seen by backends that
        // already exist.
        AnalyticsBackendGoogle::setClock([this] { return now; });
    }
    void TearDown() override {
        // The installed clock holds a pointer to this fixture and has to be gone before the
        // fixture is destroyed.
        AnalyticsBackendGoogle::setClock(nullptr);
        kmtest::ServiceLibraryTest::TearDown();
    }
    std::unique_ptr<DebugMessagesBackend> makeBackend(const std::string& debugLogs = "false") {
        auto backend = std::make_unique<DebugMessagesBackend>(
            "Analytics", mvinternal::PlatformBackendData{{"google.application.identifier", "UA-42"},
                                                         {"google.debug.logs", debugLogs}});
        backend->setup();
        return backend;
    }

    int64_t now = 1700000000;
    kmtest::AnalyticsHits hits;
};

TEST_F(AnalyticsBackendGoogleTest, EventsBecomeEventHitsWithTheirValueAlwaysAttached) {
    auto backend = makeBackend();
    backend->logEvent("X");
    backend->logEvent("Y", 4);
    backend->logEventWithParameters("C", "A", "L");
    backend->logEventWithParameters("C", "A", "", -2);
    backend->enterView("MainMenu");
    // The short form is category, action and label, with the value added when it is not zero:
    // logEvent("Y", 4) gives "Y|Y||4", while "X" shows no value although 0 was sent.
    EXPECT_THAT(hits.events(), ElementsAre("X|X|", "Y|Y||4", "C|A|L", "C|A||-2", "VIEW|MainMenu|"));
    // No label at all is another thing than an empty one.
    EXPECT_THAT(hits.events()[0], "X|X|");
    std::ifstream in(kmtest::AnalyticsHits::hitPath());
    std::string first;
    std::getline(in, first);
    // The raw line shows what the short form hides: the zero value is written, and the label key
    // is left out.
    EXPECT_EQ(first, "{\"hit\":\"event\",\"category\":\"X\",\"action\":\"X\",\"value\":0}");
}

TEST_F(AnalyticsBackendGoogleTest, ATimedEventIsMeasuredInWholeSecondsAndEndsOnce) {
    auto backend = makeBackend();
    backend->logTimedEventWithParameters("C", "A", "L");
    backend->logTimedEvent("PLAIN");
    now += 5;
    // The first end closes C after 5 seconds and the second finds nothing open. PLAIN started at
    // the same moment and ends at 5 + 2 = 7 seconds, with its name as the action.
    backend->endTimedEvent("C");
    backend->endTimedEvent("C");
    now += 2;
    backend->endTimedEvent("PLAIN");
    EXPECT_THAT(hits.events(), ElementsAre("TIMING|C|5|A|L", "TIMING|PLAIN|7|PLAIN|"));
    EXPECT_EQ(backend->getOpenTimedEventCount(), 0u);
}

TEST_F(AnalyticsBackendGoogleTest, EndingAnEventNeverStartedSendsNothingAndSaysSoInTheDebugLog) {
    auto backend = makeBackend("true");
    backend->endTimedEvent("NEVER");
    EXPECT_THAT(hits.events(), IsEmpty());
    ASSERT_FALSE(backend->messages.empty());
    EXPECT_THAT(backend->messages.back(), HasSubstr("Not started: nothing is sent"));
}

TEST_F(AnalyticsBackendGoogleTest, RestartingAnOpenEventReplacesItsStartAndParameters) {
    auto backend = makeBackend();
    backend->logTimedEventWithParameters("C", "A", "L");
    now += 3;
    backend->logTimedEventWithParameters("C", "A2", "L2");
    now += 4;
    backend->endTimedEvent("C");
    // Counted from the restart: 4 seconds, not 3 + 4 = 7.
    EXPECT_THAT(hits.events(), ElementsAre("TIMING|C|4|A2|L2"));
}

TEST_F(AnalyticsBackendGoogleTest, DisposeEndsEveryOpenTimedEventAndForgetsTheTrackingId) {
    auto backend = makeBackend();
    backend->logTimedEvent("B");
    backend->logTimedEventWithParameters("A", "act", "lab");
    now += 9;
    backend->dispose();
    // A is expected before B although B was started first, so the hits do not follow the order of
    // the starts.
    EXPECT_THAT(hits.events(), ElementsAre("TIMING|A|9|act|lab", "TIMING|B|9|B|"));
    EXPECT_EQ(backend->getApplicationIdentifier(), "");
    backend->logEvent("AFTER");
    EXPECT_EQ(hits.events().size(), 2u) << "a disposed backend has no tracker";
}

TEST_F(AnalyticsBackendGoogleTest, DebugMessagesFollowTheCallsAndNeverNameTheTrackingId) {
    auto backend = makeBackend("true");
    ASSERT_EQ(backend->messages.size(), 1u);
    EXPECT_EQ(backend->messages[0], "AnalyticsBackendGoogle(Analytics): init()\n    Application Identifier: (account "
                                    "setting)\n    SDK Version: 1.0.0\n    Thread: UI Thread");
    backend->messages.clear();
    backend->logEvent("X");
    ASSERT_EQ(backend->messages.size(), 2u) << "logEvent, then the event it forwards to";
    EXPECT_EQ(backend->messages[0], "AnalyticsBackendGoogle(Analytics): logEvent()\n    Event Name: X\n    Thread: UI Thread");
    EXPECT_EQ(backend->messages[1], "AnalyticsBackendGoogle(Analytics): logEventWithParameters()\n    Category: X\n"
                                    "    Action: X\n    Label: (null)\n    Value: 0\n    Thread: UI Thread");
    // The list was cleared after setup, so the loop covers the messages of logEvent and dispose;
    // the setup message was compared in full above.
    backend->dispose();
    for (const std::string& message : backend->messages) {
        EXPECT_THAT(message, testing::Not(HasSubstr("UA-42")));
    }
    auto quiet = makeBackend("false");
    quiet->logEvent("X");
    EXPECT_THAT(quiet->messages, IsEmpty());
}

} // namespace
