// The store in the running game: a paid purchase that a killed run left open in the data folder's ledger is
// credited at the next start, before the single-player selection shows the gold, and finished; a second start
// adds nothing, and a transaction the player file already holds is finished without credit.
#include "gannet/support/GNImageCodecs.h"
#include "service/platform/LocalStoreLedger.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/DataInputStream.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kOpenTransaction = "00112233445566778899aabbccddeeff";

// A profile read from a "user.sav" alone.
class StoredProfile : public kestrelmoor::PlayerProfile {
public:
    static StoredProfile* read(const fs::path& path) {
        auto* profile = new StoredProfile();
        auto* in = new kestrelmoor::DataInputStream();
        if (in->initWithPath(path.string())) {
            profile->load(in);
        }
        in->release();
        return profile;
    }
};

void writeOpenLedger(const fs::path& data) {
    fs::create_directories(data / "store");
    std::ofstream(data / "store" / "ledger.json")
        << "{\"transactions\": [{\"id\": \"" << kOpenTransaction
        << "\", \"product\": \"com.mv.tidemarmoorpremium.gold_pack_03\", \"state\": \"purchased\"}]}\n";
}

std::string ledgerStates(const fs::path& data) {
    std::ifstream in(data / "store" / "ledger.json");
    std::stringstream bytes;
    bytes << in.rdbuf();
    mvinternal::LocalStoreLedger ledger;
    if (!ledger.parse(bytes.str(), nullptr)) {
        return "damaged";
    }
    std::string states;
    for (const auto& transaction : ledger.getTransactions()) {
        states +=
            transaction.id + (mvinternal::LocalStoreLedger::isOpen(transaction) ? " open;" : " finished;");
    }
    return states;
}

// The game from the splash through the analytics question (declined) and the campaign button into the
// single-player selection, its last frame saved.
kmtest::ProgramRun runIntoSelection(const fs::path& folder, const fs::path& picture) {
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << "61 down 0 162 214\n62 up 0 162 214\n71 down 0 240 211\n72 up 0 240 211\n";
    return kmtest::runProgram("--draw-shots-only --headless --frames 101 --fixed-dt 0.1 --input '" + input.string() +
                              "' --data-dir '" + (folder / "data").string() + "' --screenshot '" +
                              picture.string() + "'");
}

// The player's bar of a saved picture, under the rank's badge, where the gold stands.
std::vector<uint8_t> statusBar(const fs::path& picture) {
    gannet::GNDecodedPixels decoded;
    if (!kmtest::readPicture(picture, &decoded)) {
        ADD_FAILURE() << "no picture in " << picture;
        return {};
    }
    const size_t rowBytes = static_cast<size_t>(decoded.width) * 4;
    const size_t top = std::min<size_t>(decoded.height, 58);
    const size_t bottom = std::min<size_t>(decoded.height, 78);
    std::vector<uint8_t> bar(decoded.pixels + rowBytes * top, decoded.pixels + rowBytes * bottom);
    delete[] decoded.pixels;
    return bar;
}

} // namespace

TEST(StoreProgramTest, APurchaseLeftOpenIsCreditedAtTheNextStartOnceAndFinished) {
    const fs::path folder = kmtest::scratchFolder("store");
    const fs::path data = folder / "data";

    // Without a purchase, for the bar's gold to differ from.
    kmtest::ProgramRun run = runIntoSelection(folder, folder / "plain.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    StoredProfile* plain = StoredProfile::read(data / kestrelmoor::PlayerProfile::kUserFileName);
    const int32_t startGold = plain->getGold();
    plain->release();
    fs::remove_all(data);

    writeOpenLedger(data);
    run = runIntoSelection(folder, folder / "credited.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    StoredProfile* credited = StoredProfile::read(data / kestrelmoor::PlayerProfile::kUserFileName);
    EXPECT_EQ(credited->getGold(), startGold + 125000);
    EXPECT_TRUE(credited->hasCreditedTransaction(kOpenTransaction));
    credited->release();
    EXPECT_EQ(ledgerStates(data), std::string(kOpenTransaction) + " finished;");
    const std::vector<uint8_t> creditedBar = statusBar(folder / "credited.png");
    EXPECT_NE(creditedBar, statusBar(folder / "plain.png")) << "the bar shows the gold";

    // A second start adds nothing.
    run = runIntoSelection(folder, folder / "again.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    StoredProfile* again = StoredProfile::read(data / kestrelmoor::PlayerProfile::kUserFileName);
    EXPECT_EQ(again->getGold(), startGold + 125000);
    again->release();
    EXPECT_EQ(statusBar(folder / "again.png"), creditedBar);

    // Open again, as a kill after the credit's save leaves it: finished, not credited.
    writeOpenLedger(data);
    run = runIntoSelection(folder, folder / "known.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    StoredProfile* known = StoredProfile::read(data / kestrelmoor::PlayerProfile::kUserFileName);
    EXPECT_EQ(known->getGold(), startGold + 125000);
    known->release();
    EXPECT_EQ(ledgerStates(data), std::string(kOpenTransaction) + " finished;");
    fs::remove_all(folder);
}
