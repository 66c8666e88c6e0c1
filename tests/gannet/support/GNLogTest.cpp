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
    EXPECT_EQ(out.size(), std::string("Gannet: ").size() + 16383 + 1);
}

TEST(GNLogTest, ErrorAndWarningHelpersPrefixTheLevel) {
    kmtest::LogCapture log;
    gnLogError("cannot read %s", "a.png");
    gnLogWarning("%d frames skipped", 2);
    EXPECT_EQ(log.take(), "Gannet: Error: cannot read a.png\nGannet: Warning: 2 frames skipped\n");
}

TEST(GNLogTest, AssertionLogsMessageOrNothing) {
    kmtest::LogCapture log;
    GNAssert(false, "");
    GNAssert(true, "never");
    GNAssert(1 == 2, "bad thing");
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: bad thing\n");
}

TEST(GNLogTest, LuaLogWritesTextUnchanged) {
    kmtest::LogCapture log;
    GNLuaLog("plain %d");
    EXPECT_EQ(log.take(), "plain %d\n");
}

TEST(GNLogTest, VersionText) {
    EXPECT_STREQ(gannetVersion(), "gannet 2.2.6");
}

TEST(GNTimeTest, TimeDifferenceInMilliseconds) {
    gn_timeval start{10, 500000};
    gn_timeval end{12, 250000};
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(&start, &end), 1750.0);
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(nullptr, &end), 0.0);
    EXPECT_DOUBLE_EQ(GNTime::timersubGannet(&start, nullptr), 0.0);
}

TEST(GNTimeTest, NowIsAfter2020) {
    gn_timeval now;
    EXPECT_EQ(GNTime::gettimeofdayGannet(&now, nullptr), 0);
    EXPECT_GT(now.tv_sec, 1577836800);
    EXPECT_GE(now.tv_usec, 0);
    EXPECT_LT(now.tv_usec, 1000000);
    EXPECT_EQ(GNTime::gettimeofdayGannet(nullptr, nullptr), 0);
}
