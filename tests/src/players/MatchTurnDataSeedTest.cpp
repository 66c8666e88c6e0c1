#include "src/scenes/TurnHandler.h"

#include "service/multiplayer/TurnbasedMatch.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace kestrelmoor;

namespace {

using MatchTurnDataSeedTest = kmtest::BattleFixture;

// The opponent's turn of an online match as its device sends it: its transporter moves two tiles. The match file
// is the match file fuzzing's seed; opened here as the harness opens it, the walk is replayed and this
// device's turn begins.
TEST_F(MatchTurnDataSeedTest, TheSeedIsAnOpponentsTurnThatIsReplayedWhereItIsOpened) {
    loadBattleLevels({kmtest::savedBattleLevel()});
    // Faction 2 makes the second side this device's.
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 2), startOnlineMatch(1)), nullptr);
    kmtest::MessageLog started({kTurnBeginsEvent});
    runBattle();
    for (int frame = 0; frame < 120 && started.entries.empty(); ++frame) {
        runFrames(1);
    }
    ASSERT_FALSE(started.entries.empty());
    // This device moved first; the turn passes to the opponent, as on the opponent's device.
    ASSERT_EQ(activePlayer(), battle->getLocalPlayer());
    battle->getTurnHandler()->nextPlayer();
    for (int frame = 0; frame < 120 && started.entries.size() < 2; ++frame) {
        runFrames(1);
    }
    ASSERT_NE(activePlayer(), battle->getLocalPlayer());
    // The transporter with its tank aboard, out of the enemy's sight all the way.
    Unit* transporter = Unit::getUnitById(2);
    ASSERT_TRUE(transporter && transporter->getPlayer() == activePlayer());
    transporter->setActionPoints(10);
    setRandomSeed(4242);
    ActionRecorder::sharedInstance()->takeTurnSnapshot();
    Path* path = Path::createEmpty(transporter);
    path->appendTile(2, 0);
    path->appendTile(3, 0);
    transporter->getContext()->setObject("unit.path", path);
    TaskData walk(kMoveTask, 0, 0);
    transporter->sendTask(&walk);
    runFrames(240);
    ASSERT_EQ(transporter->getColumn(), 3);
    ASSERT_EQ(transporter->getRow(), 0);
    battle->saveGame();
    const std::vector<unsigned char> file = writableBytes(getMatchFileName(kmtest::kOnlineMatchId));

    const std::filesystem::path seed =
        std::filesystem::path(KM_TEST_SOURCE_DIR) / ".." / "fuzz" / "corpus" / "matchturndata" / "walk.sav";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(seed.parent_path());
        std::ofstream(seed, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    std::ifstream in(seed, std::ios::binary);
    EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), file)
        << seed << " differs; KM_UPDATE_REFERENCES=1 writes it again";

    restartDirector();
    gannet::GNRetained<mvutil::TurnbasedMatch> opened = kmtest::makeOnlineMatch(4);
    battle = GameScene::createWithMatch(opened.get());
    ASSERT_NE(battle, nullptr);
    runBattle();
    runFrames(1);
    kmtest::MessageLog steps({kMoveStepEvent});
    battle->getTurnHandler()->resumeOnlineMatch();
    ASSERT_TRUE(kmtest::playUntilTurnBegins([this] { runFrames(1); }, 240));
    EXPECT_EQ(steps.entries.size(), 2u) << "the walk, replayed";
    EXPECT_EQ(activePlayer(), battle->getLocalPlayer());
    EXPECT_FALSE(ActionRecorder::sharedInstance()->isReplayMode());
    Unit* replayed = Unit::getUnitById(2);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->getColumn(), 3);
    EXPECT_EQ(replayed->getRow(), 0);
}

} // namespace
