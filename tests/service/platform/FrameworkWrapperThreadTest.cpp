/*
 * Checks that the thread running the tests is taken for the UI thread and a newly started one is
 * not.
 */
#include "service/platform/FrameworkWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using mvinternal::FrameworkWrapper;

TEST(FrameworkWrapperThreadTest, OnlyTheProgramsFirstThreadIsTheUiThread) {
    EXPECT_TRUE(FrameworkWrapper::isRunningOnMainThread());
    EXPECT_EQ(FrameworkWrapper::getThreadInfo(), "UI Thread");
    bool main = true;
    std::string info;
    std::thread other([&] {
        main = FrameworkWrapper::isRunningOnMainThread();
        info = FrameworkWrapper::getThreadInfo();
    });
    // Joining first makes both captured results complete before they are read.
    other.join();
    EXPECT_FALSE(main);
    EXPECT_EQ(info.rfind("Thread ", 0), 0u) << info;
}
