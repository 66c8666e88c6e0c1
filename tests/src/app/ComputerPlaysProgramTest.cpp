// Two installations of the built game, each with its own data folder and --computer-plays, play the meadow's
// online match in one match folder to its end under the sanitizers. Every turn the store took is watched as
// it arrives and replayed here afterwards: the replay must give back what the turn left.
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecord.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/util/SaveFiles.h"
#include "support/KitBattleFixture.h"
#include "support/MultiplayerRecorder.h"
#include "support/ProgramRun.h"
#include "support/ReplayChecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMeadow = "1333518083";
// The first run waits this long for its first turn to reach the store before the second one starts.
constexpr auto kFirstTurnWait = std::chrono::minutes(3);

std::string computerRun(const fs::path& folder, const std::string& data) {
    return "--headless --computer-plays --online " + std::string(kMeadow) + " --match-dir '" +
           (folder / "matches").string() + "' --data-dir '" + (folder / data).string() + "' --fixed-dt 0.1";
}

// Each version of the folder's matches as the store reads it, checked by its hash.
class StoreWatch {
public:
    explicit StoreWatch(const fs::path& folder) : mStore(folder.string()) {}

    void look() {
        std::vector<std::string> ids;
        std::string why;
        if (mStore.listChanges(mCursor, ids, why) != mvutil::MatchStore::kOk) {
            return;
        }
        for (const std::string& id : ids) {
            mvutil::MatchRecord record;
            std::vector<unsigned char> data;
            if (mStore.readMatch(id, record, data, why) == mvutil::MatchStore::kOk) {
                versions[id][record.version] = {record, data};
            }
        }
    }

    struct Version {
        mvutil::MatchRecord record;
        std::vector<unsigned char> data;
    };
    std::map<std::string, std::map<uint64_t, Version>> versions;

private:
    mvutil::FolderMatchStore mStore;
    std::string mCursor;
};

class ComputerPlaysProgramTest : public kmtest::KitBattleFixture {
protected:
    // The turn the data's battle recorded last, replayed for the other side after the battle is opened
    // from it, gives back the units and random state the battle holds.
    // The match is opened as the side on turn sees it: its seats as the store has them, that side signed in.
    void expectTurnReplays(const mvutil::MatchRecord& record, const std::vector<unsigned char>& data,
                           const std::string& what) {
        SCOPED_TRACE(what);
        restartDirector();
        loadSampleLevel();
        std::ofstream(kestrelmoor::getMatchFilePath(kmtest::kOnlineMatchId), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        ASSERT_LT(static_cast<size_t>(record.currentIndex), record.seats.size());
        kestrelmoor::PlayerProfile::sharedInstance()->setLocalPlayerId(record.seats[record.currentIndex].playerId);
        std::vector<std::string> participantIds;
        for (const mvutil::MatchSeat& seat : record.seats) {
            kmtest::MultiplayerRecorder::addParticipant(kmtest::kOnlineMatchId, seat.participantId, seat.playerId,
                                                        seat.participantId);
            participantIds.push_back(seat.participantId);
        }
        const gannet::GNRetained<mvutil::TurnbasedMatch> match(kmtest::MultiplayerRecorder::postMatch(
            kmtest::kOnlineMatchId, participantIds, record.currentIndex, 4));
        battle = kestrelmoor::GameScene::createWithMatch(match.get());
        ASSERT_NE(battle, nullptr);
        runBattle();
        runFrames(1);
        kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::sharedInstance();
        ASSERT_TRUE(recorder->hasRecordedActions()) << "the turn did something";
        kestrelmoor::Player* player = recorder->getRecordingPlayer();
        ASSERT_NE(player, nullptr);
        const std::string scratch = folders->writablePath("replay-check.bin");
        const kmtest::TurnOutcome played = kmtest::outcomeOf(battle, scratch);
        kmtest::TurnOutcome replayed;
        ASSERT_TRUE(kmtest::replayRecordedTurn(*stepper, player->getOpponent(),
                                               [&] { replayed = kmtest::outcomeOf(battle, scratch); }));
        kmtest::expectSameOutcome(played, replayed);
    }
};

TEST_F(ComputerPlaysProgramTest, TwoComputersPlayTheMeadowToTheEndAndTheirTurnsReplay) {
    const fs::path folder = kmtest::scratchFolder("computer-plays");
    StoreWatch watch(folder / "matches");
    std::future<kmtest::ProgramRun> first =
        std::async(std::launch::async, [&] { return kmtest::runProgram(computerRun(folder, "first")); });
    // The second joins the first one's match only once its first turn is in; else both would open one.
    const auto giveUp = std::chrono::steady_clock::now() + kFirstTurnWait;
    auto firstTurnIn = [&] {
        for (const auto& [id, versions] : watch.versions) {
            for (const auto& [version, seen] : versions) {
                if (seen.record.dataLength > 0) {
                    return true;
                }
            }
        }
        return false;
    };
    while (!firstTurnIn() && std::chrono::steady_clock::now() < giveUp &&
           first.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        watch.look();
    }
    ASSERT_TRUE(firstTurnIn()) << first.get().output;
    std::future<kmtest::ProgramRun> second =
        std::async(std::launch::async, [&] { return kmtest::runProgram(computerRun(folder, "second")); });
    // Each version stands in the store for seconds: the other side reads, replays and plays first.
    while (first.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready ||
           second.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        watch.look();
    }
    watch.look();
    const kmtest::ProgramRun firstRun = first.get();
    const kmtest::ProgramRun secondRun = second.get();
    // Both outputs: when one side is left waiting, the other's says why it went.
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.output;
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
    ASSERT_TRUE(firstRun.exitCode == 0 && secondRun.exitCode == 0);
    ASSERT_EQ(watch.versions.size(), 1u) << "one match";
    const auto& versions = watch.versions.begin()->second;
    const mvutil::MatchRecord& last = versions.rbegin()->second.record;
    EXPECT_EQ(last.status, mvutil::MatchRecord::kEnded);
    // Opposite results, or a draw that neither side won.
    const auto says = [](const kmtest::ProgramRun& run, const char* result) {
        return run.output.find(std::string("the computer ") + result + " the online match") != std::string::npos;
    };
    EXPECT_TRUE(says(firstRun, "won") || says(firstRun, "lost")) << firstRun.output;
    EXPECT_TRUE(says(secondRun, "won") || says(secondRun, "lost")) << secondRun.output;
    EXPECT_EQ(says(firstRun, "won") + says(secondRun, "won"), last.winner.empty() ? 0 : 1);
    // Create, first turn, join, then one version per turn and the end: none missed.
    EXPECT_EQ(versions.size(), last.version);

    // Each turn once, from the first version that seats both sides: the opening turn, sent before the
    // second side joined, is opened as the joining side opens it, from the version its join wrote.
    std::vector<unsigned char> checkedData;
    int checked = 0;
    for (const auto& [version, seen] : versions) {
        if (seen.record.seats.size() == 2 && !seen.data.empty() && seen.data != checkedData) {
            expectTurnReplays(seen.record, seen.data, "version " + std::to_string(version));
            checkedData = seen.data;
            ++checked;
        }
    }
    EXPECT_GE(checked, 3) << "the opening turn, the second side's turns and the last one";
    fs::remove_all(folder);
}

} // namespace
