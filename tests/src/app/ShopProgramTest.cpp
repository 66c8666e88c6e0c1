// The shop in the running game: opened from the single-player selection and from the battle's visit-shop
// popup, it shows its header and four columns of offers; with the store approving, the large pack adds its
// gold to the player file and the status bar, and the like offer pays once and opens its page (logged in
// a run without a screen).
#include "gannet/support/GNImageCodecs.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/DataInputStream.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ShopPlayerFile : public kestrelmoor::PlayerProfile {
public:
    static int32_t goldIn(const fs::path& data) {
        auto* profile = new ShopPlayerFile();
        auto* in = new kestrelmoor::DataInputStream();
        if (in->initWithPath((data / kestrelmoor::PlayerProfile::kUserFileName).string())) {
            profile->load(in);
        }
        in->release();
        const int32_t gold = profile->getGold();
        profile->release();
        return gold;
    }
};

const char* const kConsent = "61 down 0 162 214\n62 up 0 162 214\n";
// The shop button of the selection, then the offers' buttons: large pack (third column, top), like (first).
const char* const kIntoShop = "71 down 0 240 211\n72 up 0 240 211\n110 down 0 456 31\n111 up 0 456 31\n";
const char* const kBuy = "140 down 0 297 172\n141 up 0 297 172\n170 down 0 69 172\n171 up 0 69 172\n"
                         "180 down 0 69 172\n181 up 0 69 172\n";

kmtest::ProgramRun run(const fs::path& folder, const std::string& name, const std::string& input,
                       const std::string& options) {
    const fs::path file = folder / (name + ".txt");
    std::ofstream(file) << input;
    return kmtest::runProgram("--draw-shots-only --headless --fixed-dt 0.1 --input '" + file.string() + "' --screenshot '" +
                              (folder / (name + ".png")).string() + "' " + options);
}

struct Picture {
    explicit Picture(const fs::path& path) { loaded = kmtest::readPicture(path, &decoded); }
    ~Picture() { delete[] decoded.pixels; }
    // Red, green, blue at a point of the 480 x 320 screen.
    std::vector<int> at(int x, int y) const {
        const size_t offset = (static_cast<size_t>(y) * decoded.width + x) * 4;
        return {decoded.pixels[offset], decoded.pixels[offset + 1], decoded.pixels[offset + 2]};
    }
    std::vector<uint8_t> rows(int top, int bottom) const {
        const size_t rowBytes = static_cast<size_t>(decoded.width) * 4;
        return std::vector<uint8_t>(decoded.pixels + rowBytes * top, decoded.pixels + rowBytes * bottom);
    }
    gannet::GNDecodedPixels decoded{};
    bool loaded = false;
};

// The title on its paper plate and a green price button in each of the four columns.
void expectShop(const fs::path& path) {
    Picture picture(path);
    ASSERT_TRUE(picture.loaded) << path;
    ASSERT_EQ(picture.decoded.width, 480);
    const std::vector<int> title = picture.at(200, 35);
    EXPECT_GT(title[0], 180) << "paper plate of the title";
    for (int x : {69, 183, 297, 411}) {
        const std::vector<int> button = picture.at(x - 30, 172);
        EXPECT_GT(button[1], button[0] + 15) << "green button in the column at " << x;
        EXPECT_GT(button[1], button[2] + 15) << "green button in the column at " << x;
    }
}

} // namespace

TEST(ShopProgramTest, FromTheSelectionAnApprovedPackAndTheLikeOfferPayTheirGoldOnce) {
    const fs::path folder = kmtest::scratchFolder("shop");
    kmtest::ProgramRun plain = run(folder, "plain", std::string(kConsent) + kIntoShop,
                                   "--frames 200 --data-dir '" + (folder / "plain").string() + "'");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    expectShop(folder / "plain.png");
    const int32_t startGold = ShopPlayerFile::goldIn(folder / "plain");

    const fs::path data = folder / "data";
    fs::create_directories(data / "store");
    std::ofstream(data / "store" / "catalogue.json")
        << R"({"products": [{"id": "com.mv.tidemarmoorpremium.gold_pack_03", "title": "Large gold pack",)"
        << R"( "price": "3.99", "currency": "USD", "consumable": true, "outcome": "approve"}]})";
    kmtest::ProgramRun bought = run(folder, "bought", std::string(kConsent) + kIntoShop + kBuy,
                                    "--frames 200 --data-dir '" + data.string() + "'");
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(ShopPlayerFile::goldIn(data), startGold + 125000 + 1000);
    const std::string page = "Opening \"https://facebook.kestrelmoor.invalid/kestrelmoor\"";
    const size_t first = bought.output.find(page);
    EXPECT_NE(first, std::string::npos) << bought.output;
    // The second press finds the offer taken: no second page, no second gift.
    EXPECT_EQ(bought.output.find(page, first + 1), std::string::npos);
    Picture before(folder / "plain.png");
    Picture after(folder / "bought.png");
    ASSERT_TRUE(before.loaded && after.loaded);
    EXPECT_NE(before.rows(62, 78), after.rows(62, 78)) << "the status bar shows the new gold";
}

TEST(ShopProgramTest, TheBattlesVisitShopPopupOpensTheShopOverTheBattle) {
    const fs::path folder = kmtest::scratchFolder("battleshop");
    // The gold panel at the top opens the popup; its long button opens the shop.
    kmtest::ProgramRun battle =
        run(folder, "battle",
            std::string(kConsent) + "300 down 0 240 15\n301 up 0 240 15\n315 down 0 220 233\n316 up 0 220 233\n",
            "--battle 101 --frames 345 --data-dir '" + (folder / "data").string() + "'");
    ASSERT_EQ(battle.exitCode, 0) << battle.output;
    expectShop(folder / "battle.png");
}
