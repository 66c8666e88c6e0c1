// The program ended while a battle comes on screen: whatever frame the run stops at, it ends cleanly.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

using kmtest::ProgramRun;
using kmtest::runProgram;
using kmtest::scratchFolder;

namespace {

// At 60 frames a second the back key of frame 150 starts the battle from its loading screen; the battle's
// fade-in lasts a second, so its first 30 frames all fall inside it.
constexpr int kBattleKeyFrame = 150;
constexpr int kFramesChecked = 30;
// Runs side by side: each is a whole sanitized program start, mostly on one core.
constexpr unsigned kParallelRuns = 6;

} // namespace

TEST(BattleExitProgramTest, ARunEndedAtAnyOfTheBattlesFirstThirtyFramesExitsCleanly) {
    const fs::path folder = scratchFolder("battle-exit");
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << kBattleKeyFrame << " key back\n";
    std::vector<ProgramRun> runs(kFramesChecked);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < kFramesChecked; i = next++) {
            const int frames = kBattleKeyFrame + 1 + i;
            // A hang is the fault looked for: a run that takes minutes has one.
            runs[static_cast<size_t>(i)] =
                runProgram("--headless --size 240x160 --battle 101 --frames " + std::to_string(frames) +
                               " --fixed-dt 0.0166667 --input '" + input.string() + "' --data-dir '" +
                               (folder / ("data" + std::to_string(frames))).string() + "'",
                           "timeout -k 5 180");
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::min<unsigned>(kParallelRuns, kFramesChecked); ++i) {
        workers.emplace_back(work);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < kFramesChecked; ++i) {
        const ProgramRun& run = runs[static_cast<size_t>(i)];
        const int frames = kBattleKeyFrame + 1 + i;
        EXPECT_EQ(run.exitCode, 0) << "--frames " << frames << "\n" << run.output;
        for (const char* fault : {"runtime error", "Sanitizer", "Assert failed"}) {
            EXPECT_EQ(run.output.find(fault), std::string::npos) << "--frames " << frames << "\n" << run.output;
        }
    }
    fs::remove_all(folder);
}
