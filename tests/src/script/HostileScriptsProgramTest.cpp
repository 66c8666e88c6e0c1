// Whole runs of the game with the first level's mission script replaced by one a hostile level author
// wrote: the game is never held, the level does not start without its objectives, and the failure is one
// line that names the script and says why. Also how a run ends on SIGTERM and SIGINT.
#include "support/KitCopy.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using kmtest::ProgramRun;
using kmtest::runProgram;
using kmtest::scratchFolder;

namespace {

// Keeps a path with spaces together as one argument of the command line for runProgram. The path
// must not contain a single quote itself.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Runs the game until its output holds the text, then sends the signal; the exit status (-1 for a death
// by signal or a run that did not end within a minute of the signal) and the output.
ProgramRun signalWhenSaid(const std::vector<std::string>& arguments, const std::string& text, int signal) {
    ProgramRun run;
    int output[2];
    // Without a pipe no child is started, and the caller gets an untouched ProgramRun.
    if (pipe(output) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Both streams go into the one pipe, so the text is found whichever of them it is printed
        // to.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        std::vector<char*> argv{const_cast<char*>(KM_KESTRELMOOR_PATH)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(KM_KESTRELMOOR_PATH, argv.data());
        // Reached only if execv fails. _exit leaves out the exit handlers and the stream buffers
        // that the child copied from the test process.
        _exit(127);
    }
    // The parent has to give up its writing end, or read would never report the end of the output
    // after the child has gone.
    close(output[1]);
    bool signalled = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        pollfd readable{output[0], POLLIN, 0};
        // Waiting at most 200 ms at a time lets the loop reach the deadline check even while the
        // program prints nothing.
        if (poll(&readable, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            // Zero means that every writing end is closed, normally because the program has ended;
            // a read error stops the loop as well.
            if (got <= 0) {
                break;
            }
            run.output.append(buffer, static_cast<size_t>(got));
        }
        // The search covers all the output so far, so a text split between two reads is still
        // found. The flag keeps the signal from being sent again on later passes.
        if (!signalled && run.output.find(text) != std::string::npos) {
            kill(child, signal);
            signalled = true;
            // Up to five minutes were allowed for the text to appear; from the signal on, the
            // program has one minute to end.
            deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    close(output[0]);
    int status = 0;
    // Collects the child so that no zombie stays behind. After the SIGKILL above, the status
    // reports a death by signal and the exit code becomes -1.
    waitpid(child, &status, 0);
    // A program that ends by itself before the text appears also gives -1, even if it exited
    // normally.
    run.exitCode = WIFEXITED(status) && signalled ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(HostileScriptsProgramTest, AScriptThatCannotRunIsNamedOnceAndItsLevelDoesNotStart) {
    const fs::path folder = scratchFolder("hostile-scripts");
    const fs::path resources = kmtest::kitWithout(folder, {"lua/level101.lua"});
    const fs::path script = resources / "lua/level101.lua";
    const std::string cannotRun = "Error: ScriptManager: the script \"lua/level101.lua\" cannot run: ";
    struct Case {
        const char* name;
        std::string code;
        std::string says;
    };
    // The pattern case tries thirty 'a*' on thirty letters with no 'b' to finish on, which takes a
    // vast number of splits inside one library call, where Lua's instruction hook does not fire.
    // The precompiled chunk passes its length of 12 because it contains zero bytes, at which a
    // plain C string would stop.
    const Case cases[] = {
        {"a syntax error", "x = = 1\n", "level101.lua:1: unexpected symbol near '='"},
        {"an error at the top level", "local a = 1\nerror('no objectives here')\n", "level101.lua:2: no objectives here"},
        {"a loop at the top level", "while true do end\n", "level101.lua:1: ran past its instruction budget"},
        {"a backtracking pattern", "string.find(string.rep('a', 30), string.rep('a*', 30) .. 'b')\n",
         "level101.lua:1: pattern too costly"},
        {"a gigabyte of text", "local s = string.rep('x', 2^30)\n", "not enough memory"},
        {"a precompiled chunk", std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12), "level101.lua"},
        {"a FIFO", "", ""},
    };
    for (const Case& c : cases) {
        // The old script must go first: mkfifo fails on a path that exists.
        fs::remove(script);
        if (c.code.empty()) {
            // Opening a FIFO for reading normally blocks until someone opens it for writing, and
            // nobody does here, so the game must turn it down without waiting.
            ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
        } else {
            // The temporary stream is closed at the end of this statement, so the script is
            // complete on disk before the game starts.
            std::ofstream(script, std::ios::binary) << c.code;
        }
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = runProgram("--headless --frames 200 --fixed-dt 0.25 --battle 101 --resources " +
                                          quoted(resources) + " --data-dir " + quoted(folder / "data"));
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
        const size_t line = run.output.find(cannotRun);
        ASSERT_NE(line, std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find(cannotRun, line + 1), std::string::npos) << c.name << ": said once";
        // The search starts at the failure line, so the same words printed earlier would not
        // count.
        EXPECT_NE(run.output.find(c.says, line), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("the battle of level 101 cannot be built"), std::string::npos) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(90)) << c.name;
    }
    fs::remove_all(folder);
}

TEST(HostileScriptsProgramTest, ACallbackThatRunsAwayIsEndedAndTheBattleGoesOn) {
    const fs::path folder = scratchFolder("runaway-callback");
    const fs::path resources = kmtest::kitWithout(folder, {"lua/level101.lua"});
    std::ofstream(resources / "lua/level101.lua")
        << "function startMission() local t = {} while true do t[#t + 1] = #t end end\n"
           "function onTurnStart() while true do end end\n";
    const ProgramRun run = runProgram("--headless --frames 40 --fixed-dt 0.25 --battle 101 --resources " +
                                      quoted(resources) + " --data-dir " + quoted(folder / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line :
         {"Error executing function startMission: ", "Error executing function onTurnStart: ",
          "level101.lua:2: ran past its instruction budget"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("cannot be built"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(HostileScriptsProgramTest, SigtermAndSigintEndTheRunBetweenFramesWithTheSettingsWritten) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path folder = scratchFolder("stop-signal-" + std::to_string(signal));
        // These arguments go straight to execv without a shell, so the path is not quoted. The run
        // gets no --frames, and the signal is sent once the sound loading time has been printed.
        const ProgramRun run = signalWhenSaid({"--headless", "--data-dir", (folder / "data").string()},
                                              "time LOADING_SOUNDS", signal);
        // Zero shows that the program handled the signal and exited by itself; the signal's
        // default action would have killed it and given -1.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"), std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::exists(folder / "data/UserDefaults.plist")) << run.output;
        fs::remove_all(folder);
    }
}
