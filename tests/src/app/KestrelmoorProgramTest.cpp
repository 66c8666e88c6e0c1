#include "gannet/support/GNImageCodecs.h"
#include "src/app/AppDelegate.h"
#include "support/ProgramRun.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using kmtest::ProgramRun;
using kmtest::readPicture;
using kmtest::runProgram;
using kmtest::scratchFolder;

namespace {

// How much more a long headless battle may take than a short one: allocator and driver caches settling.
// Frames that never reach the driver leave far more behind.
constexpr long kMemoryMarginKilobytes = 24 * 1024;

// The splash scene's service step comes before the menu: the road's frames and plays count from it.
constexpr int kSplashServiceFrames = 1;

// The battle's opening cutscene, which holds the player's input, is over by this frame.
constexpr int kAfterOpeningFrame = 110;
// Plays on 0.25 s frames that begin the battle at frame 60 act from frame 70 on once the opening is over.
constexpr int kOpeningFrames = kAfterOpeningFrame - 70;

// The play with every event after the frame moved on by the frames: the battle's opening comes first.
std::string movedOn(const std::string& play, int afterFrame, int frames) {
    std::istringstream lines(play);
    std::string moved;
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const int frame = std::stoi(line.substr(0, space));
        moved += std::to_string(frame > afterFrame ? frame + frames : frame) + line.substr(space) + "\n";
    }
    return moved;
}

// Runs that check only their last frame draw only the frames that settle it: most of a run's time is
// drawing in software.
const char* const kDrawShotsOnly = "--draw-shots-only ";

enum class DrawnFrames { ShotsOnly, Every };

// A battle of the level (the sample level by default), headless, with the given play as its --input and
// its last frame saved.
ProgramRun runBattle(const fs::path& folder, const std::string& play, const fs::path& picture,
                     int frames = kAfterOpeningFrame + 10, const std::string& options = "", int level = 101,
                     DrawnFrames drawn = DrawnFrames::ShotsOnly) {
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << play;
    return runProgram(options + (drawn == DrawnFrames::ShotsOnly ? kDrawShotsOnly : "") +
                      "--headless --battle " + std::to_string(level) + " --frames " + std::to_string(frames) +
                      " --fixed-dt 0.25 --input '" + input.string() + "' --data-dir '" +
                      (folder / "data").string() + "' --screenshot '" + picture.string() + "'");
}

} // namespace

TEST(KestrelmoorProgramTest, HeadlessRunSavesTheSplashsLogoCentredOnWhite) {
    const fs::path folder = scratchFolder("screenshot");
    const fs::path picture = folder / "out.png";
    const ProgramRun run = runProgram("--headless --frames 6 --data-dir '" + (folder / "data").string() +
                                      "' --screenshot '" + picture.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(readPicture(picture, &decoded));
    ASSERT_EQ(decoded.width, 480u);
    ASSERT_EQ(decoded.height, 320u);
    // The logo is what is not white, away from the loading text at the bottom.
    int left = 480, right = -1, top = 320, bottom = -1;
    size_t white = 0;
    for (int y = 0; y < 260; ++y) {
        for (int x = 0; x < 480; ++x) {
            const unsigned char* pixel = decoded.pixels + (static_cast<size_t>(y) * 480 + x) * 4;
            if (pixel[0] > 250 && pixel[1] > 250 && pixel[2] > 250) {
                ++white;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    delete[] decoded.pixels;
    EXPECT_GT(white, 480u * 260u / 2) << "a white screen";
    ASSERT_GE(right, 0) << "no logo";
    EXPECT_NEAR((left + right) / 2.0, 240.0, 3.0);
    EXPECT_NEAR((top + bottom) / 2.0, 160.0, 3.0);
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheLaunchReachesTheSplashSceneWhichLoadsTheStartUpData) {
    const fs::path folder = scratchFolder("splash");
    const ProgramRun run = runProgram("--headless --frames 12 --data-dir '" + (folder / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t position = 0;
    for (const char* step : {"time LOADING_TEXT", "time LOADING_BACKENDS", "time LOADING_SOUNDS",
                             "time LOADING_IMAGES", "time LOADING_DATA"}) {
        position = run.output.find(step, position);
        EXPECT_NE(position, std::string::npos) << step << "\n" << run.output;
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheBattleOptionOpensTheSampleLevelsBattleThroughItsLoadingScene) {
    const fs::path folder = scratchFolder("battle");
    const fs::path picture = folder / "battle.png";
    // The loading scene is done well before frame 60; the back key then presses its play button.
    const ProgramRun run = runBattle(folder, "60 key back\n", picture);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The level's mission script runs without a failure.
    for (const char* failure : {"[LUA ERROR]", "Error executing function", "Lua Error on resuming thread"}) {
        EXPECT_EQ(run.output.find(failure), std::string::npos) << failure << "\n" << run.output;
    }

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

TEST(KestrelmoorProgramTest, TheBattlesLoadingScreenShowsTheStillMenuBackgroundBehindThePlayButton) {
    const fs::path folder = scratchFolder("loading-screen");
    const fs::path picture = folder / "loading.png";
    // Frame 40: the loading is done and the play button waits; the back key would press it at 60.
    const ProgramRun run = runBattle(folder, "60 key back\n", picture, 40 + kSplashServiceFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(readPicture(picture, &decoded));
    std::vector<uint8_t> pixels(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    delete[] decoded.pixels;
    ASSERT_EQ(decoded.height, 320u);
    // The loading hint's plate and text are left out: fonts differ between machines.
    const size_t rowBytes = static_cast<size_t>(decoded.width) * 4;
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(236 * rowBytes),
              pixels.begin() + static_cast<std::ptrdiff_t>(300 * rowBytes), 0);
    EXPECT_TRUE(kmtest::matchesReference("battle_loading_screen", pixels, static_cast<int>(decoded.width),
                                         static_cast<int>(decoded.height), 2));
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AMouseDragInTheBattleMovesTheMap) {
    const fs::path folder = scratchFolder("drag");
    // The same battle run twice, the second with a drag across the map once the battle's opening is over.
    const std::string start = "60 key back\n";
    const auto at = [](int frame, const std::string& event) { return std::to_string(kAfterOpeningFrame + frame) + event; };
    const std::string drag = at(0, " down 0 240 160\n") + at(1, " move 0 250 165\n") + at(2, " move 0 290 180\n") +
                             at(3, " move 0 330 195\n") + at(4, " up 0 330 195\n");
    std::vector<std::vector<unsigned char>> pictures;
    for (const std::string& play : {start, start + drag}) {
        const fs::path picture = folder / "battle.png";
        const ProgramRun run = runBattle(folder, play, picture, kAfterOpeningFrame + 10);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        gannet::GNDecodedPixels decoded;
        ASSERT_TRUE(readPicture(picture, &decoded));
        pictures.emplace_back(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
        delete[] decoded.pixels;
        fs::remove_all(folder / "data");
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    size_t changed = 0;
    for (size_t i = 0; i < pictures[0].size(); i += 4) {
        changed += std::abs(pictures[0][i] - pictures[1][i]) + std::abs(pictures[0][i + 2] - pictures[1][i + 2]) > 40;
    }
    EXPECT_GT(changed, pictures[0].size() / 4 / 10) << "the map moved under the drag";
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheEndTurnButtonBringsTheTurnScreen) {
    const fs::path folder = scratchFolder("end-turn");
    const std::string start = "60 key back\n";
    // The end-turn button rests at the right edge, 75 points below the top; pressed after the opening.
    const std::string endTurn = std::to_string(kAfterOpeningFrame) + " down 0 456 75\n" +
                                std::to_string(kAfterOpeningFrame + 1) + " up 0 456 75\n";
    const struct {
        const char* name;
        std::string play;
        bool turnScreen;
    } cases[] = {{"the battle", start, false}, {"the end-turn button pressed", start + endTurn, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path picture = folder / "battle.png";
        const ProgramRun run = runBattle(folder, test.play, picture, kAfterOpeningFrame + 10);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread"}) {
            EXPECT_EQ(run.output.find(failure), std::string::npos) << "the mission script failed: " << run.output;
        }
        gannet::GNDecodedPixels decoded;
        ASSERT_TRUE(readPicture(picture, &decoded));
        // The turn screen's sky fills the upper left, where the tilted map leaves black.
        size_t sky = 0;
        size_t area = 0;
        for (uint32_t y = 70; y < 150; ++y) {
            for (uint32_t x = 0; x < 90; ++x) {
                const uint8_t* pixel = decoded.pixels + (static_cast<size_t>(y) * decoded.width + x) * 4;
                sky += pixel[0] > 60 && pixel[2] > 140 && pixel[2] > pixel[0];
                ++area;
            }
        }
        delete[] decoded.pixels;
        EXPECT_EQ(sky > area * 9 / 10, test.turnScreen) << sky << " of " << area;
        fs::remove_all(folder / "data");
    }
    fs::remove_all(folder);
}

// How many pixels of the box of half-width 10 around the point (origin top left) pass the test.
template <typename Test>
size_t pixelsAround(const gannet::GNDecodedPixels& picture, int centreX, int centreY, Test&& test) {
    size_t count = 0;
    for (int y = centreY - 10; y <= centreY + 10; ++y) {
        for (int x = centreX - 10; x <= centreX + 10; ++x) {
            const unsigned char* pixel = picture.pixels + (static_cast<size_t>(y) * picture.width + x) * 4;
            count += test(pixel[0], pixel[1], pixel[2]) ? 1 : 0;
        }
    }
    return count;
}

TEST(KestrelmoorProgramTest, ClicksSelectTheTankShowItsPathAndWalkItThere) {
    const fs::path folder = scratchFolder("path");
    // Points of the battle's start view: the centre of the US tank's tile (2, 8), and of the tile two steps
    // down the coast from it, within its movement range; the path's one step lies between them.
    // The clicks come once the battle's opening is over.
    const auto tap = [](int frame, const char* point) {
        return std::to_string(kAfterOpeningFrame + frame) + " down 0 " + point + "\n" +
               std::to_string(kAfterOpeningFrame + frame + 1) + " up 0 " + point + "\n";
    };
    const std::string select = "60 key back\n" + tap(0, "190 172");
    const std::string target = tap(6, "232 262");
    const std::string walk = tap(12, "232 262");
    const struct {
        const char* name;
        std::string play;
        int frames;
    } runs[] = {{"selected", select, kAfterOpeningFrame + 12},
                {"planned", select + target, kAfterOpeningFrame + 12},
                {"walked", select + target + walk, kAfterOpeningFrame + 30}};
    std::vector<gannet::GNDecodedPixels> pictures;
    for (const auto& run : runs) {
        const fs::path picture = folder / (std::string(run.name) + ".png");
        const ProgramRun ran = runBattle(folder, run.play, picture, run.frames);
        ASSERT_EQ(ran.exitCode, 0) << run.name << ran.output;
        gannet::GNDecodedPixels decoded;
        ASSERT_TRUE(readPicture(picture, &decoded)) << run.name;
        ASSERT_EQ(decoded.width, 480u);
        pictures.push_back(decoded);
        fs::remove_all(folder / "data");
    }
    // The goal marker's black flag, the step marker's pale dot, and the tank's blue.
    const auto dark = [](int r, int g, int b) { return r < 70 && g < 70 && b < 70; };
    const auto pale = [](int r, int g, int b) { return r > 195 && g > 210 && b > 180; };
    const auto tankBlue = [](int r, int g, int b) { return b > 150 && b > r + 80 && b > g + 40; };
    const gannet::GNDecodedPixels& selected = pictures[0];
    const gannet::GNDecodedPixels& planned = pictures[1];
    const gannet::GNDecodedPixels& walked = pictures[2];
    EXPECT_EQ(pixelsAround(selected, 232, 256, dark), 0u) << "no goal before the tile is chosen";
    EXPECT_EQ(pixelsAround(selected, 210, 216, pale), 0u) << "no step before the tile is chosen";
    EXPECT_GT(pixelsAround(planned, 232, 256, dark), 20u) << "the goal marker";
    EXPECT_GT(pixelsAround(planned, 210, 216, pale), 20u) << "the step marker";
    EXPECT_GT(pixelsAround(planned, 190, 172, tankBlue), 100u) << "the tank waits for the second click";
    // The view follows the walk: the tank stands on the goal tile, now at (240, 162) of the window.
    EXPECT_LT(pixelsAround(walked, 190, 172, tankBlue), 10u) << "the tank left";
    EXPECT_GT(pixelsAround(walked, 240, 162, tankBlue), 100u) << "the tank arrived";
    for (gannet::GNDecodedPixels& picture : pictures) {
        delete[] picture.pixels;
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AFighterOnAnotherUnitsTileOpensTheSelectionWheelThere) {
    const fs::path folder = scratchFolder("wheel");
    // Points of the start view: the US fighter (0, 5) flies to the artillery's tile (1, 7), two clicks on it;
    // the view follows the flight, leaving the tile at (160, 150) and the destroyer (5, 9) at (398, 112).
    // With the destroyer selected, whose range is the sea, a click on the shared tile asks for the wheel.
    const std::string flight = "60 key back\n70 down 0 85 272\n71 up 0 85 272\n76 down 0 155 210\n77 up 0 155 210\n"
                               "82 down 0 155 210\n83 up 0 155 210\n110 down 0 398 112\n111 up 0 398 112\n";
    const std::string wheel = "116 down 0 160 150\n117 up 0 160 150\n";
    std::vector<gannet::GNDecodedPixels> pictures;
    for (const std::string& play : {flight, flight + wheel}) {
        const fs::path picture = folder / "wheel.png";
        const ProgramRun ran = runBattle(folder, movedOn(play, 60, kOpeningFrames), picture, 124 + kOpeningFrames);
        ASSERT_EQ(ran.exitCode, 0) << ran.output;
        gannet::GNDecodedPixels decoded;
        ASSERT_TRUE(readPicture(picture, &decoded));
        ASSERT_EQ(decoded.width, 480u);
        pictures.push_back(decoded);
        fs::remove_all(folder / "data");
    }
    // Pixels of the box of half-width 10 around the point that the wheel changed by more than 60 in a channel.
    const auto changed = [&](int centreX, int centreY) {
        size_t count = 0;
        for (int y = centreY - 10; y <= centreY + 10; ++y) {
            for (int x = centreX - 10; x <= centreX + 10; ++x) {
                const size_t at = (static_cast<size_t>(y) * pictures[0].width + static_cast<size_t>(x)) * 4;
                int most = 0;
                for (size_t channel = 0; channel < 3; ++channel) {
                    most = std::max(most, std::abs(pictures[1].pixels[at + channel] - pictures[0].pixels[at + channel]));
                }
                count += most > 60 ? 1 : 0;
            }
        }
        return count;
    };
    // In the window's left half the wheel opens to the right: the air arm 25 right of the tile and 85 up,
    // the surface arm 70 right and 40 up.
    EXPECT_GT(changed(188, 75), 150u) << "the air arm";
    EXPECT_GT(changed(232, 119), 150u) << "the surface arm";
    EXPECT_LT(changed(420, 260), 10u) << "the sea away from the wheel";
    for (gannet::GNDecodedPixels& picture : pictures) {
        delete[] picture.pixels;
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AClickOnTheInfantryShowsItsActionBarWithFortifyBetweenTheWings) {
    const fs::path folder = scratchFolder("actionbar");
    // The centre of the US infantry's tile (1, 9), in the battle's start view.
    const struct {
        const char* name;
        std::string play;
    } runs[] = {{"unselected", "60 key back\n"}, {"selected", "60 key back\n70 down 0 167 128\n71 up 0 167 128\n"}};
    std::vector<gannet::GNDecodedPixels> pictures;
    for (const auto& run : runs) {
        const fs::path picture = folder / (std::string(run.name) + ".png");
        const ProgramRun ran = runBattle(folder, movedOn(run.play, 60, kOpeningFrames), picture, 82 + kOpeningFrames);
        ASSERT_EQ(ran.exitCode, 0) << run.name << ran.output;
        gannet::GNDecodedPixels decoded;
        ASSERT_TRUE(readPicture(picture, &decoded)) << run.name;
        ASSERT_EQ(decoded.width, 480u);
        pictures.push_back(decoded);
        fs::remove_all(folder / "data");
    }
    // The fortify icon's brown plate above the player panel in the middle, the wings' dark slate beside it.
    const auto plate = [](int r, int g, int b) { return r > 70 && r < 110 && g > 55 && g < 95 && b > 30 && b < 70; };
    const auto slate = [](int r, int g, int b) { return r < 60 && g < 70 && b < 80 && b > r; };
    EXPECT_EQ(pixelsAround(pictures[0], 240, 272, plate), 0u) << "no bar without a selection";
    EXPECT_GT(pixelsAround(pictures[1], 240, 272, plate), 30u) << "the fortify button";
    for (const int x : {200, 282}) {
        EXPECT_LT(pixelsAround(pictures[0], x, 276, slate), 20u) << "no wing at " << x << " without a selection";
        EXPECT_GT(pixelsAround(pictures[1], x, 276, slate), 100u) << "the wing at " << x;
    }
    for (gannet::GNDecodedPixels& picture : pictures) {
        delete[] picture.pixels;
    }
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

TEST(KestrelmoorProgramTest, AWindowRunPrintsNothingOfTheSoundLibrariesWhereThereIsNoSoundCard) {
    const fs::path folder = scratchFolder("window-sound");
    // A window on SDL's offscreen driver, with the sound drivers a desktop run would try.
    const ProgramRun run = runProgram("--frames 30 --fixed-dt 0.1 --data-dir '" + (folder / "data").string() + "'",
                                      "env -u SDL_AUDIODRIVER -u ALSOFT_DRIVERS DISPLAY=:kestrelmoor-test "
                                      "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, WithoutAnyDisplayARunWithoutAFrameCountIsRefusedInsteadOfRunningUnseen) {
    const fs::path folder = scratchFolder("nodisplay-endless");
    // A limit far below the two minutes of a run that would go on for ever.
    const ProgramRun run = runProgram("--data-dir '" + (folder / "data").string() + "'",
                                      "env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 5 60");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, "kestrelmoor: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with a "
                          "display, or with --headless and --frames N\n");
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AMatchFolderIsMadeForThisUserOnlyAndAFolderOthersMayWriteInIsRefused) {
    const fs::path folder = scratchFolder("match-dir");
    const std::string data = " --data-dir '" + (folder / "data").string() + "'";
    const ProgramRun run =
        runProgram("--headless --frames 6" + data + " --match-dir '" + (folder / "matches").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* inside : {"", "/matches", "/players"}) {
        const fs::path made = (folder / "matches").string() + inside;
        ASSERT_TRUE(fs::is_directory(made)) << made;
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    std::string playerId;
    std::ifstream(folder / "data" / "online-player-id") >> playerId;
    EXPECT_EQ(playerId.size(), 32u) << "the player's id is kept in the data folder";

    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all);
    std::ofstream(folder / "file") << "x";
    for (const fs::path& refused : {folder / "shared", folder / "file"}) {
        const ProgramRun bad = runProgram("--headless --frames 1" + data + " --match-dir '" + refused.string() + "'");
        EXPECT_EQ(bad.exitCode, 2) << bad.output;
        EXPECT_NE(bad.output.find("kestrelmoor: --match-dir: "), std::string::npos) << bad.output;
    }
    // Plain http only to this machine; the address never carries the password.
    for (const char* url : {"http://example.org/dav/", "https://user:secret@example.org/dav/"}) {
        const ProgramRun bad = runProgram(std::string("--headless --frames 1") + data + " --match-url '" + url + "'");
        EXPECT_EQ(bad.exitCode, 2) << bad.output;
        EXPECT_NE(bad.output.find("kestrelmoor: --match-url: "), std::string::npos) << bad.output;
        EXPECT_EQ(bad.output.find("secret"), std::string::npos) << bad.output;
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, HelpListsTheOptionsAndBadInputFailsWithAReason) {
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--fixed-dt", "--screenshot", "--size",
                               "--resources", "--data-dir", "--input", "--notification", "--battle",
                               "--match-dir", "--match-url"}) {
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

TEST(KestrelmoorProgramTest, ABattleDrawnOnlyForItsScreenshotEndsOnThePictureOfOneDrawnEveryFrame) {
    const fs::path folder = scratchFolder("shots-only");
    const auto tap = [](int frame, const char* point) {
        return std::to_string(kAfterOpeningFrame + frame) + " down 0 " + point + "\n" +
               std::to_string(kAfterOpeningFrame + frame + 1) + " up 0 " + point + "\n";
    };
    // The tank's walk of the path test moves the fog; the last frame of the walk's run comes while the
    // fog still fades.
    const std::string walk = "60 key back\n" + tap(0, "190 172") + tap(6, "232 262") + tap(12, "232 262");
    const struct {
        const char* name;
        int level;
        std::string play;
        int frames;
    } runs[] = {
        {"opening", 101, "60 key back\n", 80},
        {"walk", 101, walk, kAfterOpeningFrame + 16},
        {"walked", 101, walk, kAfterOpeningFrame + 30},
        {"second level", 102, "60 key back\n", kAfterOpeningFrame + 10},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::vector<char>> pictures;
        for (const DrawnFrames drawn : {DrawnFrames::Every, DrawnFrames::ShotsOnly}) {
            fs::remove_all(folder / "data");
            const fs::path picture = folder / "battle.png";
            const ProgramRun ran = runBattle(folder, run.play, picture, run.frames, "", run.level, drawn);
            ASSERT_EQ(ran.exitCode, 0) << ran.output;
            std::ifstream file(picture, std::ios::binary);
            pictures.emplace_back((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(pictures.back().empty());
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ";
    }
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
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    fs::create_symlink("real.png", folder / "link.png");
    std::ofstream(folder / "real.png") << "old";

    // Nothing reads from the FIFO: the write is refused rather than left waiting for ever.
    const ProgramRun toFifo =
        runProgram("--headless --frames 1" + data + " --screenshot '" + (folder / "pipe.png").string() + "'");
    EXPECT_EQ(toFifo.exitCode, 1) << toFifo.output;
    EXPECT_NE(toFifo.output.find("nothing reads from the FIFO"), std::string::npos) << toFifo.output;
    EXPECT_EQ(fs::symlink_status(folder / "pipe.png").type(), fs::file_type::fifo);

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

namespace {

// From the splash through the main menu's analytics question (declined with the green button) and campaign button, the faction
// screen's first tile, the tutorial
// question (declined), the US campaign's plate and level 101's popup to its play button, on 0.1 s frames; the
// battle's loading screen then waits for the back key.
constexpr const char* kCampaignPlay = "60 down 0 162 214\n61 up 0 162 214\n"
                                      "70 down 0 240 211\n71 up 0 240 211\n"
                                      "105 down 0 100 200\n106 up 0 100 200\n"
                                      "120 down 0 380 160\n121 up 0 380 160\n"
                                      "150 down 0 184 268\n151 up 0 184 268\n"
                                      "160 down 0 317 271\n161 up 0 317 271\n"
                                      "245 key back\n";

// The campaign play on into level 101's battle: its menu button, the pause popup's menu button and the
// confirmation of the exit.
// The battle's opening lasts under 8 s: 80 frames.
constexpr int kCampaignOpeningFrames = 80;
const std::string kCampaignPlayAndLeave =
    std::string(kCampaignPlay) + movedOn("290 down 0 24 75\n291 up 0 24 75\n300 down 0 40 198\n301 up 0 40 198\n"
                                         "310 down 0 40 160\n311 up 0 40 160\n",
                                         245, kCampaignOpeningFrames);

struct Blank {
    int left;
    int top;
    int right;
    int bottom;
};

// The consent question's title and text, and the caption of the mode button below the popup.
const std::vector<Blank> kConsentBlanks = {{66, 80, 414, 193}, {190, 243, 350, 285}};

// The saved picture's pixels with the rectangles (from the top) cleared; none when it cannot be read.
std::vector<uint8_t> pixelsWithBlanks(const fs::path& picture, const std::vector<Blank>& blanks) {
    gannet::GNDecodedPixels decoded;
    if (!readPicture(picture, &decoded)) {
        ADD_FAILURE() << "no picture in " << picture;
        return {};
    }
    std::vector<uint8_t> pixels(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    const int width = static_cast<int>(decoded.width);
    delete[] decoded.pixels;
    for (const Blank& blank : blanks) {
        for (int y = blank.top; y < blank.bottom; ++y) {
            std::fill(pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.left) * 4,
                      pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.right) * 4, 0);
        }
    }
    return pixels;
}

// The last frame of the campaign play after the frames, with the rectangles (from the top) cleared.
std::vector<uint8_t> campaignFrame(const fs::path& folder, int frames, std::vector<Blank> blanks,
                                   const char* play = kCampaignPlay, const std::string& options = "",
                                   bool freshData = true) {
    const fs::path input = folder / "play.txt";
    const fs::path picture = folder / "frame.png";
    std::ofstream(input) << movedOn(play, -1, kSplashServiceFrames);
    frames += kSplashServiceFrames;
    if (freshData) {
        fs::remove_all(folder / "data");
    }
    const ProgramRun run = runProgram(options + kDrawShotsOnly + "--headless --frames " + std::to_string(frames) +
                                      " --fixed-dt 0.1 --input '" +
                                      input.string() + "' --data-dir '" + (folder / "data").string() +
                                      "' --screenshot '" + picture.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return pixelsWithBlanks(picture, blanks);
}

} // namespace

TEST(KestrelmoorProgramTest, TheBattlesPausePopupStandsOnItsPlateWithItsButtonsApart) {
    const fs::path folder = scratchFolder("pause-popup");
    const fs::path picture = folder / "battle.png";
    // The menu button sits at the left edge, 75 points below the top.
    const ProgramRun run = runBattle(folder, movedOn("60 key back\n70 down 0 24 75\n71 up 0 24 75\n", 60, kOpeningFrames),
                                     picture, 85 + kOpeningFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<uint8_t> pixels = pixelsWithBlanks(picture, {});
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("battle_pause_popup", pixels, 480, 320, 2));
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheSplashLeadsToTheFullMainMenuWhichAsksForConsentFirst) {
    const fs::path folder = scratchFolder("main-menu");
    // The mode buttons' captions and the question's texts are left out: fonts differ between machines.
    const std::vector<Blank> captions = {{190, 190, 350, 232}, {190, 243, 350, 285}};
    const struct {
        const char* name;
        int frames;
        std::vector<Blank> blanks;
    } pictures[] = {
        // The consent question over the menu, then the menu after the intro once it is declined with the
        // green button.
        {"main_menu_consent", 58, kConsentBlanks},
        {"main_menu", 75, captions},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> pixels =
            campaignFrame(folder, picture.frames, picture.blanks, "60 down 0 162 214\n61 up 0 162 214\n");
        ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, pixels, 480, 320, 2));
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheSecondStartRemembersTheDeclinedConsent) {
    const fs::path folder = scratchFolder("second-start");
    const std::vector<Blank> captions = {{190, 190, 350, 232}, {190, 243, 350, 285}};
    const std::vector<uint8_t> first = campaignFrame(folder, 75, captions, "60 down 0 162 214\n61 up 0 162 214\n");
    ASSERT_EQ(first.size(), 480u * 320u * 4u);
    std::ifstream file(folder / "data" / "user.sav", std::ios::binary);
    const std::vector<unsigned char> saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(saved.begin(), saved.begin() + 4), (std::vector<unsigned char>{0, 0, 0, 8}));
    // The start count follows the name, the gold and the experience.
    const size_t nameLength = (size_t{saved[4]} << 24) | (size_t{saved[5]} << 16) | (size_t{saved[6]} << 8) | saved[7];
    ASSERT_GE(saved.size(), 8 + nameLength + 12);
    EXPECT_EQ(saved[8 + nameLength + 11], 1) << "one start";

    const std::vector<uint8_t> second = campaignFrame(folder, 75, captions, "", "", false);
    ASSERT_EQ(second.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("main_menu", second, 480, 320, 2)) << "no consent question";
    fs::remove_all(folder);
}

namespace {

// The hits of the analytics file in the data folder, each line as written; none without the file.
std::vector<std::string> analyticsHits(const fs::path& data) {
    std::vector<std::string> lines;
    std::ifstream in(data / "analytics-hits.jsonl");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(KestrelmoorProgramTest, UsageStatisticsGoOnlyToTheDataFolderAndOnlyAfterConsent) {
    const fs::path folder = scratchFolder("analytics");
    const fs::path data = folder / "data";
    const struct {
        const char* what;
        const char* tap;
        std::vector<std::string> hits;
    } answers[] = {
        {"declined with the green button", "60 down 0 162 214\n61 up 0 162 214\n", {}},
        {"allowed with the plain button", "60 down 0 318 214\n61 up 0 318 214\n",
         {R"({"hit":"screenview","screen":"MainMenu"})"}},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.what);
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "service-accounts.cfg") << "google.application.identifier = UA-0000000-1\n";
        campaignFrame(folder, 75, {}, answer.tap, "", false);
        EXPECT_EQ(analyticsHits(data), answer.hits);
        EXPECT_EQ(fs::exists(data / "analytics-hits.jsonl"), !answer.hits.empty());
    }
    // The next start runs level 101 with the answer kept; the back key leaves its loading screen.
    const ProgramRun run = runBattle(folder, "60 key back\n", folder / "battle.png", 66);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> hits = analyticsHits(data);
    const std::vector<std::string> battle = {
        R"({"hit":"event","category":"MAPS","action":"MAPS_PLAYED","label":"MAP_101","value":0})",
        R"({"hit":"screenview","screen":"MAP_101"})",
    };
    for (const std::string& hit : battle) {
        EXPECT_NE(std::find(hits.begin(), hits.end(), hit), hits.end()) << hit;
    }
    for (const std::string& line : hits) {
        EXPECT_EQ(line.find("UA-0000000-1"), std::string::npos) << "the tracking id stays out of the hits";
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, TheCampaignGoesFromTheMainMenuThroughTheFactionScreenAndAPlateToTheBattle) {
    const fs::path folder = scratchFolder("campaign");
    // The texts are left out: fonts differ between machines. The rank's name heads every picture.
    const Blank rank{170, 0, 310, 45};
    const struct {
        const char* name;
        int frames;
        std::vector<Blank> blanks;
    } pictures[] = {
        {"level_selection_factions", 100, {rank, {150, 86, 330, 114}, {0, 260, 480, 292}}},
        {"level_selection_plate", 145, {rank, {90, 78, 390, 112}, {160, 118, 330, 192}}},
        {"level_selection_popup", 157, {rank, {90, 78, 390, 112}, {100, 142, 390, 200}}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> pixels = campaignFrame(folder, picture.frames, picture.blanks);
        ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, pixels, 480, 320, 2));
    }
    // The battle of level 101, its opening over: its map fills the screen.
    const std::vector<uint8_t> battle = campaignFrame(folder, 345, {});
    ASSERT_EQ(battle.size(), 480u * 320u * 4u);
    size_t grass = 0;
    size_t sea = 0;
    for (size_t i = 0; i < battle.size(); i += 4) {
        grass += battle[i + 1] > battle[i] + 10 && battle[i + 1] > battle[i + 2];
        sea += battle[i + 2] > battle[i] + 30 && battle[i + 2] >= battle[i + 1];
    }
    EXPECT_GT(grass, battle.size() / 4 / 10);
    EXPECT_GT(sea, battle.size() / 4 / 5);
    fs::remove_all(folder);
}

namespace {

// The sample battle given up in its pause popup: the back key starts the battle (60) and opens the popup
// (80); its surrender button heads the left column (90), and the confirmation's button is at its left (100).
constexpr const char* kSurrenderPlay = "60 key back\n80 key back\n90 down 0 42 126\n91 up 0 42 126\n"
                                       "100 down 0 48 158\n101 up 0 48 158\n";

// The last frame of the play after the frames, with the rectangles (from the top) cleared.
std::vector<uint8_t> surrenderFrame(const fs::path& folder, const std::string& play, int frames,
                                    const std::vector<Blank>& blanks) {
    const fs::path picture = folder / "end.png";
    fs::remove_all(folder / "data");
    const ProgramRun run = runBattle(folder, movedOn(play, 60, kOpeningFrames), picture, frames + kOpeningFrames);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    gannet::GNDecodedPixels decoded;
    if (!readPicture(picture, &decoded)) {
        ADD_FAILURE() << "no picture after " << frames << " frames";
        return {};
    }
    std::vector<uint8_t> pixels(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    const int width = static_cast<int>(decoded.width);
    delete[] decoded.pixels;
    for (const Blank& blank : blanks) {
        for (int y = blank.top; y < blank.bottom; ++y) {
            std::fill(pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.left) * 4,
                      pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.right) * 4, 0);
        }
    }
    return pixels;
}

} // namespace

TEST(KestrelmoorProgramTest, ASurrenderedBattleEndsInTheEndSceneWhoseMenuButtonLeadsBackToTheMenus) {
    const fs::path folder = scratchFolder("end-scene");
    // The kills plate's text is left out: fonts differ between machines.
    const Blank plateText{140, 236, 340, 268};
    const std::string skip = std::string(kSurrenderPlay) + "113 key back\n";
    const struct {
        const char* name;
        std::string play;
        int frames;
    } pictures[] = {
        {"end_scene_mid_count", kSurrenderPlay, 113},
        {"end_scene_after_skip", skip, 118},
    };
    std::vector<uint8_t> afterSkip;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        afterSkip = surrenderFrame(folder, picture.play, picture.frames, {plateText});
        ASSERT_EQ(afterSkip.size(), 480u * 320u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, afterSkip, 480, 320, 2));
    }
    // The menu button, slid in at the left edge, 55 points below the top: the panels open and the loading
    // scene towards the menus takes over.
    const std::vector<uint8_t> leaving =
        surrenderFrame(folder, skip + "120 down 0 14 75\n121 up 0 14 75\n", 130, {plateText});
    ASSERT_EQ(leaving.size(), afterSkip.size());
    // The rank insignia's box in the middle of the end scene is gone.
    size_t same = 0;
    size_t area = 0;
    for (int y = 40; y < 140; ++y) {
        for (int x = 180; x < 300; ++x) {
            const size_t at = (static_cast<size_t>(y) * 480 + x) * 4;
            same += std::abs(leaving[at] - afterSkip[at]) + std::abs(leaving[at + 2] - afterSkip[at + 2]) < 20;
            ++area;
        }
    }
    EXPECT_LT(same, area / 2) << same << " of " << area;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, WithoutOptionsTheWholeRoadLeadsFromTheSplashThroughTheCampaignsBattleToTheEndScene) {
    const fs::path folder = scratchFolder("whole-road");
    // The campaign play into level 101's battle, given up there: its menu button opens the pause popup,
    // whose surrender button heads the left column, with the confirmation's button at its left; the back
    // key skips the end scene's count.
    const std::string play = std::string(kCampaignPlay) + movedOn("290 down 0 24 75\n291 up 0 24 75\n"
                                                                  "300 down 0 42 126\n301 up 0 42 126\n"
                                                                  "310 down 0 48 158\n311 up 0 48 158\n"
                                                                  "345 key back\n",
                                                                  245, kCampaignOpeningFrames);
    // The kills plate's text is left out: fonts differ between machines.
    const std::vector<uint8_t> pixels =
        campaignFrame(folder, 358 + kCampaignOpeningFrames, {{140, 236, 340, 268}}, play.c_str());
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("end_scene_after_skip", pixels, 480, 320, 2));
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, LeavingTheBattleThroughItsPauseMenuBringsTheSinglePlayerSelectionBack) {
    const fs::path folder = scratchFolder("leave-battle");
    // The texts are left out: fonts differ between machines.
    const struct {
        const char* name;
        int frames;
        std::vector<Blank> blanks;
    } pictures[] = {
        // The menus' loading scene, then the US campaign's plate with its title, rank and level buttons.
        {"leave_battle_loading", 318 + kCampaignOpeningFrames, {}},
        {"leave_battle_plate", 400 + kCampaignOpeningFrames,
         {{170, 0, 310, 45}, {90, 78, 390, 112}, {160, 118, 330, 192}, {410, 250, 480, 320}}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> pixels =
            campaignFrame(folder, picture.frames, picture.blanks, kCampaignPlayAndLeave.c_str());
        ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, pixels, 480, 320, 2));
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, APadsStartOpensTheBattlesPausePopup) {
    const fs::path folder = scratchFolder("pad-pause");
    const fs::path picture = folder / "battle.png";
    // The pad comes before the battle starts; its START comes when the other test lifts its finger from the
    // menu button.
    const ProgramRun run = runBattle(
        folder, movedOn("50 pad attach\n60 key back\n71 pad down start\n72 pad up start\n", 60, kOpeningFrames),
        picture, 85 + kOpeningFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<uint8_t> pixels = pixelsWithBlanks(picture, {});
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("battle_pause_popup", pixels, 480, 320, 2));
    fs::remove_all(folder);
}

namespace {

// The pixels of the area that differ from the reference picture's by more than the tolerance in a channel;
// every pixel when the reference cannot be read.
size_t pixelsDifferingFromReference(const std::vector<uint8_t>& pixels, const char* reference, const Blank& area,
                                    int tolerance) {
    gannet::GNDecodedPixels decoded;
    const size_t all = static_cast<size_t>(area.right - area.left) * static_cast<size_t>(area.bottom - area.top);
    if (!readPicture(fs::path(KM_TEST_SOURCE_DIR) / "reference" / (std::string(reference) + ".png"), &decoded)) {
        return all;
    }
    const std::vector<uint8_t> expected(decoded.pixels,
                                        decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    const int width = static_cast<int>(decoded.width);
    delete[] decoded.pixels;
    if (expected.size() != pixels.size()) {
        return all;
    }
    size_t differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            for (size_t channel = 0; channel < 3; ++channel) {
                if (std::abs(pixels[at + channel] - expected[at + channel]) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

// The play with its touches at a surface the factor larger: touches are pixels of the surface.
std::string scaledPlay(const std::string& play, int factor) {
    std::istringstream lines(play);
    std::string scaled;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame;
        std::string kind;
        words >> frame >> kind;
        if (kind == "key") {
            scaled += line + "\n";
            continue;
        }
        int id = 0;
        int x = 0;
        int y = 0;
        words >> id >> x >> y;
        scaled += frame + " " + kind + " " + std::to_string(id) + " " + std::to_string(x * factor) + " " +
                  std::to_string(y * factor) + "\n";
    }
    return scaled;
}

std::vector<Blank> scaledBlanks(const std::vector<Blank>& blanks, int factor) {
    std::vector<Blank> scaled;
    for (const Blank& blank : blanks) {
        scaled.push_back({blank.left * factor, blank.top * factor, blank.right * factor, blank.bottom * factor});
    }
    return scaled;
}

} // namespace

TEST(KestrelmoorProgramTest, APadsBInTheLevelSelectionLeadsBackToTheMainMenu) {
    const fs::path folder = scratchFolder("pad-back");
    // Consent declined, the campaign chosen; in the faction screen the pad's B goes back.
    // The mode buttons' captions are left out: fonts differ between machines.
    const std::vector<uint8_t> pixels =
        campaignFrame(folder, 150, {{190, 190, 350, 232}, {190, 243, 350, 285}},
                      "60 down 0 162 214\n61 up 0 162 214\n70 down 0 240 211\n71 up 0 240 211\n"
                      "95 pad attach\n105 pad down b\n106 pad up b\n");
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("main_menu_after_pad_back", pixels, 480, 320, 2));
    // The menu's buttons stand where they stand in the menu reached by touch; the animated background
    // around them has moved on, so only their faces are compared, and only large differences count.
    const struct {
        const char* name;
        Blank area;
    } plates[] = {{"first social button", {20, 18, 44, 42}},   {"second social button", {20, 61, 44, 85}},
                  {"third social button", {20, 105, 44, 129}}, {"fourth social button", {20, 148, 44, 172}},
                  {"settings button", {456, 56, 476, 76}},     {"info button", {456, 96, 476, 116}}};
    for (const auto& plate : plates) {
        const size_t area = static_cast<size_t>(plate.area.right - plate.area.left) *
                            static_cast<size_t>(plate.area.bottom - plate.area.top);
        EXPECT_LT(pixelsDifferingFromReference(pixels, "main_menu", plate.area, 40), area / 10) << plate.name;
    }
    fs::remove_all(folder);
}

// 960 x 640 is the design size at content scale 2: the screens lay out as at 480 x 320 and draw the x2 kit.
// Texts are left out where fonts differ between machines.
constexpr int kDoubleFactor = 2;
const char* const kDoubleSize = "--size 960x640 ";

TEST(KestrelmoorProgramTest, AtTwiceTheDesignSizeTheMenusDrawTheHighResolutionKit) {
    const fs::path folder = scratchFolder("double-size-menus");
    const Blank rank{170, 0, 310, 45};
    const std::string campaign = scaledPlay(kCampaignPlay, kDoubleFactor);
    const struct {
        const char* name;
        int frames;
        std::vector<Blank> blanks;
    } menus[] = {
        {"main_menu_consent_960x640", 58, kConsentBlanks},
        {"main_menu_960x640", 75, {{190, 190, 350, 232}, {190, 243, 350, 285}}},
        {"level_selection_factions_960x640", 100, {rank, {150, 86, 330, 114}, {0, 260, 480, 292}}},
        {"level_selection_plate_960x640", 145, {rank, {90, 78, 390, 112}, {160, 118, 330, 192}}},
    };
    for (const auto& picture : menus) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> pixels = campaignFrame(folder, picture.frames, scaledBlanks(picture.blanks, kDoubleFactor),
                                                          campaign.c_str(), kDoubleSize);
        ASSERT_EQ(pixels.size(), 960u * 640u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, pixels, 960, 640, 2));
    }
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, AtTwiceTheDesignSizeTheBattleDrawsTheHighResolutionKit) {
    // The battle with the infantry's action bar open, the pause popup's settings page, and the end scene
    // of the battle given up.
    const fs::path folder = scratchFolder("double-size-battle");
    const struct {
        const char* name;
        std::string play;
        int frames;
        std::vector<Blank> blanks;
    } battles[] = {
        {"battle_action_bar_960x640", "60 key back\n70 down 0 167 128\n71 up 0 167 128\n", 82, {}},
        {"battle_pause_settings_960x640", "60 key back\n70 down 0 24 75\n71 up 0 24 75\n80 down 0 42 160\n81 up 0 42 160\n",
         95, {}},
        {"end_scene_960x640", std::string(kSurrenderPlay) + "113 key back\n", 118, {{140, 236, 340, 268}}},
    };
    for (const auto& picture : battles) {
        SCOPED_TRACE(picture.name);
        const fs::path shot = folder / "battle.png";
        fs::remove_all(folder / "data");
        const ProgramRun run = runBattle(folder, movedOn(scaledPlay(picture.play, kDoubleFactor), 60, kOpeningFrames), shot,
                                         picture.frames + kOpeningFrames, kDoubleSize);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> pixels = pixelsWithBlanks(shot, scaledBlanks(picture.blanks, kDoubleFactor));
        ASSERT_EQ(pixels.size(), 960u * 640u * 4u);
        EXPECT_TRUE(kmtest::matchesReference(picture.name, pixels, 960, 640, 2));
    }
    fs::remove_all(folder);
}

namespace {

// A screen wider than the design at fixed height: the layout is 320 points high and `width` points wide,
// drawn at `scale` pixels a point. Centred controls move right by half the extra width; those at the
// left edge stay, and so does the battle's map, which starts at the left.
struct WideScreen {
    const char* size;
    int width;
    double scale;

    int pixelX(int x, bool centred = true) const {
        return static_cast<int>((centred && x >= 30 ? x + (width - 480) / 2 : x) * scale);
    }
    int pixelY(int y) const { return static_cast<int>(y * scale); }
};

void PrintTo(const WideScreen& screen, std::ostream* out) { *out << screen.size; }

std::string placedPlay(const std::string& play, const WideScreen& screen, bool centred = true) {
    std::istringstream lines(play);
    std::string placed;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame;
        std::string kind;
        words >> frame >> kind;
        if (kind == "key") {
            placed += line + "\n";
            continue;
        }
        int id = 0;
        int x = 0;
        int y = 0;
        words >> id >> x >> y;
        placed += frame + " " + kind + " " + std::to_string(id) + " " + std::to_string(screen.pixelX(x, centred)) + " " +
                  std::to_string(screen.pixelY(y)) + "\n";
    }
    return placed;
}

// Blanks of the design size on the wide screen: one spanning the design's width spans the screen's.
std::vector<Blank> placedBlanks(const std::vector<Blank>& blanks, const WideScreen& screen) {
    std::vector<Blank> placed;
    for (const Blank& blank : blanks) {
        const bool across = blank.left == 0 && blank.right == 480;
        const int shift = across ? 0 : (screen.width - 480) / 2;
        placed.push_back({static_cast<int>((blank.left + shift) * screen.scale), screen.pixelY(blank.top),
                          across ? static_cast<int>(screen.width * screen.scale)
                                 : static_cast<int>((blank.right + shift) * screen.scale),
                          screen.pixelY(blank.bottom)});
    }
    return placed;
}

} // namespace

// At fixed height a wider screen widens the layout: the same plays, moved with the centred controls, reach
// the same screens, and the stored pictures show every control whole. Texts are left out where fonts
// differ between machines. Each size's menus and battle are tests of their own: every picture is a run of
// the sanitized game.
class KestrelmoorWideScreenTest : public testing::TestWithParam<WideScreen> {
protected:
    int pixelWidth() const { return static_cast<int>(GetParam().width * GetParam().scale); }
    int pixelHeight() const { return static_cast<int>(320 * GetParam().scale); }
    std::string sizeOption() const { return std::string("--size ") + GetParam().size + " "; }

    void expectReference(const std::string& name, const std::vector<uint8_t>& pixels) const {
        ASSERT_EQ(pixels.size(), static_cast<size_t>(pixelWidth()) * static_cast<size_t>(pixelHeight()) * 4u);
        EXPECT_TRUE(kmtest::matchesReference(name, pixels, pixelWidth(), pixelHeight(), 2));
    }
};

TEST_P(KestrelmoorWideScreenTest, EveryControlOfTheMenusStaysOnScreenAndReachable) {
    const WideScreen& screen = GetParam();
    const fs::path folder = scratchFolder(std::string("wide-menus-") + screen.size);
    const Blank rank{170, 0, 310, 45};
    const std::string campaign = placedPlay(kCampaignPlay, screen);
    const struct {
        const char* name;
        int frames;
        std::vector<Blank> blanks;
    } menus[] = {
        {"main_menu_consent", 58, kConsentBlanks},
        {"main_menu", 75, {{190, 190, 350, 232}, {190, 243, 350, 285}}},
        {"level_selection_factions", 100, {rank, {150, 86, 330, 114}, {0, 260, 480, 292}}},
        {"level_selection_plate", 145, {rank, {90, 78, 390, 112}, {160, 118, 330, 192}}},
    };
    for (const auto& picture : menus) {
        const std::string name = std::string(picture.name) + "_" + screen.size;
        SCOPED_TRACE(name);
        expectReference(name, campaignFrame(folder, picture.frames, placedBlanks(picture.blanks, screen), campaign.c_str(),
                                            sizeOption()));
    }
    fs::remove_all(folder);
}

TEST_P(KestrelmoorWideScreenTest, EveryControlOfTheBattleStaysOnScreenAndReachable) {
    const WideScreen& screen = GetParam();
    const fs::path folder = scratchFolder(std::string("wide-battle-") + screen.size);
    const struct {
        const char* name;
        std::string play;
        bool onMap;
        int frames;
        std::vector<Blank> blanks;
    } battles[] = {
        {"battle_action_bar", "60 key back\n70 down 0 167 128\n71 up 0 167 128\n", true, 82, {}},
        {"battle_pause_settings", "60 key back\n70 down 0 24 75\n71 up 0 24 75\n80 down 0 42 160\n81 up 0 42 160\n",
         false, 95, {}},
        {"end_scene", std::string(kSurrenderPlay) + "113 key back\n", false, 118, {{140, 236, 340, 268}}},
    };
    for (const auto& picture : battles) {
        const std::string name = std::string(picture.name) + "_" + screen.size;
        SCOPED_TRACE(name);
        const fs::path shot = folder / "battle.png";
        fs::remove_all(folder / "data");
        const ProgramRun run = runBattle(folder, movedOn(placedPlay(picture.play, screen, !picture.onMap), 60, kOpeningFrames),
                                         shot, picture.frames + kOpeningFrames, sizeOption());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        expectReference(name, pixelsWithBlanks(shot, placedBlanks(picture.blanks, screen)));
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KestrelmoorWideScreenTest,
                         testing::Values(WideScreen{"1136x640", 568, 2.0}, WideScreen{"1280x800", 512, 2.5}),
                         [](const testing::TestParamInfo<WideScreen>& info) { return std::string(info.param.size); });

TEST(KestrelmoorProgramTest, TheMainMenusInfoButtonLogsTheInformationAlertAndItsAnswer) {
    const fs::path folder = scratchFolder("info-dialog");
    const fs::path input = folder / "play.txt";
    // Consent declined, then the info button at the right edge.
    std::ofstream(input) << movedOn("60 down 0 162 214\n61 up 0 162 214\n80 down 0 466 106\n81 up 0 466 106\n", -1,
                                    kSplashServiceFrames);
    const ProgramRun run = runProgram("--headless --frames " + std::to_string(90 + kSplashServiceFrames) +
                                      " --fixed-dt 0.1 --input '" + input.string() + "' --data-dir '" +
                                      (folder / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Dialog: About Kestrelmoor: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nv."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" [OK] [Privacy policy]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Dialog answer: [OK]"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(KestrelmoorProgramTest, APageInTheDataFolderShowsTheContinueStripWhoseTapStartsTheSplash) {
    const fs::path folder = scratchFolder("more-games");
    fs::create_directories(folder / "data" / "mg");
    std::ofstream(folder / "data" / "mg" / "index.html") << "<html>games</html>";
    const fs::path picture = folder / "strip.png";
    const ProgramRun shown = runProgram("--headless --frames 10 --fixed-dt 0.1 --data-dir '" +
                                        (folder / "data").string() + "' --screenshot '" + picture.string() + "'");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(shown.output.find("Failed to create backend MoreGamesBackendRichMoreGames"), std::string::npos);
    EXPECT_NE(shown.output.find("is not opened unasked"), std::string::npos) << shown.output;
    const std::vector<uint8_t> pixels = pixelsWithBlanks(picture, {});
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("more_games_strip", pixels, 480, 320, 2));

    // A tap on the strip goes on to the splash scene, which loads the game.
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << "10 down 0 450 160\n11 up 0 450 160\n";
    const ProgramRun tapped = runProgram("--headless --frames 20 --fixed-dt 0.1 --input '" + input.string() +
                                         "' --data-dir '" + (folder / "data").string() + "'");
    ASSERT_EQ(tapped.exitCode, 0) << tapped.output;
    EXPECT_NE(tapped.output.find("LOADING_BACKENDS"), std::string::npos) << tapped.output;
    fs::remove_all(folder);
}
