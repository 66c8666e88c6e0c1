#include "gannet/support/GNLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// The sanitizer's bookkeeping of thread-local blocks of libraries loaded at run time (the GL driver, in a
// process that also holds the sound libraries' threads) goes stale and crashes its leak check at exit;
// the check then does without it. Options given in ASAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// The default writable folder of a test process is a folder of its own, never the user's: the player
// profile reads and writes its files there. Each test starts without player files.
std::filesystem::path& writableFolder() {
    static std::filesystem::path folder;
    return folder;
}

void useOwnDataHome() {
    std::error_code error;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path(error) / ("km-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(home, error);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    writableFolder() = home / "kestrelmoor";
}

void removePlayerFiles() {
    std::error_code error;
    for (const char* name : {"user.sav", "onlinecfg.sav"}) {
        std::filesystem::remove(writableFolder() / name, error);
    }
}

// The engine's log lines reach the output at a frame's end: each test's lines are written out before its
// result, so that they stand beside the test that logged them.
class LogFlushListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        gannet::gnFlushLog();
        removePlayerFiles();
    }
    void OnTestEnd(const testing::TestInfo&) override { gannet::gnFlushLog(); }
};

} // namespace

int main(int argc, char** argv) {
    // Sound runs on silent drivers unless the caller chose others: OpenAL Soft's null device and SDL's
    // dummy output both play in real time without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    useOwnDataHome();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LogFlushListener);
    const int result = RUN_ALL_TESTS();
    std::error_code error;
    std::filesystem::remove_all(writableFolder().parent_path(), error);
    return result;
}
