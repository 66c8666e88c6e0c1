#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kmtest {

// Collects what the engine logs (to standard output) while it is alive.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture() {
        if (!mTaken) {
            testing::internal::GetCapturedStdout();
        }
    }
    std::string take() {
        mTaken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mTaken = false;
};

} // namespace kmtest
