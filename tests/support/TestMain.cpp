#include "gannet/support/GNLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The sanitizer's bookkeeping of thread-local blocks of libraries loaded at run time (the GL driver, in a
// process that also holds the sound libraries' threads) goes stale and crashes its leak check at exit;
// the check then does without it. Options given in ASAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// The engine's log lines reach the output at a frame's end: each test's lines are written out before its
// result, so that they stand beside the test that logged them.
class LogFlushListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { gannet::gnFlushLog(); }
    void OnTestEnd(const testing::TestInfo&) override { gannet::gnFlushLog(); }
};

} // namespace

int main(int argc, char** argv) {
    // Sound runs on silent drivers unless the caller chose others: OpenAL Soft's null device and SDL's
    // dummy output both play in real time without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LogFlushListener);
    return RUN_ALL_TESTS();
}
