/*
 * Checks how a battle of two sides is decided and how its ending plays out on the device. Each
 * test sets up the same four units with startBattle, brings about a decision by destroying units,
 * zeroing their health or dispatching an event by hand, and then runs frames past the ending's
 * delay. The result arrives as message 35, which the log in over turns into an entry of winners.
 * The log therefore has to be in place before a decision is made, and both have to be emptied
 * before another battle starts.
 */
#include "src/script/MPDestroyAllHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "service/l10n/Language.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/Subtitle.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Each side has a tank and a supply truck; with gold for a resupply neither side is stalled.
class MPDestroyAllHandlerTest : public kmtest::BattleFixture {
protected:
    void startBattle(int32_t gameMode, int32_t startGold = 500) {
        // Long enough to still play when the test looks, however slowly a loaded machine runs it: the sound
        // plays in real time (eight seconds were once not enough). Encoded once for every case.
        static const std::vector<unsigned char> bytes = kmtest::toneBytes(120 * 8000, 1, 8000);
        for (const char* music : {"music_game_won", "music_game_lost", "music_menu"}) {
            folders->addResource(std::string("sounds/") + music + ".ogg", std::string(bytes.begin(), bytes.end()));
        }
        SoundSystem::sharedInstance();
        kmtest::BattleLevel level;
        level.units =
            R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                {"column": 2, "row": 1, "templateId": "truck", "ownerIndex": 0, "unitId": 2, "placementValue": -1},
                {"column": 5, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 3, "placementValue": -1},
                {"column": 6, "row": 4, "templateId": "truck", "ownerIndex": 1, "unitId": 4, "placementValue": -1}])";
        loadBattleLevels({level});
        // Only an online match gets a match object; the pass-and-play modes are started with null
        // in its place.
        ASSERT_NE(newBattle(1, setupOf(gameMode, 2, startGold), gameMode == GameSetup::kOnlineMatch
                                                                    ? startOnlineMatch()
                                                                    : nullptr),
                  nullptr);
        runBattle();
        // Created after runBattle, so the log holds only what is sent once the battle is running.
        over = std::make_unique<kmtest::MessageLog>(std::vector<int32_t>{35});
        // A draw is recorded as a null entry, not left out, so the size of winners is the number
        // of endings seen.
        over->action = [this](Message* message) {
            auto* ending = dynamic_cast<PlayerMessage*>(message);
            winners.push_back(ending ? ending->getPlayer() : nullptr);
        };
    }

    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // Every unit of the side is taken out of play, the way combat destroys them.
    static void destroyAllUnits(Player* side) {
        for (Unit* unit : side->getUnits()) {
            UnitFactory::sharedInstance()->destroyUnit(unit);
        }
    }

    // Counts 60 frames to a second and cuts off a fraction of a frame: 0.5 s runs 30 frames.
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f)); }

    // Gives an empty string without a HUD or subtitle, so a caller can compare texts without
    // checking for null.
    std::string subtitleText() const {
        GlobalHud* hud = GameScene::getGlobalHud();
        Subtitle* subtitle = hud ? hud->getSubtitle() : nullptr;
        return subtitle ? subtitle->getText() : std::string();
    }

    void TearDown() override {
        // The log's action captures this fixture and writes to winners, so it goes before the base
        // class takes the battle down.
        over.reset();
        winners.clear();
        BattleFixture::TearDown();
    }

    std::unique_ptr<kmtest::MessageLog> over;
    // One entry for each message 35 in order of arrival; null stands for a draw.
    std::vector<Player*> winners;
};

TEST_F(MPDestroyAllHandlerTest, TheEndingShowsTheResultOfThisDeviceAndEndsTheBattleAfterItsDelay) {
    enum Decision { kSide0LosesAll, kSide1LosesAll, kSide0SurrenderedAtTurnStart, kBothStalled };
    struct Case {
        const char* name;
        int32_t gameMode;
        int32_t startGold;
        Decision decision;
        int32_t winnerIndex; // -1: draw
        const char* textKey; // null: no text
        const char* music;
        // Seconds from the decision to message 35.
        float delay;
        bool zoomsOut;
    };
    // Side 1 is this device's in an online match.
    const Case cases[] = {
        {"online, this device wins", GameSetup::kOnlineMatch, 500, kSide0LosesAll, 1, "T_MULTIPLAYER_ENDSCREEN_WON",
         "music_game_won", 3.0f, true},
        {"online, this device loses", GameSetup::kOnlineMatch, 500, kSide1LosesAll, 0,
         "T_MULTIPLAYER_ENDSCREEN_LOST", "music_game_lost", 3.0f, true},
        {"online, the opponent surrendered", GameSetup::kOnlineMatch, 500, kSide0SurrenderedAtTurnStart, 1,
         "T_MULTIPLAYER_FORFEIT_MESSAGE", "music_game_won", 3.0f, true},
        {"pass and play, a winner", GameSetup::kLocalMultiplayer, 500, kSide1LosesAll, 0, nullptr, "music_game_won",
         1.0f, false},
        {"pass and play, a draw", GameSetup::kLocalMultiplayer, 0, kBothStalled, -1, nullptr, "music_game_lost", 1.0f,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startBattle(test.gameMode, test.startGold);
        ASSERT_FALSE(isInputBlocked());
        // Taken before the decision, as the zoom-out is judged against it.
        const float mapScale = battle->getHexMap()->getScale();
        switch (test.decision) {
        case kSide0LosesAll:
            destroyAllUnits(player(0));
            break;
        case kSide1LosesAll:
            destroyAllUnits(player(1));
            break;
        case kSide0SurrenderedAtTurnStart: {
            // The flag alone is not what the test waits on: side 0 keeps its units, and the turn
            // message for side 1 follows to have the surrender noticed.
            player(0)->setSurrendered(true);
            PlayerMessage turn(6, 0, 0, player(1));
            GameEventDispatcher::sharedInstance()->dispatchEvent(&turn);
            break;
        }
        case kBothStalled: {
            // Both sides still have their units but started with 0 gold, so neither can pay for a
            // resupply; the turn message gets this examined.
            PlayerMessage turn(6, 0, 0, player(0));
            GameEventDispatcher::sharedInstance()->dispatchEvent(&turn);
            break;
        }
        }
        for (const char* key : {"T_MULTIPLAYER_ENDSCREEN_WON", "T_MULTIPLAYER_ENDSCREEN_LOST",
                                "T_MULTIPLAYER_FORFEIT_MESSAGE"}) {
            // Compares two truth values, so a case with a text must show that one and neither of
            // the others, and a case without must show none of the three. The test for null comes
            // first because a std::string cannot be built from a null pointer.
            EXPECT_EQ(subtitleText() == mvutil::Language::getString(key), test.textKey && key == std::string(test.textKey))
                << key;
        }
        EXPECT_EQ(isInputBlocked(), test.textKey != nullptr);
        // The two runs bracket the delay: for 3.0 s nothing may have arrived after 2.9 s (174
        // frames), and the message must be there after 12 more, at 3.1 s.
        runSeconds(test.delay - 0.1f);
        EXPECT_TRUE(over->entries.empty());
        EXPECT_EQ(battle->getHexMap()->getScale() < mapScale, test.zoomsOut);
        runSeconds(0.2f);
        ASSERT_EQ(winners.size(), 1u);
        EXPECT_EQ(over->entries[0], (std::array<int32_t, 3>{35, 1, 0}));
        EXPECT_EQ(winners[0], test.winnerIndex < 0 ? nullptr : player(static_cast<uint32_t>(test.winnerIndex)));
        EXPECT_TRUE(SoundSystem::sharedInstance()->isMusicPlaying(test.music));
        const float endScale = battle->getHexMap()->getScale();
        runSeconds(0.5f);
        EXPECT_EQ(battle->getHexMap()->getScale(), endScale) << "the zoom-out ends with the battle";
        // The next case expects exactly one winner, so the old log and its entries go before the
        // battle is replaced.
        over.reset();
        winners.clear();
        nextBattle();
    }
}

TEST_F(MPDestroyAllHandlerTest, OnlyTheRightSideIsExaminedAndNotWhileATurnIsReplayed) {
    startBattle(GameSetup::kLocalMultiplayer);
    // Side 0 has no unit left, but nothing examined it yet.
    for (Unit* unit : player(0)->getUnits()) {
        // Zeroing the health directly, without destroyUnit, leaves the side beaten while the test
        // itself chooses which message gets it examined.
        unit->setHealth(0);
    }
    Unit* side1Tank = player(1)->getUnits()[0];
    Unit* side0Tank = player(0)->getUnits()[0];

    // A capture by side 0 examines side 1, which can fight on.
    UnitInteractionMessage capturedBySide0(51, side0Tank, nullptr, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&capturedBySide0);
    // While a recorded turn is replayed no message decides.
    startLastingReplay(player(1), player(0), side0Tank->getId(), side1Tank->getId());
    // Without a running replay the two messages below would be ordinary ones, and the test would
    // prove nothing about replays.
    ASSERT_TRUE(ActionRecorder::isReplaying());
    UnitMessage killed(27, 0, 0, side0Tank);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&killed);
    UnitInteractionMessage capturedBySide1(51, side1Tank, nullptr, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&capturedBySide1);
    // Longer than the 1.0 s pass-and-play delay, so a decision wrongly made by any of the three
    // messages would show up by now.
    runSeconds(1.5f);
    EXPECT_TRUE(winners.empty());

    // The replay's end examines the viewer's opponent and the viewer.
    kmtest::MessageLog replayEnd({3});
    ActionRecorder::sharedInstance()->startPlayback();
    // Stops at the frame in which message 3 arrives, so the 1.1 s below count from the replay's
    // end; 600 frames are the limit if it never comes.
    for (int frame = 0; frame < 600 && replayEnd.entries.empty(); ++frame) {
        runFrames(1);
    }
    ASSERT_FALSE(replayEnd.entries.empty());
    runSeconds(1.1f);
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners[0], player(1));
}

TEST_F(MPDestroyAllHandlerTest, ACaptureExaminesTheSideThatLostTheBuilding) {
    startBattle(GameSetup::kLocalMultiplayer);
    for (Unit* unit : player(0)->getUnits()) {
        unit->setHealth(0);
    }
    // The message carries the capturing unit, here one of side 1, so side 0 is the one examined
    // and found without living units.
    UnitInteractionMessage captured(51, player(1)->getUnits()[0], nullptr, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&captured);
    runSeconds(1.1f);
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners[0], player(1));
}

TEST_F(MPDestroyAllHandlerTest, ASecondDecisionBeforeTheGameOverChangesNothing) {
    startBattle(GameSetup::kOnlineMatch);
    destroyAllUnits(player(0));
    runSeconds(1.0f);
    // Side 1 loses its units too before the first decision is out.
    destroyAllUnits(player(1));
    EXPECT_EQ(subtitleText(), mvutil::Language::getString("T_MULTIPLAYER_ENDSCREEN_WON"));
    EXPECT_TRUE(SoundSystem::sharedInstance()->isMusicPlaying("music_game_won"));
    // The first ending is due 3 s after its decision and a second would be due at 4 s. This run
    // reaches 6 s, so a second message 35 would be counted too.
    runSeconds(5.0f);
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners[0], player(1));
    // A single unblock must be enough; had the second decision blocked input as well, one block
    // would remain.
    unblockInput();
    EXPECT_FALSE(isInputBlocked()) << "one decision blocks input once";
}

TEST_F(MPDestroyAllHandlerTest, ABattleThatGoesDuringTheEndingLeavesNoZoomOutBehind) {
    startBattle(GameSetup::kOnlineMatch);
    destroyAllUnits(player(0));
    // Well inside the 3 s ending, while the map is still being zoomed out.
    runSeconds(0.5f);
    // The running scene is replaced first and given two frames to go, and only then does the test
    // drop its own hold on the battle.
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNScene::create());
    runFrames(2);
    battle.reset();
    // The map is gone; a zoom-out still scheduled would scale freed memory.
    runSeconds(1.0f);
    EXPECT_TRUE(winners.empty());
}

} // namespace
