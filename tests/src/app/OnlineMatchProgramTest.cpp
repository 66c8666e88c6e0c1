// Two installations of the built game, each with its own data folder, meet in one match folder through
// --online: the first opens the meadow's match and sends its first turn, the second joins it and sees both
// players named on its versus screen.
#include "support/ProgramRun.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMeadow = "1333518083";

// The end-turn button rests at the right edge, 75 points below the top; the turn screen that follows takes a
// tap anywhere and sends the turn. Only during the first turn: the menu after it has its own buttons there.
std::string endingTheFirstTurn() {
    std::string play = "60 key back\n";
    for (int frame = 120; frame < 200; frame += 8) {
        play += std::to_string(frame) + " down 0 456 75\n" + std::to_string(frame + 1) + " up 0 456 75\n";
    }
    return play;
}

// The lines "key value" of every match record in the folder.
std::vector<std::map<std::string, std::string>> matchRecords(const fs::path& matches) {
    std::vector<std::map<std::string, std::string>> records;
    if (!fs::is_directory(matches / "matches")) {
        return records;
    }
    for (const auto& entry : fs::directory_iterator(matches / "matches")) {
        std::ifstream file(entry.path() / "record");
        std::map<std::string, std::string> record;
        std::string line;
        while (std::getline(file, line)) {
            const size_t space = line.find(' ');
            record[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        records.push_back(record);
    }
    return records;
}

std::string onlineRun(const fs::path& folder, const std::string& data, const std::string& rest) {
    return "--headless --online " + std::string(kMeadow) + " --match-dir '" + (folder / "matches").string() +
           "' --data-dir '" + (folder / data).string() + "' --fixed-dt 0.1 " + rest;
}

// Pixels darker than the plates' colours and their borders' inside one plate: the letters of a name.
size_t darkPixels(const gannet::GNDecodedPixels& picture, int left, int right, int top, int bottom) {
    size_t dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const unsigned char* pixel = picture.pixels + (static_cast<size_t>(y) * picture.width + x) * 4;
            dark += std::max({pixel[0], pixel[1], pixel[2]}) < 70;
        }
    }
    return dark;
}

} // namespace

TEST(OnlineMatchProgramTest, TheSecondInstallationJoinsTheFirstOnesMatchAndItsVersusScreenNamesBoth) {
    const fs::path folder = kmtest::scratchFolder("online-meadow");
    std::ofstream(folder / "first.txt") << endingTheFirstTurn();

    const kmtest::ProgramRun first =
        kmtest::runProgram(onlineRun(folder, "first", "--frames 400 --input '" + (folder / "first.txt").string() + "'"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::vector<std::map<std::string, std::string>> records = matchRecords(folder / "matches");
    ASSERT_EQ(records.size(), 1u) << first.output;
    EXPECT_EQ(records[0]["seats"], "1");
    EXPECT_NE(records[0]["data-length"], "0") << "the first turn is sent before anyone joins";

    const fs::path picture = folder / "versus.png";
    const kmtest::ProgramRun second =
        kmtest::runProgram(onlineRun(folder, "second", "--frames 150 --screenshot '" + picture.string() + "'"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    records = matchRecords(folder / "matches");
    ASSERT_EQ(records.size(), 1u) << "the second installation joins, it opens no match of its own";
    EXPECT_EQ(records[0]["seats"], "2");
    EXPECT_EQ(records[0]["current"], "1");
    EXPECT_FALSE(records[0]["seat.1.player"].empty());
    EXPECT_NE(records[0]["seat.0.player"], records[0]["seat.1.player"]);
    // The launch starts the service before the start-up reads the texts: the names are still the texts'.
    for (const auto& entry : fs::directory_iterator(folder / "matches" / "players")) {
        std::ifstream file(entry.path() / "record");
        const std::string record((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(record.find("\nname Commander"), std::string::npos) << record;
    }

    gannet::GNDecodedPixels decoded;
    ASSERT_TRUE(kmtest::readPicture(picture, &decoded));
    ASSERT_EQ(decoded.width, 480u);
    ASSERT_EQ(decoded.height, 320u);
    // Each side's plate, red on the left and blue on the right, carries its player's name.
    EXPECT_GT(darkPixels(decoded, 8, 150, 139, 150), 40u) << "the local player's name";
    EXPECT_GT(darkPixels(decoded, 330, 472, 139, 150), 40u) << "the opponent's name";
    // The texts are left out of the comparison: fonts differ between machines.
    std::vector<uint8_t> pixels(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    delete[] decoded.pixels;
    struct Area {
        int left, right, top, bottom;
    };
    // The level's titles, the names on the plates, the hint.
    for (const Area& text : {Area{140, 340, 62, 120}, Area{4, 156, 137, 151}, Area{324, 476, 137, 151},
                             Area{40, 440, 252, 284}}) {
        for (int y = text.top; y < text.bottom; ++y) {
            const auto row = pixels.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * 480) * 4);
            std::fill(row + text.left * 4, row + text.right * 4, 0);
        }
    }
    EXPECT_TRUE(kmtest::matchesReference("online_versus_screen", pixels, 480, 320, 2));
    fs::remove_all(folder);
}
