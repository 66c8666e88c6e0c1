// The analytics service end to end on the local backend: the manager's calls, the connector's fan-out of
// parameter maps, the dummy, and the service's life across purges.
#include "service/analytics/AnalyticsManager.h"

#include "service/platform/AnalyticsBackendGoogle.h"
#include "support/AnalyticsHits.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class AnalyticsManagerTest : public kmtest::ServiceLibraryTest {
protected:
    void TearDown() override {
        // This must come first. A test's clock reads a local variable by reference, and that
        // variable is gone once the test body has returned, whereas the purge below ends open
        // timed events and would ask the clock for the time.
        mvinternal::AnalyticsBackendGoogle::setClock(nullptr);
        mvutil::AnalyticsManager::purgeSharedInstance();
        kmtest::ServiceLibraryTest::TearDown();
    }
    static mvutil::AnalyticsManager* analytics() { return mvutil::AnalyticsManager::sharedInstance(); }
};

TEST_F(AnalyticsManagerTest, AParameterMapSendsOneEventPerEntryInKeyOrder) {
    kmtest::AnalyticsHits hits;
    // The entries leave in key order, a, b, c, however they are listed, and each becomes an event
    // of its own with key, parameter and value.
    analytics()->logEventWithParameters("K", {{"b", "2"}, {"a", "1"}, {"c", "3"}});
    // An empty map has no entries and therefore sends nothing; no EMPTY line is expected below.
    analytics()->logEventWithParameters("EMPTY", {});
    analytics()->logEventWithParameters("V", {{"y", "Y"}, {"x", "X"}}, 7);
    // Without parameters the event name appears twice and the label stays empty, so a value of 3
    // follows two bars in "VALUED|VALUED||3".
    analytics()->logEvent("PLAIN");
    analytics()->logEvent("VALUED", 3);
    analytics()->enterView("MainMenu");
    EXPECT_THAT(hits.events(), ElementsAre("K|a|1", "K|b|2", "K|c|3", "V|x|X|7", "V|y|Y|7", "PLAIN|PLAIN|",
                                           "VALUED|VALUED||3", "VIEW|MainMenu|"));
    EXPECT_EQ(analytics()->getModuleBackend("Analytics"), "google");
}

TEST_F(AnalyticsManagerTest, ModuleTypeNoneRunsTheDummyWhichSendsAndLogsNothing) {
    kmtest::AnalyticsHits hits;
    kmtest::AnalyticsHits::restartService("none");
    // The capture starts after the restart, so it judges only the calls below and not the restart
    // itself.
    kmtest::LogCapture log;
    EXPECT_EQ(analytics()->getModuleBackend("Analytics"), "dummy");
    analytics()->logEvent("X");
    analytics()->logEvent("X", 1);
    analytics()->logEventWithParameters("C", {{"a", "b"}});
    analytics()->logEventWithParameters("C", {{"a", "b"}}, 1);
    analytics()->logTimedEvent("T");
    analytics()->logTimedEventWithParameters("C", {{"a", "b"}});
    analytics()->endTimedEvent("T");
    analytics()->enterView("V");
    // Work still in the queue could log or send later, so it is run before the silence is checked.
    kmtest::AnalyticsHits::drainQueue();
    EXPECT_EQ(log.take(), "");
    EXPECT_THAT(hits.events(), IsEmpty());
}

TEST_F(AnalyticsManagerTest, CallsBeforeInitModulesAreLostNotQueued) {
    kmtest::AnalyticsHits hits;
    // The fixture's service is already running. The purge leads to a fresh manager without
    // modules, whose item data has to be set again before initModules.
    mvutil::AnalyticsManager::purgeSharedInstance();
    analytics()->setItemData("module.Analytics", "google");
    // The key is the module id followed by the backend's own property name,
    // google.application.identifier.
    analytics()->setItemData("Analytics.google.application.identifier", kmtest::AnalyticsHits::kTrackingId);
    analytics()->logEvent("EARLY");
    analytics()->enterView("EARLY");
    analytics()->initModules();
    analytics()->logEvent("LATE");
    EXPECT_THAT(hits.events(), ElementsAre("LATE|LATE|"));
}

TEST_F(AnalyticsManagerTest, APurgeEndsTheOldBackendsTimedEventsAndLaterEventsReachOnlyTheNewOne) {
    int64_t now = 1000;
    // The clock captures now by reference, so assigning to the variable moves the time for the
    // backend.
    mvinternal::AnalyticsBackendGoogle::setClock([&now] { return now; });
    kmtest::AnalyticsHits hits;
    analytics()->logTimedEvent("LOAD");
    analytics()->logTimedEventWithParameters("BATTLE", {{"TURN", "3"}});
    // Both timed events must start while the clock says 1000. A start still queued when now
    // changes would read 1012 and shorten the expected 12 seconds.
    kmtest::AnalyticsHits::drainQueue();
    now = 1012;
    kmtest::AnalyticsHits::restartService("google");
    analytics()->logEvent("AFTER");
    // The restart has already ended LOAD in the old backend. The new one knows of no such event,
    // so this sends no second TIMING hit.
    analytics()->endTimedEvent("LOAD");
    EXPECT_THAT(hits.events(), ElementsAre("TIMING|BATTLE|12|TURN|3", "TIMING|LOAD|12|LOAD|", "AFTER|AFTER|"));
}

TEST_F(AnalyticsManagerTest, WithoutATrackingIdTheBackendIsNotMadeAndTheDummyServes) {
    kmtest::AnalyticsHits hits;
    kmtest::LogCapture log;
    mvutil::AnalyticsManager::purgeSharedInstance();
    analytics()->setItemData("module.Analytics", "google");
    analytics()->initModules();
    const std::string text = log.take();
    EXPECT_THAT(text, HasSubstr("Error: AnalyticsBackendGoogle(Analytics): ctor()\n    ERROR initializing the plugin\n"
                                "    Missing application identifier, use google.application.identifier to set a "
                                "valid identifier\n"));
    EXPECT_THAT(text, HasSubstr("Error: Failed to create backend AnalyticsBackendGoogle\n"));
    // The constructor reports its reason first and the failed creation follows, so the log reads
    // from cause to result.
    EXPECT_LT(text.find("ERROR initializing"), text.find("Failed to create backend"));
    EXPECT_EQ(analytics()->getModuleBackend("Analytics"), "dummy");
    analytics()->logEvent("X");
    EXPECT_THAT(hits.events(), IsEmpty());
}

// Random calls with purges and rebuilds between them: every timed event ends at most once, and the hit files
// stay within their limit.
TEST_F(AnalyticsManagerTest, SoakOfRandomCallsEndsEveryTimedEventAtMostOnceWithinTheFileLimit) {
    kmtest::AnalyticsHits hits;
    // The fixed seed gives the same sequence of calls on every run, so a failure can be repeated.
    std::mt19937 random(20261217);
    const std::vector<std::string> keys = {"A", "B", "C", "D"};
    std::map<std::string, int> starts;
    // About six calls in ten carry this label, some 12 million characters over the run, which puts
    // the file limit under real load.
    const std::string longLabel(2000, 'x');
    for (int call = 0; call < 10000; ++call) {
        const std::string& key = keys[random() % keys.size()];
        switch (random() % 10) {
        case 0:
            analytics()->logTimedEvent(key);
            ++starts[key];
            break;
        case 1:
            analytics()->logTimedEventWithParameters(key, {{"act", "lab"}});
            ++starts[key];
            break;
        case 2:
            analytics()->endTimedEvent(key);
            break;
        case 3:
            // Reached in about one call in 200, so roughly 50 restarts in the run, a quarter of
            // them into the dummy. Starts made under the dummy are still counted but yield no hit,
            // one reason why the final check is an upper bound.
            if (random() % 20 == 0) {
                kmtest::AnalyticsHits::restartService(random() % 4 == 0 ? "none" : "google");
            }
            break;
        case 4:
            analytics()->enterView(key + longLabel);
            break;
        default:
            // A quote, a line break and a byte that is not valid UTF-8 test the escaping: the
            // files are read line by line, so a raw line break would split a hit in two.
            analytics()->logEventWithParameters(key, {{"a", longLabel}, {"b", "\"\n\xff"}}, call);
            break;
        }
        if (call % 100 == 0) {
            kmtest::AnalyticsHits::drainQueue();
        }
    }
    // The purge ends the timed events that are still open and the drain gets their hits written;
    // both must happen before the files are read.
    mvutil::AnalyticsManager::purgeSharedInstance();
    kmtest::AnalyticsHits::drainQueue();
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    std::map<std::string, int> ends;
    for (const char* name : {mvinternal::AnalyticsTracker::kOlderFileName, mvinternal::AnalyticsTracker::kFileName}) {
        struct stat status {};
        // Both files must exist, so the run has to write enough to fill one file and start the
        // next.
        ASSERT_EQ(::stat((folder + name).c_str(), &status), 0) << name;
        EXPECT_LE(static_cast<size_t>(status.st_size), mvinternal::AnalyticsTracker::kFileLimit) << name;
        std::ifstream in(folder + name);
        std::string line;
        while (std::getline(in, line)) {
            const std::string hit = kmtest::AnalyticsHits::describe(line);
            ASSERT_NE(hit.compare(0, 4, "BAD "), 0) << line;
            if (hit.compare(0, 7, "TIMING|") == 0) {
                // The key lies between the prefix of 7 characters and the next bar: in
                // "TIMING|A|12|A|" the bar is at 8, which leaves one character, "A".
                ++ends[hit.substr(7, hit.find('|', 7) - 7)];
            }
        }
    }
    // The files keep only the latest hits, so each key's ends can be no more than its starts.
    for (const auto& end : ends) {
        // A key that was never started reads as 0 here, so even a single stray end fails the test.
        EXPECT_LE(end.second, starts[end.first]) << end.first;
    }
}

} // namespace
