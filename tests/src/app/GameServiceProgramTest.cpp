// The built game signs in to its data folder's game service at start: the main menu's social gaming group
// opens, its achievements button lists every achievement of the kit's table over the menu, and the back
// key, a controller's B or a tap closes the list again.
#include "support/ProgramRun.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// On 0.1 s frames after the splash's service step: consent declined with the green button, the social gaming
// group opened at the top right, then its achievements button.
constexpr const char* kOpenAchievements = "61 down 0 162 214\n62 up 0 162 214\n"
                                          "80 down 0 466 24\n81 up 0 466 24\n"
                                          "90 down 0 405 24\n91 up 0 405 24\n";
// The group's leaderboard button.
constexpr const char* kOpenLeaderboard = "106 down 0 450 24\n107 up 0 450 24\n";

// The achievement rows' plates stand in two columns; the leaderboard's in one, the own row in blue.
constexpr int kAchievementColumns[] = {30, 264};
constexpr int kScoreColumn = 94;
const int kNeutralPlate[] = {90, 90, 85};
const int kOwnPlate[] = {39, 73, 122};

struct Picture {
    std::vector<uint8_t> pixels;
    int width = 0;
};

Picture lastFrame(const fs::path& folder, const std::string& play, int frames) {
    const fs::path input = folder / "play.txt";
    const fs::path shot = folder / "frame.png";
    std::ofstream(input) << play;
    fs::remove_all(folder / "data");
    const kmtest::ProgramRun run =
        kmtest::runProgram("--draw-shots-only --headless --frames " + std::to_string(frames) + " --fixed-dt 0.1 --input '" +
                           input.string() + "' --data-dir '" + (folder / "data").string() + "' --screenshot '" +
                           shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Picture picture;
    gannet::GNDecodedPixels decoded;
    if (!kmtest::readPicture(shot, &decoded)) {
        ADD_FAILURE() << "no picture";
        return picture;
    }
    picture.pixels.assign(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    picture.width = static_cast<int>(decoded.width);
    delete[] decoded.pixels;
    return picture;
}

// The plates of the colour met going down the column below the title: runs of at least four pixels.
int platesInColumn(const Picture& picture, int x, const int (&fill)[3]) {
    if (picture.width == 0) {
        return -1;
    }
    const int height = static_cast<int>(picture.pixels.size() / 4 / static_cast<size_t>(picture.width));
    int plates = 0;
    int run = 0;
    for (int y = 40; y < height; ++y) {
        const uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
        bool inside = true;
        for (int channel = 0; channel < 3; ++channel) {
            inside = inside && std::abs(pixel[channel] - fill[channel]) <= 14;
        }
        run = inside ? run + 1 : 0;
        plates += run == 4;
    }
    return plates;
}

// The sky above the menu's word-mark shows bright unless a list dims the screen.
bool isDimmed(const Picture& picture) {
    if (picture.width == 0) {
        return false;
    }
    int brightest = 0;
    for (int y = 5; y < 35; ++y) {
        for (int x = 100; x < 140; ++x) {
            const uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
            brightest = std::max({brightest, int{pixel[0]}, int{pixel[1]}, int{pixel[2]}});
        }
    }
    return brightest < 80;
}

} // namespace

TEST(GameServiceProgramTest, TheMenusAchievementsButtonListsTheKitsThirtyTwoAchievementsOverTheMenu) {
    const fs::path folder = kmtest::scratchFolder("game-service-achievements");
    Picture picture = lastFrame(folder, kOpenAchievements, 100);
    int rows = 0;
    for (int x : kAchievementColumns) {
        rows += platesInColumn(picture, x, kNeutralPlate);
    }
    EXPECT_EQ(rows, 32);
    EXPECT_TRUE(isDimmed(picture));
    // The names and percentages and the dimmed captions of the menu's mode buttons are left out: fonts differ
    // between machines.
    const struct {
        int left;
        int top;
        int right;
        int bottom;
    } blanks[] = {{33, 40, 246, 314}, {267, 40, 465, 314}, {190, 190, 350, 232}, {190, 243, 350, 285}};
    for (const auto& blank : blanks) {
        for (int y = blank.top; y < blank.bottom; ++y) {
            std::fill(picture.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + blank.left) * 4,
                      picture.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + blank.right) * 4, 0);
        }
    }
    ASSERT_EQ(picture.pixels.size(), 480u * 320u * 4u);
    EXPECT_TRUE(kmtest::matchesReference("game_service_achievements", picture.pixels, 480, 320, 2));
    fs::remove_all(folder);
}

TEST(GameServiceProgramTest, TheBackKeyAPadsBAndATapCloseTheListsAndTheMenuTakesTapsAgain) {
    const fs::path folder = kmtest::scratchFolder("game-service-close");
    const struct {
        const char* how;
        std::string play;
        int frames;
        int achievementRows;
        // The board's own rows; 0: no board shows.
        int boardRows;
    } cases[] = {
        // Closed, the group's leaderboard button opens the board with the player's own row, 0 before any win.
        {"the back key", std::string(kOpenAchievements) + "100 key back\n" + kOpenLeaderboard, 115, 0, 1},
        {"a pad's B", std::string("50 pad attach\n") + kOpenAchievements + "100 pad down b\n101 pad up b\n" +
                          kOpenLeaderboard, 115, 0, 1},
        {"a tap", std::string(kOpenAchievements) + "100 down 0 240 160\n101 up 0 240 160\n" + kOpenLeaderboard, 115,
         0, 1},
        {"a pad's B on the board", std::string("50 pad attach\n") + kOpenAchievements +
                                       "100 key back\n" + kOpenLeaderboard + "115 pad down b\n116 pad up b\n",
         125, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.how);
        const Picture picture = lastFrame(folder, test.play, test.frames);
        int rows = 0;
        for (int x : kAchievementColumns) {
            rows += platesInColumn(picture, x, kNeutralPlate);
        }
        EXPECT_EQ(rows, test.achievementRows);
        EXPECT_EQ(isDimmed(picture), test.boardRows > 0);
        if (test.boardRows > 0) {
            EXPECT_EQ(platesInColumn(picture, kScoreColumn, kOwnPlate), test.boardRows);
        }
    }
    fs::remove_all(folder);
}
