#include "src/app/AppDelegate.h"
#include "gannet/support/GNImageCodecs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs the built program through the shell with both output streams caught.
ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" KM_KESTRELMOOR_PATH "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

fs::path scratchFolder(const std::string& name) {
    fs::path folder =
        fs::temp_directory_path() / ("kestrelmoor-test-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(KestrelmoorProgramTest, HeadlessRunSavesALastFrameOfTheClearColour) {
    const fs::path folder = scratchFolder("screenshot");
    const fs::path picture = folder / "out.png";
    const ProgramRun run = runProgram("--headless --frames 3 --data-dir '" + (folder / "data").string() +
                                      "' --screenshot '" + picture.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::ifstream file(picture, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(gannet::gnDecodeImageBytes(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded.width, 480u);
    EXPECT_EQ(decoded.height, 320u);
    size_t wrongPixels = 0;
    for (size_t i = 0; i < static_cast<size_t>(decoded.width) * decoded.height; ++i) {
        const unsigned char* pixel = decoded.pixels + i * 4;
        wrongPixels += pixel[0] != kestrelmoor::AppDelegate::kClearRed ||
                       pixel[1] != kestrelmoor::AppDelegate::kClearGreen ||
                       pixel[2] != kestrelmoor::AppDelegate::kClearBlue;
    }
    EXPECT_EQ(wrongPixels, 0u);
    delete[] decoded.pixels;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, WithoutAnyDisplayItSaysSoAndRunsHeadless) {
    const fs::path folder = scratchFolder("nodisplay");
    const ProgramRun run =
        runProgram("--frames 1 --fixed-dt 0.5 --data-dir '" + (folder / "data").string() + "'",
                   "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, HelpListsTheOptionsAndBadInputFailsWithAReason) {
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--fixed-dt", "--screenshot", "--size",
                               "--resources", "--data-dir", "--input", "--notification"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }

    const ProgramRun unknown = runProgram("--bogus");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown option --bogus"), std::string::npos) << unknown.output;

    const ProgramRun badNotification = runProgram("--notification daily");
    EXPECT_EQ(badNotification.exitCode, 2);
    EXPECT_NE(badNotification.output.find("KEY=VALUE"), std::string::npos) << badNotification.output;

    const fs::path folder = scratchFolder("input");
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << "0 down 1 10 10\n5 jump 1 2 3\n";
    const ProgramRun badInput = runProgram("--headless --frames 1 --input '" + input.string() + "'");
    EXPECT_EQ(badInput.exitCode, 2);
    EXPECT_NE(badInput.output.find("line 2"), std::string::npos) << badInput.output;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AFixedStepReplayGivesTheSameLastFrameEveryTime) {
    const fs::path folder = scratchFolder("replay");
    const fs::path input = folder / "play.txt";
    std::ofstream(input)
        << "# a tap and the back key\n1 down 1 100 80\n2 move 1 120 90\n3 up 1 120 90\n4 key back\n";
    std::vector<std::vector<char>> pictures;
    for (const char* name : {"first.png", "second.png"}) {
        const fs::path picture = folder / name;
        const ProgramRun run =
            runProgram("--headless --frames 6 --fixed-dt 0.25 --input '" + input.string() + "' --data-dir '" +
                       (folder / "data").string() + "' --screenshot '" + picture.string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream file(picture, std::ios::binary);
        pictures.emplace_back((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(pictures.back().empty()) << name;
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    fs::remove_all(folder);
}
