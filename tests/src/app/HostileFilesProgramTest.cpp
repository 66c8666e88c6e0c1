// Whole runs of the game against files and options a hostile user prepared: the run ends as it should,
// with one line that names the file and says why.
#include "support/BinaryPropertyList.h"
#include "support/KitCopy.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using kmtest::kitWithout;
using kmtest::ProgramRun;
using kmtest::runProgram;
using kmtest::scratchFolder;

namespace {

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

TEST(HostileFilesProgramTest, SettingsThatHoldOneLongTextInManyPlacesAreReadWithoutCopyingIt) {
    const fs::path folder = scratchFolder("shared-settings");
    const fs::path data = folder / "data";
    fs::create_directories(data);
    // 131 KB: one 64 KiB string held in 65,536 places, 4 GiB when copied for each.
    const kmtest::BinaryPropertyList list(1, 4);
    std::ofstream(data / "UserDefaults.plist", std::ios::binary)
        << list.file({list.array(std::vector<size_t>(65536, 1)),
                      kmtest::BinaryPropertyList::ascii(std::string(65536, 'x'))});
    // Far below what copies would take, far above what the game needs.
    const ProgramRun run = runProgram("--headless --frames 3 --data-dir " + quoted(data),
                                      "env ASAN_OPTIONS=detect_leaks=1:hard_rss_limit_mb=1024");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("UserDefaults.plist: not a dictionary; kept as "), std::string::npos)
        << run.output;
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, SpecialFilesInPlaceOfTheGamesFilesAreNamedAndPassedOver) {
    const fs::path folder = scratchFolder("special-files");
    const fs::path data = folder / "data";
    fs::create_directories(data);
    const fs::path resources = kitWithout(folder, {"l10n/en.strings", "data/level.dat"});
    // Nothing ever writes into these: opened the usual way, each would block the game for ever.
    for (const fs::path& fifo : {resources / "l10n/en.strings", resources / "data/level.dat",
                                 data / "UserDefaults.plist", data / "framework.plist"}) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }
    const ProgramRun run =
        runProgram("--headless --frames 12 --resources " + quoted(resources) + " --data-dir " + quoted(data));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line :
         {"l10n: cannot read " + (resources / "l10n/en.strings").string() + ": a FIFO, not a regular file",
          "Level data: cannot read data/level.dat: " + (resources / "data/level.dat").string() +
              ": a FIFO, not a regular file"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_EQ(fs::symlink_status(data / "UserDefaults.plist").type(), fs::file_type::fifo);
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, ABattleThatCannotBeBuiltEndsAHeadlessRunWithOneLineAndStatusTwo) {
    const fs::path folder = scratchFolder("battle-errors");
    const fs::path resources = kitWithout(folder, {"data/level.dat"});
    const std::string level = bytesOf(fs::path(KM_RESOURCE_KIT_DIR) / "data/level.dat");
    std::ofstream(resources / "data/level.dat", std::ios::binary) << level.substr(0, 200);
    const fs::path errors = folder / "errors.txt";
    struct Case {
        const char* name;
        std::string arguments;
        // On standard output (the log), and the whole of standard error.
        std::vector<std::string> logLines;
        std::string error;
    };
    const Case cases[] = {
        {"unknown level",
         "--battle 999",
         {},
         "kestrelmoor: no level has the id 999 (data/level.dat); the battle cannot be built\n"},
        {"damaged level file",
         "--battle 101 --resources " + quoted(resources),
         {"Error: Level data: data/level.dat is damaged: it ends in the middle of a record"},
         "kestrelmoor: no level has the id 101 (data/level.dat); the battle cannot be built\n"},
    };
    for (const Case& c : cases) {
        // Standard error on its own, into a file: the run's output is standard output alone.
        const ProgramRun run = runProgram("--headless --frames 200 --fixed-dt 0.25 --data-dir " +
                                              quoted(folder / "data") + " " + c.arguments,
                                          "sh -c 'exec \"$0\" \"$@\" 2>\"" + errors.string() + "\"'");
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
        for (const std::string& line : c.logLines) {
            EXPECT_NE(run.output.find(line), std::string::npos) << c.name << ": " << line << "\n"
                                                                << run.output;
        }
        EXPECT_EQ(bytesOf(errors), c.error) << c.name;
        EXPECT_EQ(run.output.find("no level has the id"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("Assert failed"), std::string::npos) << c.name << "\n" << run.output;
    }
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, TheScreenshotsFormatFollowsItsExtensionInAnyCaseAndOthersAreRefusedFirst) {
    const fs::path folder = scratchFolder("screenshot-formats");
    struct Case {
        const char* name;
        std::string magic;
    };
    const Case cases[] = {
        {"shot.PNG", "\x89PNG"}, {"shot.JpEg", "\xff\xd8\xff"}, {"shot.jpg", "\xff\xd8\xff"}, {"shot", ""},
        {"shot.gif", ""},        {"shot.png.bmp", ""},
    };
    for (const Case& c : cases) {
        const fs::path picture = folder / c.name;
        const ProgramRun run = runProgram("--headless --frames 2 --data-dir " + quoted(folder / "data") +
                                          " --screenshot " + quoted(picture));
        if (c.magic.empty()) {
            EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
            EXPECT_EQ(run.output, "kestrelmoor: --screenshot \"" + picture.string() +
                                      "\": the name must end in .png, .jpg or .jpeg\n")
                << c.name;
            EXPECT_FALSE(fs::exists(picture)) << c.name;
        } else {
            EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            EXPECT_EQ(bytesOf(picture).substr(0, c.magic.size()), c.magic) << c.name;
        }
    }
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, ReplayedInputComesThroughAPipeAsWellAsFromAFile) {
    const fs::path folder = scratchFolder("input-pipe");
    const ProgramRun run =
        runProgram("--headless --frames 3 --data-dir " + quoted(folder / "data") + " --input /dev/stdin",
                   "printf '# from a pipe\\n1 key back\\n' |");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, ADefaultDataFolderThatCannotServeEndsTheRunAsADataDirWould) {
    const fs::path folder = scratchFolder("default-data");
    std::ofstream(folder / "file") << "kept";
    // The default folder would lie below a file.
    const ProgramRun run =
        runProgram("--headless --frames 1", "env XDG_DATA_HOME=" + quoted(folder / "file"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, "kestrelmoor: data folder \"" + (folder / "file/kestrelmoor/").string() +
                              "\": cannot be created: Not a directory\n");
    EXPECT_EQ(bytesOf(folder / "file"), "kept");
    fs::remove_all(folder);
}

TEST(HostileFilesProgramTest, TextFromFilesAndTheCommandLineReachesTheLogEscaped) {
    // The data folder's name sets the terminal's title and turns the rest of a line round.
    const fs::path folder = scratchFolder("escapes") / "data\x1b]0;owned\x07\xe2\x80\xae";
    fs::create_directories(folder);
    std::ofstream(folder / "UserDefaults.plist") << "<plist><dict><key>a</key><integer>1";
    const ProgramRun run = runProgram("--headless --frames 2 --data-dir " + quoted(folder));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("data\\x1b]0;owned\\x07\\u202e/UserDefaults.plist"), std::string::npos)
        << run.output;
    for (const std::string& raw : {std::string("\x1b"), std::string("\x07"), std::string("\xe2\x80\xae")}) {
        EXPECT_EQ(run.output.find(raw), std::string::npos) << run.output;
    }
    fs::remove_all(folder.parent_path());
}

TEST(HostileFilesProgramTest, TheSoundDeviceIsClosedAtTheEndOfARun) {
    const fs::path folder = scratchFolder("sound-device");
    const ProgramRun run = runProgram("--headless --frames 12 --data-dir " + quoted(folder / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("time LOADING_SOUNDS"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("not closed"), std::string::npos) << run.output;
    fs::remove_all(folder);
}
