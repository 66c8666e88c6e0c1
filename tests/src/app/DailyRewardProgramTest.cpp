// The daily reward in the running game: a player whose last reward was on the previous local day finds the
// popup over the main menu; Collect plays the gold animation and saves 50 more gold and day 1 of the
// streak; the next start that day offers nothing.
#include "gannet/support/GNImageCodecs.h"
#include "src/profile/PlayerProfile.h"
#include "support/ProgramRun.h"
#include "support/ReferenceImage.h"
#include "support/SavedProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One zone for the game and the test, without summer time: a day back is the previous local day. The video
// network's accounts are left out, as on a machine without them: no video row.
const char* const kFixedZoneWithoutVideo =
    "env -u KM_ADCOLONY_APPLICATION_IDENTIFIER -u KM_ADCOLONY_ZONE_IDENTIFIER_DAILYREWARD "
    "-u KM_ADCOLONY_ZONE_IDENTIFIER_REWARD TZ=UTC0";
// The consent question of the first start, declined with the green button.
const char* const kDeclineConsent = "61 down 0 162 214\n62 up 0 162 214\n";
// The popup has grown in over the menu by frame 80 (0.1 s frames); Collect sits below the day frames.
constexpr int kPopupShownFrame = 80;
const char* const kCollectTap = "82 down 0 240 211\n83 up 0 240 211\n";
// One second into the gold animation.
constexpr int kGoldShownFrame = 93;

kmtest::ProgramRun runMenuFor(const fs::path& folder, const std::string& play, int frames, const fs::path& picture) {
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << play;
    return kmtest::runProgram("--draw-shots-only --headless --frames " + std::to_string(frames) + " --fixed-dt 0.1 --input '" +
                                  input.string() + "' --data-dir '" + (folder / "data").string() +
                                  "' --screenshot '" + picture.string() + "'",
                              kFixedZoneWithoutVideo);
}

struct TextArea {
    int left;
    int top;
    int right;
    int bottom;
};

// The saved picture's pixels with the rectangles (from the top) cleared: texts differ between machines.
std::vector<uint8_t> pictureWithoutTexts(const fs::path& picture, const std::vector<TextArea>& blanks) {
    gannet::GNDecodedPixels decoded;
    if (!kmtest::readPicture(picture, &decoded)) {
        ADD_FAILURE() << "no picture in " << picture;
        return {};
    }
    std::vector<uint8_t> pixels(decoded.pixels, decoded.pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
    const int width = static_cast<int>(decoded.width);
    delete[] decoded.pixels;
    for (const TextArea& blank : blanks) {
        for (int y = blank.top; y < blank.bottom; ++y) {
            std::fill(pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.left) * 4,
                      pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + blank.right) * 4, 0);
        }
    }
    return pixels;
}

// The lightest grey (the least of red, green and blue) in a rectangle of a 480-wide picture: white text
// reaches 255, the later days' grey text 180.
int lightestGrey(const std::vector<uint8_t>& pixels, const TextArea& area) {
    int lightest = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint8_t* pixel = pixels.data() + (static_cast<size_t>(y) * 480 + static_cast<size_t>(x)) * 4;
            lightest = std::max(lightest, static_cast<int>(std::min({pixel[0], pixel[1], pixel[2]})));
        }
    }
    return lightest;
}

TEST(DailyRewardProgramTest, YesterdaysPlayerCollectsFiftyGoldOnceToday) {
    const fs::path folder = kmtest::scratchFolder("daily-reward");
    const fs::path saved = folder / "data" / kestrelmoor::PlayerProfile::kUserFileName;

    // The first start answers the consent question; a profile made today is offered nothing.
    kmtest::ProgramRun run = runMenuFor(folder, kDeclineConsent, 75, folder / "first.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    kmtest::SavedProfile* profile = kmtest::SavedProfile::read(saved);
    const int32_t startGold = profile->getGold();
    // The last reward a day ago, on the previous local day.
    const int64_t yesterday = (static_cast<int64_t>(std::time(nullptr)) - 86400) * 1000000;
    kestrelmoor::PlayerProfile::setClock([yesterday] { return yesterday; });
    profile->markDailyRewardCollected();
    kestrelmoor::PlayerProfile::setClock(nullptr);
    ASSERT_TRUE(profile->write(saved));
    profile->release();

    // The popup over the main menu: seven day frames, the first lit. The title, the frames' texts and the
    // button's caption, and the mode button's below the popup, are left out.
    const std::vector<TextArea> texts = {{100, 80, 380, 113}, {105, 113, 375, 156}, {175, 195, 305, 228}, {190, 243, 350, 285}};
    run = runMenuFor(folder, "", kPopupShownFrame, folder / "popup.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The frames stand 38 points apart from x = 108; the day's number below its name.
    const std::vector<uint8_t> shown = pictureWithoutTexts(folder / "popup.png", {});
    ASSERT_EQ(shown.size(), 480u * 320u * 4u);
    for (int day = 1; day <= 7; ++day) {
        const int left = 108 + 38 * (day - 1);
        const int grey = lightestGrey(shown, {left + 4, 130, left + 33, 150});
        if (day == 1) {
            EXPECT_GE(grey, 240) << "day 1 is lit";
        } else {
            EXPECT_LE(grey, 200) << "day " << day << " is not";
        }
    }
    EXPECT_TRUE(kmtest::matchesReference("main_menu_daily_reward", pictureWithoutTexts(folder / "popup.png", texts),
                                         480, 320, 2));
    kmtest::SavedProfile* offered = kmtest::SavedProfile::read(saved);
    EXPECT_EQ(offered->getGold(), startGold) << "shown, not paid";
    offered->release();

    // Collect: the gold animation, and the reward saved at once.
    run = runMenuFor(folder, kCollectTap, kGoldShownFrame, folder / "gold.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(kmtest::matchesReference("main_menu_daily_reward_gold", pictureWithoutTexts(folder / "gold.png", texts),
                                         480, 320, 2));
    kmtest::SavedProfile* paid = kmtest::SavedProfile::read(saved);
    EXPECT_EQ(paid->getGold(), startGold + 50);
    EXPECT_EQ(paid->getDailyRewardDay(), 1);
    EXPECT_FALSE(paid->isDailyRewardDue());
    paid->release();

    // A second start the same day offers nothing: the bare menu (its mode buttons' captions left out), the
    // gold unchanged.
    run = runMenuFor(folder, "", 76, folder / "again.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(kmtest::matchesReference(
        "main_menu", pictureWithoutTexts(folder / "again.png", {{190, 190, 350, 232}, {190, 243, 350, 285}}), 480,
        320, 2));
    kmtest::SavedProfile* again = kmtest::SavedProfile::read(saved);
    EXPECT_EQ(again->getGold(), startGold + 50);
    EXPECT_EQ(again->getDailyRewardDay(), 1);
    again->release();
    fs::remove_all(folder);
}

} // namespace
