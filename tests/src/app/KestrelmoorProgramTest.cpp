#include "src/app/AppDelegate.h"
#include "gannet/support/GNImageCodecs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How much more a long headless battle may take than a short one: allocator and driver caches settling.
// Frames that never reach the driver leave far more behind.
constexpr long kMemoryMarginKilobytes = 24 * 1024;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
    // The largest resident set the run reached, in kilobytes.
    long peakKilobytes = 0;
};

// Decodes a saved screenshot; the caller frees its pixels.
bool readPicture(const fs::path& path, gannet::GNDecodedPixels* decoded) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    return gannet::gnDecodeImageBytes(bytes.data(), bytes.size(), *decoded);
}

// Runs the built program through the shell with both output streams caught.
ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" KM_KESTRELMOOR_PATH "' " + arguments + " 2>&1";
    ProgramRun run;
    int output[2];
    if (pipe(output) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::array<char, 4096> buffer;
    ssize_t got = 0;
    while ((got = read(output[0], buffer.data(), buffer.size())) != 0) {
        if (got > 0) {
            run.output.append(buffer.data(), static_cast<size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return run;
        }
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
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

    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(readPicture(picture, &decoded));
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

TEST(KestrelmoorProgramTest, TheLaunchReachesTheSplashSceneWhichLoadsTheStartUpData) {
    const fs::path folder = scratchFolder("splash");
    const ProgramRun run = runProgram("--headless --frames 12 --data-dir '" + (folder / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t position = 0;
    for (const char* step : {"time LOADING_TEXT", "time LOADING_SOUNDS", "time LOADING_DATA"}) {
        position = run.output.find(step, position);
        EXPECT_NE(position, std::string::npos) << step << "\n" << run.output;
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheBattleOptionOpensTheSampleLevelsBattleThroughItsLoadingScene) {
    const fs::path folder = scratchFolder("battle");
    const fs::path picture = folder / "battle.png";
    const fs::path input = folder / "play.txt";
    // The loading scene is done well before frame 60; the back key then presses its play button.
    std::ofstream(input) << "60 key back\n";
    const ProgramRun run = runProgram("--headless --battle 101 --frames 80 --fixed-dt 0.25 --input '" +
                                      input.string() + "' --data-dir '" + (folder / "data").string() +
                                      "' --screenshot '" + picture.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(readPicture(picture, &decoded));
    // The map fills the screen: grass and sea tiles, no sky of the loading screen's backdrop.
    size_t grass = 0;
    size_t sea = 0;
    size_t bright = 0;
    const size_t count = static_cast<size_t>(decoded.width) * decoded.height;
    for (size_t i = 0; i < count; ++i) {
        const int red = decoded.pixels[i * 4];
        const int green = decoded.pixels[i * 4 + 1];
        const int blue = decoded.pixels[i * 4 + 2];
        grass += green > red + 10 && green > blue;
        sea += blue > red + 30 && blue >= green;
        bright += red > 150 && green > 150 && blue > 150;
    }
    delete[] decoded.pixels;
    EXPECT_GT(grass, count / 10);
    EXPECT_GT(sea, count / 5);
    EXPECT_LT(bright, count / 20);
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AHeadlessBattleUsesNoMoreMemoryAfterManyFramesThanAfterAFew) {
    // Every frame must reach the GL driver: frames left waiting in it hold memory, over 100 KB a frame at
    // this size. The rasteriser must run on threads of its own for frames to wait; freed memory is handed
    // back at once (no quarantine of the address sanitizer) and the leak check, which cannot stop those
    // threads reliably, is left to the other runs.
    const fs::path folder = scratchFolder("memory");
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << "60 key back\n";
    const std::string environment =
        "env LP_NUM_THREADS=2 "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:quarantine_size_mb=0\"";
    long peaks[2] = {0, 0};
    const int frames[2] = {300, 1200};
    for (int i = 0; i < 2; ++i) {
        const ProgramRun run =
            runProgram("--headless --size 240x160 --battle 101 --frames " + std::to_string(frames[i]) +
                           " --fixed-dt 0.25 --input '" + input.string() + "' --data-dir '" +
                           (folder / "data").string() + "'",
                       environment);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_GT(run.peakKilobytes, 0);
        peaks[i] = run.peakKilobytes;
    }
    EXPECT_LT(peaks[1], peaks[0] + kMemoryMarginKilobytes)
        << peaks[0] << " KB after " << frames[0] << " frames";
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
                               "--resources", "--data-dir", "--input", "--notification", "--battle"}) {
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

TEST(KestrelmoorProgramTest, ScreenshotsReplaceOnlyRegularFilesAndGoThroughLinks) {
    const fs::path folder = scratchFolder("special");
    const std::string data = " --data-dir '" + (folder / "data").string() + "'";
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("real.png", folder / "link.png");
    std::ofstream(folder / "real.png") << "old";

    // Nothing reads from the FIFO: the write is refused rather than left waiting for ever.
    const ProgramRun toFifo =
        runProgram("--headless --frames 1" + data + " --screenshot '" + (folder / "pipe").string() + "'");
    EXPECT_EQ(toFifo.exitCode, 1) << toFifo.output;
    EXPECT_NE(toFifo.output.find("nothing reads from the FIFO"), std::string::npos) << toFifo.output;
    EXPECT_EQ(fs::symlink_status(folder / "pipe").type(), fs::file_type::fifo);

    const ProgramRun throughLink =
        runProgram("--headless --frames 1" + data + " --screenshot '" + (folder / "link.png").string() + "'");
    EXPECT_EQ(throughLink.exitCode, 0) << throughLink.output;
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    std::ifstream file(folder / "real.png", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(gannet::gnDecodeImageBytes(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded.width, 480u);
    delete[] decoded.pixels;

    const ProgramRun tooLarge = runProgram("--headless --frames 1 --size 5000x4000" + data +
                                           " --screenshot '" + (folder / "large.png").string() + "'");
    EXPECT_EQ(tooLarge.exitCode, 2) << tooLarge.output;
    EXPECT_NE(tooLarge.output.find("--screenshot"), std::string::npos) << tooLarge.output;
    EXPECT_NE(tooLarge.output.find("larger than the largest screenshot"), std::string::npos)
        << tooLarge.output;
    EXPECT_FALSE(fs::exists(folder / "large.png"));
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, FoldersThatCannotServeEndTheRunWithOneLineAndNothingWritten) {
    const fs::path folder = scratchFolder("folders");
    const fs::path home = folder / "home";
    fs::create_directories(home);
    std::ofstream(folder / "file") << "kept";
    const std::string environment = "env HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() + "'";
    struct Case {
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {"--data-dir '" + (folder / "file").string() + "'",
         "kestrelmoor: --data-dir \"" + (folder / "file").string() + "\": not a folder\n"},
        {"--data-dir '" + (folder / "file/data").string() + "'",
         "kestrelmoor: --data-dir \"" + (folder / "file/data").string() +
             "\": cannot be created: Not a directory\n"},
        {"--resources '" + (folder / "missing").string() + "' --data-dir '" + (folder / "data").string() +
             "'",
         "kestrelmoor: --resources \"" + (folder / "missing").string() + "\": no such folder\n"},
        {"--resources '" + (folder / "file").string() + "'",
         "kestrelmoor: --resources \"" + (folder / "file").string() + "\": not a folder\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram("--headless --frames 1 " + c.arguments, environment);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.output, c.line) << c.arguments;
    }
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_FALSE(fs::exists(folder / "data"));
    std::ifstream file(folder / "file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "kept");
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, StartingSweepsLeftoverWritesAndKeepsDamagedSettings) {
    const fs::path folder = scratchFolder("leftovers");
    const fs::path data = folder / "data";
    fs::create_directories(data);
    std::ofstream(data / "UserDefaults.plist") << "<?xml version=\"1.0\"?><plist><dict><key>a</key><int";
    for (const char* name : {"save.dat.gnwrite-0123456789ab", "save.dat.tmp-Ab12Cd", "notes.txt"}) {
        std::ofstream(data / name) << "partial";
        fs::last_write_time(data / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    const ProgramRun run = runProgram("--headless --frames 1 --data-dir '" + data.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(data / "save.dat.gnwrite-0123456789ab"));
    EXPECT_TRUE(fs::exists(data / "save.dat.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(data / "notes.txt"));

    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("UserDefaults.plist.damaged-", 0) == 0) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(run.output.find("kept as " + copies[0].string()), std::string::npos) << run.output;
    // The game went on with the defaults and wrote them.
    EXPECT_TRUE(fs::exists(data / "UserDefaults.plist"));
    fs::remove_all(folder);
}
