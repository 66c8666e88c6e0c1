/*
 * The tests build battles from small level descriptions and a GameSetup, then check what building,
 * running, leaving and destroying a battle does to the players, units, HUD, script, sound and
 * input. The usual path is loadBattleLevels, then newBattle with a level id and a setup, then
 * checks on the fixture's battle and on the singletons and context it fills; runBattle comes in
 * between when a check needs the battle to be running. Since much of the state sits in singletons
 * and static lists, tests that build several battles in a row call nextBattle before each new one.
 * Values that building reads, such as the profile's name and gold, are set before newBattle.
 */
#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/profile/PlayerProfile.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/units/GameQueries.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"
#include "src/sprite/CarrierLoadingSprite.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/util/IBattleHud.h"
#include "src/util/IBattleScript.h"
#include "src/util/IBattleTurns.h"
#include "support/BattleFixture.h"
#include "support/GameAnalyticsHits.h"
#include "support/LogCapture.h"
#include "support/SoundFixture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// A plain copy of what a test compares about a player, so a whole list of sides can be checked
// with one EXPECT_EQ and printed readably when it differs.
struct Side {
    // Holds the player's id, not the position in the player list: with a neutral record first, the
    // first entry has index 1.
    int32_t index;
    bool computer;
    std::string name;
};

class GameSceneSetupTest : public kmtest::BattleFixture {
protected:

    // Copies the players in list order, so the expected lists must follow that order too. The
    // result keeps no pointers into the battle and stays valid after it is gone.
    std::vector<Side> sides() const {
        std::vector<Side> result;
        for (uint32_t i = 0; i < battle->getPlayers()->count(); ++i) {
            // The cast is unchecked, so it relies on the player list holding nothing but Player
            // objects.
            auto* player = static_cast<Player*>(battle->getPlayers()->objectAtIndex(i));
            result.push_back({player->getId(), player->isComputer(), player->getName()});
        }
        return result;
    }

    // An online match with this device's player as the current participant.
    mvutil::TurnbasedMatch* onlineMatch(int32_t status = 1) {
        // The profile's id must equal the player id given to participant "p-me" below; that
        // equality is what makes this device's player the one whose turn it is.
        PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-me", "me-id", "Me");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-you", "you-id", "You");
        match = mvutil::TurnbasedMatch::create("", "m1", {"p-me", "p-you"}, 0, status, nullptr, 0, false);
        // The field holds its own reference, so the one that came with create is given up here.
        // Releasing before the assignment could free the match while it is still needed.
        match->release();
        // The caller gets a borrowed pointer and must not release it; the field keeps the match
        // alive.
        return match;
    }

    // Holds one match at a time: assigning another drops this reference to the earlier one.
    gannet::GNRetained<mvutil::TurnbasedMatch> match;
};

// Stands in the same namespace as Side so that std::vector's comparison finds it by
// argument-dependent lookup when gtest compares two lists.
bool operator==(const Side& a, const Side& b) {
    return a.index == b.index && a.computer == b.computer && a.name == b.name;
}

// gtest picks this up to print a failing list; without it the sides would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const Side& side) {
    return out << "{" << side.index << ", " << (side.computer ? "computer" : "human") << ", " << side.name << "}";
}

// A neutral record yields no player but still uses up an index. In single player the human is the
// side with index 0, so a neutral record in that place leaves two computer sides and the profile's
// name unused.
TEST_F(GameSceneSetupTest, SidesByGameModeSkipNeutralRecordsButNotTheirIndex) {
    struct Case {
        const char* name;
        int32_t gameMode;
        std::vector<const char*> factions;
        std::vector<Side> expected;
    };
    // Pass and play names count from the index plus one, not from the position among the playing
    // sides: US, Neutral, JP gives indices 0 and 2 and so "PLAYER 1" and "PLAYER 3".
    const Case cases[] = {
        {"single player", 0, {"US", "JP"}, {{0, false, "Ada"}, {1, true, ""}}},
        {"single player, neutral first", 0, {"Neutral", "US", "JP"}, {{1, true, ""}, {2, true, ""}}},
        {"pass and play, neutral first", 1, {"Neutral", "US", "JP"}, {{1, false, "PLAYER 2"}, {2, false, "PLAYER 3"}}},
        {"pass and play, three", 1, {"US", "JP", "US"},
         {{0, false, "PLAYER 1"}, {1, false, "PLAYER 2"}, {2, false, "PLAYER 3"}}},
        {"pass and play, neutral second", 1, {"US", "Neutral", "JP"}, {{0, false, "PLAYER 1"}, {2, false, "PLAYER 3"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        kmtest::BattleLevel level;
        // Builds a JSON array with one object per faction; the separator is left out before the
        // first, so US and JP become [{"factionId": "US"}, {"factionId": "JP"}].
        level.players = "[";
        for (size_t i = 0; i < test.factions.size(); ++i) {
            level.players += std::string(i ? ", " : "") + "{\"factionId\": \"" + test.factions[i] + "\"}";
        }
        level.players += "]";
        nextBattle();
        loadBattleLevels({level});
        // Has to be set before newBattle, because sides() is read straight after building, with no
        // turn run in between.
        PlayerProfile::sharedInstance()->setPlayerName("Ada");
        ASSERT_NE(newBattle(1, setupOf(test.gameMode)), nullptr);
        EXPECT_EQ(sides(), test.expected);
    }
}

// The amounts differ on purpose, so each result shows its source: 777 gold and 5000 experience
// come from the profile, 450 is the start gold of the setup, and 1000 is neither.
TEST_F(GameSceneSetupTest, GoldAndExperienceOfTheSidesByGameMode) {
    struct Case {
        const char* name;
        int32_t gameMode;
        bool tutorial;
        std::vector<int32_t> gold;
        std::vector<int32_t> xp;
    };
    const Case cases[] = {
        {"single player takes the profile's", 0, false, {777, 1000}, {5000, 0}},
        {"a tutorial gives exactly 1000 and no experience", 0, true, {1000, 1000}, {0, 0}},
        {"pass and play gives every side the start gold", 1, false, {450, 450}, {0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        kmtest::BattleLevel level;
        // The first two cases share game mode 0 and differ just in this tag, so it is the level
        // and not the setup that makes a tutorial. The trailing comma is needed because the text
        // is spliced in front of further fields of the level.
        level.extra = test.tutorial ? "\"tags\": [0], " : "";
        nextBattle();
        loadBattleLevels({level});
        PlayerProfile::sharedInstance()->setGold(777);
        PlayerProfile::sharedInstance()->raiseXp(5000);
        // Must listen before newBattle, since the gold is handed out while the battle is being
        // built.
        kmtest::MessageLog goldSet({kGoldSetEvent});
        ASSERT_NE(newBattle(1, setupOf(test.gameMode, 1, 450)), nullptr);
        EXPECT_EQ(battle->isTutorial(), test.tutorial);
        EXPECT_EQ(getGameContext()->getInt("game.tutorial"), test.tutorial ? 1 : 0);
        // Both sides are read by position, which relies on the default level having two players,
        // matching the two values in each expected list.
        for (uint32_t i = 0; i < 2; ++i) {
            auto* player = static_cast<Player*>(battle->getPlayers()->objectAtIndex(i));
            EXPECT_EQ(player->getGold(), test.gold[i]) << i;
            EXPECT_EQ(player->getXp(), test.xp[i]) << i;
        }
        EXPECT_FALSE(goldSet.entries.empty());
    }
}

TEST_F(GameSceneSetupTest, LevelUnitsArePlacedTurnedHiddenAndLoaded) {
    kmtest::BattleLevel level;
    level.rows = {"0 0 0 0 1 1 1 1", "0 0 0 0 1 1 1 1", "0 0 0 0 1 1 1 1", "0 0 0 0 1 1 1 1"};
    // The ids are out of order and 9 is the highest, so the next free id is 10. A placementValue
    // of -1 means no cargo, while a template name asks for a unit of that template to be loaded.
    // Unit 9 has rotationPlusOne 6 and ends up with facing 5; units without the field keep facing
    // 0.
    level.units = R"([
      {"column": 0, "row": 0, "templateId": "tank", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
      {"column": 1, "row": 0, "templateId": "tank", "ownerIndex": 0, "unitId": 9, "placementValue": -1,
       "rotationPlusOne": 6},
      {"column": 2, "row": 0, "templateId": "transporter", "ownerIndex": 0, "unitId": 5, "placementValue": "tank",
       "squadId": 4},
      {"column": 3, "row": 0, "templateId": "tank", "ownerIndex": 1, "unitId": 6, "placementValue": "tank"},
      {"column": 0, "row": 1, "templateId": "mine", "ownerIndex": -1, "unitId": 2, "placementValue": -1},
      {"column": 5, "row": 1, "templateId": "carrier", "ownerIndex": 1, "unitId": 8, "placementValue": -1}])";
    loadBattleLevels({level});
    // Declared before the message log, whose action captures it by reference, so that it is
    // destroyed after that log.
    kmtest::TaskLog turned;
    kmtest::MessageLog placed({24});
    // Subscribes to each unit as its message 24 arrives, in the middle of building. Subscribing
    // after newBattle would be too late to see the turn. The cast requires that message 24 is sent
    // as a UnitMessage.
    placed.action = [&turned](Message* message) {
        static_cast<UnitMessage*>(message)->getUnit()->subscribeTask(72, &turned);
    };
    kmtest::LogCapture log;
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    // A load the tank cannot take is reported and skipped; the battle is still built, as the
    // non-null result above shows.
    EXPECT_NE(log.take().find("unit 6 of level 1 carries template 0 but cannot transport it"), std::string::npos);

    EXPECT_EQ(Unit::getUnitById(3)->getFacing(), 0);
    EXPECT_EQ(Unit::getUnitById(9)->getFacing(), 5);
    EXPECT_EQ(turned.taskIds, (std::vector<int32_t>{72})) << "only the turned unit";
    // Placed hidden; the first turn's sight shows the active side's units, the fog hides the far carrier.
    EXPECT_FALSE(Unit::getUnitById(3)->isInvisible());
    EXPECT_TRUE(Unit::getUnitById(8)->isInvisible());
    EXPECT_FALSE(Unit::getUnitById(2)->isHiddenByFog()) << "mines are not hidden by fog";
    EXPECT_TRUE(Unit::getUnitById(2)->isHiddenAsMine()) << "a neutral mine is unseen until revealed";
    EXPECT_TRUE(Unit::getUnitById(8)->getCarrierComponent()->getLoadingSprite()->arePlanesPlaced());

    // The transporter's cargo takes the next id, the transporter's squad and no place on the map.
    Unit* cargo = Unit::getUnitById(10);
    ASSERT_NE(cargo, nullptr);
    // The counter holds the last id given out, not the next one: 9 is the highest in the level,
    // the cargo takes 10, and the counter stays at 10.
    EXPECT_EQ(Unit::getUnitIdCounter(), 10);
    EXPECT_EQ(cargo->getTemplateId(), kTank);
    EXPECT_EQ(cargo->getSquadId(), 4);
    EXPECT_EQ(cargo->getTransporter(), Unit::getUnitById(5));
    EXPECT_EQ(Unit::getUnitById(5)->getTransportComponent()->getLoadedUnits(), std::vector<Unit*>{cargo});
    EXPECT_EQ(cargo->getTile(), nullptr);
    EXPECT_EQ(Unit::getUnitById(11), nullptr) << "nothing loaded into the tank";
}

// Pending orders sit in a static list that is not tied to a battle, so an order left there could
// reach a later battle's squad that happens to have the same id.
TEST_F(GameSceneSetupTest, ANewBattlesSquadsTakeNoOrdersLeftWaitingByTheBattleBefore) {
    kmtest::BattleLevel level;
    level.units = R"([{"column": 2, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 1, "placementValue": -1,
                       "squadId": 2}])";
    loadBattleLevels({level});
    Order* waiting = Order::createOrder(nullptr, -1, 1, false, Order::kMove);
    // The same squad id as the level's tank; with a different id the order would not match the
    // squad and the first check below would prove nothing.
    waiting->setPendingSquadId(2);
    Order::addPendingOrder(waiting);
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    SquadLeaderComponent* squad = Unit::getUnitById(1)->getSquadLeaderComponent();
    ASSERT_NE(squad, nullptr);
    EXPECT_TRUE(squad->getOrders().empty());
    EXPECT_TRUE(Order::getPendingOrders().empty());
}

// With the flag off, side 0 is human and side 1 is the computer; turning it on changes side 0
// alone.
TEST_F(GameSceneSetupTest, WithTheComputerOnBothSidesNoSideIsHuman) {
    for (const bool both : {false, true}) {
        nextBattle();
        loadBattleLevels({kmtest::BattleLevel()});
        GameSetup setup = setupOf(GameSetup::kSinglePlayer);
        setup.computerOnBothSides = both;
        ASSERT_NE(newBattle(1, setup), nullptr);
        EXPECT_EQ(dynamic_cast<Player*>(battle->getPlayers()->objectAtIndex(0))->isComputer(), both);
        EXPECT_TRUE(dynamic_cast<Player*>(battle->getPlayers()->objectAtIndex(1))->isComputer());
    }
}

TEST_F(GameSceneSetupTest, ALevelWithoutUnitsStartsTheIdCounterAtZero) {
    loadBattleLevels({kmtest::BattleLevel()});
    // A leftover value other than zero, so that the 0 expected below can only come from building
    // the battle.
    Unit::setUnitIdCounter(40);
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    EXPECT_EQ(Unit::getUnitIdCounter(), 0);
}

// What is checked before runBattle is the work of building alone; the active player, the map view
// hit and the running script are checked after it.
TEST_F(GameSceneSetupTest, ANewBattlePublishesItsStateAndStarts) {
    kmtest::BattleLevel level;
    level.extra = R"("scriptName": "mission1", "triggers": [{"type": 6, "callbackName": "begin"}], )";
    loadBattleLevels({level});
    // The function counts its calls instead of setting a flag, so the "1" read later proves that
    // the trigger ran it exactly once. The file must exist before newBattle, which already starts
    // the script.
    writeMissionScript("mission1", "begun = 0\nfunction begin() begun = begun + 1 end\n");
    kmtest::MessageLog started({1});
    kmtest::GameAnalyticsHits hits;
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    Context* context = getGameContext();
    EXPECT_EQ(context->getInt("game.mode"), 0);
    EXPECT_EQ(context->getInt("ai.vs"), 1);
    EXPECT_EQ(context->getInt("ai.show"), 0);
    EXPECT_EQ(context->getInt("game.state"), 1);
    EXPECT_EQ(context->getInt("damage.modifier"), 100);
    EXPECT_EQ(context->getInt("aoe.combat"), -1);
    EXPECT_EQ(context->getObject("player.list"), battle->getPlayers());
    // Compares the whole log, so a second start message would fail the test as much as a missing
    // one.
    EXPECT_EQ(started.entries, (std::vector<std::array<int32_t, 3>>{{1, 0, 0}}));
    EXPECT_EQ(battle->getHexMap()->getScale(), 0.75f);
    EXPECT_EQ(battle->getSaveVersion(), 11);
    EXPECT_TRUE(ActionRecorder::sharedInstance()->isRecording());
    ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
    EXPECT_EQ(evalScript("return begun"), "1") << "a new battle starts its script";
    // The folders below the scenes reach the same HUD and script.
    EXPECT_EQ(GlobalHud::current(), GameScene::getGlobalHud());
    EXPECT_EQ(IBattleHud::current(), GameScene::getGlobalHud());
    EXPECT_EQ(IBattleScript::current(), ScriptManager::sharedInstance());
    EXPECT_EQ(GameScene::getGlobalHud()->getScene(), battle.get());
    EXPECT_EQ(hits.events(), std::vector<std::string>{"MAPS|MAPS_PLAYED|MAP_1"});

    // The players see the HUD's keys, the HUD the map's, the map the battle's.
    auto* player = static_cast<Player*>(battle->getPlayers()->objectAtIndex(0));
    EXPECT_EQ(player->getContext()->getParent(), GameScene::getGlobalHud()->getContext());
    EXPECT_EQ(GameScene::getGlobalHud()->getContext()->getParent(), battle->getHexMap()->getContext());
    EXPECT_EQ(battle->getHexMap()->getContext()->getParent(), context);

    // The event for the played map was already recorded before this answer; the view hit is looked
    // for only after the answer and the run.
    PlayerProfile::sharedInstance()->answerAnalyticsPopup(true);
    runBattle();
    EXPECT_EQ(activePlayer(), player);
    EXPECT_EQ(hits.last(), "VIEW|MAP_1|");
    EXPECT_TRUE(ScriptManager::sharedInstance()->isRunning());
}

// The setup's faction 2 puts this device's player on the second side although "p-me" comes first
// in the match, so the opponent gets side 0. The profile's gold follows the local player to side
// 1.
TEST_F(GameSceneSetupTest, AnOnlineMatchNamesItsSidesByParticipant) {
    loadBattleLevels({kmtest::BattleLevel()});
    PlayerProfile::sharedInstance()->setGold(321);
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 2), onlineMatch()), nullptr);
    // The variables stand for side 0 and side 1, not for local and remote: here "us" is the
    // opponent and "them" is this device's player.
    auto* us = static_cast<Player*>(battle->getPlayers()->objectAtIndex(0));
    auto* them = static_cast<Player*>(battle->getPlayers()->objectAtIndex(1));
    EXPECT_EQ(us->getParticipantId(), "p-you");
    EXPECT_EQ(us->getName(), "You");
    EXPECT_EQ(them->getParticipantId(), "p-me");
    EXPECT_EQ(them->getName(), "Me");
    EXPECT_EQ(getLocalPlayer(), them);
    EXPECT_EQ(them->getGold(), 321);
    EXPECT_EQ(getGameContext()->getString("game.tbmp.match.id"), "m1");

    // An opponent the service does not know yet keeps no participant id.
    nextBattle();
    loadBattleLevels({kmtest::BattleLevel()});
    PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
    kmtest::MultiplayerRecorder::addParticipant("m2", "p-me", "me-id", "Me");
    // "p-new" is listed in the match but was never added to the recorder, unlike "p-me" just
    // above, which makes it the unknown opponent.
    match = mvutil::TurnbasedMatch::create("", "m2", {"p-me", "p-new"}, 0, 1, nullptr, 0, false);
    match->release();
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 2), match), nullptr);
    us = static_cast<Player*>(battle->getPlayers()->objectAtIndex(0));
    them = static_cast<Player*>(battle->getPlayers()->objectAtIndex(1));
    EXPECT_EQ(us->getParticipantId(), "");
    EXPECT_EQ(them->getParticipantId(), "p-me");
    EXPECT_EQ(them->getName(), "Me");
}

// Each refusal must return null, log its reason and leave no global HUD behind, so that no
// half-built battle stays reachable.
TEST_F(GameSceneSetupTest, BattlesThatCannotBeBuiltSaySo) {
    loadBattleLevels({kmtest::BattleLevel()});
    struct Case {
        const char* name;
        int32_t levelId;
        GameSetup setup;
        bool withMatch;
        const char* report;
    };
    // Each row breaks one condition: a faction of -1, an online setup without a match, a match
    // whose current participant is not the profile's player, and level id 5 when just level 1 is
    // loaded.
    const Case cases[] = {
        {"no faction", 1, setupOf(GameSetup::kSinglePlayer, -1), false, "Assert failed: Invalid Fraction!"},
        {"no match", 1, setupOf(GameSetup::kOnlineMatch), false, "Assert failed: tbmpMatch == NULL!?"},
        {"another player's turn", 1, setupOf(GameSetup::kOnlineMatch), true,
         "Assert failed: Profile Player and Active Participant don't match!"},
        {"no such level", 5, setupOf(GameSetup::kSinglePlayer), false, "HexMap: no level with id 5"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mvutil::TurnbasedMatch* given = test.withMatch ? onlineMatch() : nullptr;
        // Must come after onlineMatch, which sets the local id to "me-id". The other way round,
        // the profile would fit the current participant and the third case would no longer be
        // refused for that reason.
        PlayerProfile::sharedInstance()->setLocalPlayerId("someone-else");
        kmtest::LogCapture log;
        EXPECT_EQ(newBattle(test.levelId, test.setup, given), nullptr);
        EXPECT_NE(log.take().find(test.report), std::string::npos);
        EXPECT_EQ(GameScene::getGlobalHud(), nullptr);
    }
}

// Theme 1 takes the land ambience, while themes 2 and 0 both take the sea one.
TEST_F(GameSceneSetupTest, TheFirstEntryPlaysTheAmbienceOfTheMapsThemeOnceItIsNotPlaying) {
    const struct {
        int32_t theme;
        const char* ambience;
    } cases[] = {{1, "atmo_land"}, {2, "atmo_sea"}, {0, "atmo_sea"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.theme);
        nextBattle();
        // Both sounds are supplied in each pass, so a wrong choice shows up as the wrong music and
        // not as a missing resource.
        for (const char* music : {"atmo_land", "atmo_sea"}) {
            const std::vector<unsigned char> bytes = kmtest::toneBytes(2205, 2, 44100);
            folders->addResource(std::string("sounds/") + music + ".ogg", std::string(bytes.begin(), bytes.end()));
        }
        SoundSystem* sound = SoundSystem::sharedInstance();
        kmtest::BattleLevel level;
        level.extra = "\"mapTheme\": " + std::to_string(test.theme) + ", ";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        EXPECT_TRUE(sound->isMusicPlaying(test.ambience));
        // Keeping the player object allows an identity check: the same pointer after leaving and
        // entering again means the ambience was not started anew, which a check by name could not
        // tell.
        mvutil::AudioPlayer* playing = sound->getMusicPlayer();
        battle->onExit();
        battle->onEnter();
        EXPECT_EQ(sound->getMusicPlayer(), playing) << "an ambience that plays goes on";
    }
}

// Blocking is counted, and the count is put aside on exit and brought back on entry. Two blocks
// are stashed as 2 and input is free while away; the block taken meanwhile is replaced on entry,
// not added. After one unblock the count is 1, after the second 0; had the blocks been added up to
// 3, input would still be blocked.
TEST_F(GameSceneSetupTest, LeavingWithInputBlockedAndComingBackRestoresTheBlock) {
    loadBattleLevels({kmtest::BattleLevel()});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    EXPECT_TRUE(battle->isInputDelegateActive());
    blockInput();
    blockInput();
    battle->onExit();
    EXPECT_FALSE(isInputBlocked());
    EXPECT_FALSE(battle->isInputDelegateActive());
    blockInput();
    battle->onEnter();
    unblockInput();
    EXPECT_TRUE(isInputBlocked()) << "two holders came back";
    unblockInput();
    EXPECT_FALSE(isInputBlocked());

    // One block is stashed by the first exit, which sets the live count to 0. The second exit
    // reports the invalid state but still stashes, now 0, so entering again restores no block.
    blockInput();
    battle->onExit();
    // Created between the two exits, so the report found below belongs to the second one.
    kmtest::LogCapture log;
    battle->onExit();
    EXPECT_NE(log.take().find("Assert failed: Invalid state!"), std::string::npos);
    battle->onEnter();
    EXPECT_FALSE(isInputBlocked()) << "the second exit stashed the freed counter";
}

TEST_F(GameSceneSetupTest, TheBattleLeavesCleanSingletonsBehind) {
    kmtest::BattleLevel level;
    level.extra = R"("scriptName": "mission1", )";
    level.units = R"([{"column": 0, "row": 0, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1}])";
    loadBattleLevels({level});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    // Left blocked on purpose: without a block held at this point, the last check would pass even
    // if destroying the battle did not clear it.
    blockInput();
    // Both fixture handles are dropped before the first check, so the singletons are read as the
    // next battle would find them.
    battle.reset();
    stepper.reset();
    EXPECT_EQ(GameScene::getGlobalHud(), nullptr);
    EXPECT_EQ(GlobalHud::current(), nullptr);
    EXPECT_EQ(IBattleHud::current(), nullptr);
    EXPECT_EQ(ScriptManager::sharedInstance(), nullptr);
    EXPECT_EQ(IBattleScript::current(), nullptr);
    EXPECT_EQ(IBattleTurns::getBattleTurn(), 0);
    EXPECT_EQ(ActionRecorder::peekSharedInstance(), nullptr);
    EXPECT_EQ(TriggerManager::peekSharedInstance(), nullptr);
    EXPECT_EQ(getGameContext()->getObject("player.list"), nullptr);
    EXPECT_EQ(HexMap::currentMap, nullptr);
    EXPECT_FALSE(isInputBlocked());
}

} // namespace
