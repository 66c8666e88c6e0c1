/*
 * Checks when gathered log lines reach their destination: at a flush, with an urgent line, when
 * the buffer grows too large, at the end of a frame and when the program ends. The first tests
 * give a sink its own temporary file and read it back; the later ones use the shared sink behind
 * GNLog and capture its output. Forked and dying processes are covered too, where gathered lines
 * could be repeated or lost.
 */
#include "gannet/support/GNLogSink.h"
#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace gannet;

namespace {

// A sink over a temporary file, and what has reached the file so far.
class FileSink {
public:
    FileSink() : mFile(std::tmpfile()), mSink(mFile) {}
    ~FileSink() { std::fclose(mFile); }
    GNLogSink& sink() { return mSink; }
    std::string written() {
        std::string text;
        std::rewind(mFile);
        char block[4096];
        size_t read = 0;
        // Reading on to the end of the file leaves the position where the next line belongs, and
        // lets the same stream go from reading back to writing.
        while ((read = std::fread(block, 1, sizeof block, mFile)) > 0) {
            text.append(block, read);
        }
        return text;
    }

private:
    std::FILE* mFile;
    GNLogSink mSink;
};

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(GNLogSinkTest, LinesGatherUntilAFlushOrAnUrgentLineAndKeepTheirOrder) {
    FileSink file;
    GNLogSink& sink = file.sink();
    sink.writeLine({"Gannet: ", "", "first"}, false);
    sink.writeLine({"second"}, false);
    EXPECT_EQ(file.written(), "");
    EXPECT_EQ(sink.pendingBytes(), std::string("Gannet: first\nsecond\n").size());

    // An urgent line takes the waiting ones out with it, ahead of itself, so the order in the file
    // stays the order of the calls.
    sink.writeLine({"Gannet: ", "Error: ", "third"}, true);
    EXPECT_EQ(file.written(), "Gannet: first\nsecond\nGannet: Error: third\n");
    EXPECT_EQ(sink.pendingBytes(), 0u);

    sink.writeLine({"fourth"}, false);
    sink.flush();
    // A second flush with nothing waiting must not write the line again.
    sink.flush();
    EXPECT_EQ(file.written(), "Gannet: first\nsecond\nGannet: Error: third\nfourth\n");
}

TEST(GNLogSinkTest, ALargeBufferAndTheProgramsEndWriteEveryLineOut) {
    FileSink file;
    GNLogSink& sink = file.sink();
    const std::string line(1000, 'x');
    size_t lines = 0;
    while (file.written().empty()) {
        sink.writeLine({line}, false);
        ++lines;
        // Each line takes 1001 bytes with its line break. The line that crosses kBufferLimit can
        // overshoot it by at most that much, so a larger total means the sink did not write out in
        // time. The assertion also ends a loop that would otherwise run forever.
        ASSERT_LE(lines * (line.size() + 1), GNLogSink::kBufferLimit + line.size() + 1);
    }
    EXPECT_EQ(file.written().size(), lines * (line.size() + 1));

    // From here on the sink holds nothing back, even for a line that is not urgent.
    sink.writeThrough();
    sink.writeLine({"after the end"}, false);
    EXPECT_EQ(sink.pendingBytes(), 0u);
    EXPECT_EQ(file.written().substr(lines * (line.size() + 1)), "after the end\n");
}

TEST(GNLogSinkTest, SharedSinkWritesErrorsAtOnceAndTheRestAtTheFramesEnd) {
    kmtest::FrameStepper frames;
    kmtest::LogCapture capture;
    GNLog("plain line");
    gnLogWarning("a warning");
    // Neither the plain line nor the warning is urgent, so both still wait here; the error then
    // empties the buffer.
    EXPECT_GT(GNLogSink::shared().pendingBytes(), 0u);
    gnLogError("an error");
    EXPECT_EQ(GNLogSink::shared().pendingBytes(), 0u);
    GNLog("in the frame");
    frames.step();
    EXPECT_EQ(GNLogSink::shared().pendingBytes(), 0u);
    EXPECT_EQ(capture.take(),
              "Gannet: plain line\nGannet: Warning: a warning\nGannet: Error: an error\nGannet: in the frame\n");
}

TEST(GNLogSinkTest, AForkedChildDoesNotRepeatTheParentsLines) {
    kmtest::LogCapture capture;
    // This line may still be in memory at the fork, and the child then gets its own copy of it.
    // Writing out that copy as well would make the line appear twice.
    GNLog("logged before the fork");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the child's sink holds reaches the shared output; _exit keeps the test runner's own exit
        // handlers out of the child.
        GNLog("the child's line");
        // The flush has to be explicit, because _exit runs no exit handlers that could do it.
        gnFlushLog();
        _exit(0);
    }
    int status = 0;
    // Waiting first makes sure the child's line has been written before the output is taken.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string output = capture.take();
    EXPECT_EQ(occurrences(output, "Gannet: logged before the fork\n"), 1u) << output;
    EXPECT_EQ(occurrences(output, "Gannet: the child's line\n"), 1u) << output;
    EXPECT_LT(output.find("before the fork"), output.find("child's line")) << output;
}

// Lines gathered when the program ends are not lost, however it ends. Standard output goes to standard
// error in the dying process, where the death test reads it.
TEST(GNLogSinkDeathTest, GatheredLinesReachTheOutputWhenTheProgramExitsOrAborts) {
    // The threadsafe style runs the test program afresh for each death test instead of carrying on
    // from a forked copy of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> end;
        std::function<bool(int)> status;
        const char* output;
    };
    const Case cases[] = {
        {"exit", [] { std::exit(3); }, testing::ExitedWithCode(3), "Gannet: gathered\n"},
        {"a failed check that aborts",
         [] {
             // With this variable set, a failed check aborts the process instead of only logging
             // its message.
             kmtest::ScopedEnvironment abort("GANNET_ABORT_ON_ASSERT", "1");
             GNAssert(false, "stop here");
         },
         testing::KilledBySignal(SIGABRT), "Gannet: gathered\nGannet: Error: Assert failed: stop here\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                GNLog("gathered");
                c.end();
            },
            c.status, c.output)
            << c.what;
    }
}
