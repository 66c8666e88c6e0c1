#pragma once

#include "gannet/support/GNLog.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace kmtest {

// Collects what the engine logs (to standard output) while it is alive. A test that reads the log expects
// reports in it, so failed engine checks are logged meanwhile even where GANNET_ABORT_ON_ASSERT would
// stop the test.
class LogCapture {
public:
    // Lines logged before belong to the output, not to the capture; the taken text holds all lines so far.
    LogCapture() {
        gannet::gnFlushLog();
        testing::internal::CaptureStdout();
    }
    ~LogCapture() {
        if (!mTaken) {
            gannet::gnFlushLog();
            testing::internal::GetCapturedStdout();
        }
    }
    std::string take() {
        mTaken = true;
        gannet::gnFlushLog();
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mTaken = false;
    ScopedEnvironment mChecksLog{"GANNET_ABORT_ON_ASSERT", nullptr};
};

} // namespace kmtest
