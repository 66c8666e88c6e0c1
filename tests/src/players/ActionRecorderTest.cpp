/*
 * Feeds hand-made messages to the shared action recorder and compares what it kept: the record
 * types and fields, the spawn count, the turn snapshot and the recording player. The fixture loads
 * a battle of three units, and the tests look these up by id and pass them in the messages. A turn
 * start comes first, because it empties the list and gives the test a known beginning. State
 * carries over from message to message: an action that has started holds back further records
 * until its end message arrives, so the order of the messages is part of what is tested.
 */
#include "src/players/ActionRecorder.h"

#include "gannet/base/GNArray.h"
#include "src/object/BuildMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

// The recording side of the recorder, fed the messages the unit components send.
class ActionRecorderTest : public kmtest::BattleFixture {
protected:
    // The level has to be loaded before newBattle can start it. If the battle is null, the fatal
    // assertion leaves SetUp and the test body does not run, so no test meets a null battle or
    // recorder.
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::BattleLevel level;
        // The tests depend on these values: unit 1 is a tank of owner 0, unit 2 a tank of owner 1,
        // and unit 3 a transporter of owner 0 in column 5. Changing an id, owner or column breaks
        // the lookups and the expected record fields.
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 2, "row": 2, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1},
                          {"column": 5, "row": 3, "templateId": "transporter", "ownerIndex": 0, "unitId": 3, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        recorder = ActionRecorder::sharedInstance();
    }

    // Only the recorder hears the messages: the units on the map do not really act.
    void dispatch(Message&& message) { recorder->onGameEvent(&message); }
    // The cast is unchecked, so the index must be that of a player in the battle; with the setup
    // above the tests use 0 and 1.
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }
    // Copies just the types, in recording order, so that one comparison covers number, order and
    // kind of the records and a failure prints the whole list.
    std::vector<int32_t> recordedTypes() const {
        std::vector<int32_t> types;
        for (const RecordedAction& action : recorder->getRecordedActions()) {
            types.push_back(action.type);
        }
        return types;
    }

    ActionRecorder* recorder = nullptr;
};

// Sends whole message sequences and compares the complete list after each. The killing attack
// shows the rule best: a death start and a removal give records 13 and 21 when sent alone, as the
// last test shows, but between an attack's start and end they leave nothing, so only the 2
// remains. A move differs, with one record 0 per step and none for its start and end.
TEST_F(ActionRecorderTest, EachActionIsOneRecordAndWhatItsFollowUpBringsIsLeftOut) {
    Unit* tank = Unit::getUnitById(1);
    Unit* enemy = Unit::getUnitById(2);
    // Facings run from 0 to 5. The cases need both the present one, which must not be recorded,
    // and the next one, (facing + 1) % 6, which stays in range when the tank already faces 5.
    const int32_t facing = tank->getFacing();
    const struct {
        const char* name;
        std::vector<Message*> messages;
        // The full list expected at the end. In the turn case the first fortify arrives before the
        // turned message and is left out, while the second comes after it and is recorded, hence 1
        // and 9. A placing between build start and built message likewise adds no 17. The first
        // value of a paid resupply chooses between 15 and 16.
        std::vector<int32_t> types;
    } cases[] = {
        {"a five-tile move",
         {new UnitMessage(kMoveStartsEvent, 0, 0, tank), new UnitMessage(kMoveStepEvent, 1, 1, tank),
          new UnitMessage(kMoveStepEvent, 1, 1, tank), new UnitMessage(kMoveStepEvent, 1, 1, tank),
          new UnitMessage(kMoveStepEvent, 1, 1, tank), new UnitMessage(kMoveStepEvent, 1, 1, tank),
          new UnitMessage(kMoveEndsEvent, 0, 0, tank)},
         {0, 0, 0, 0, 0}},
        {"a killing attack",
         {new UnitInteractionMessage(kAttackStartsEvent, tank, enemy, 0), new UnitMessage(kDeathStartsEvent, 0, 0, enemy),
          new UnitMessage(kDeathEndsEvent, 0, 0, enemy), new UnitMessage(kUnitRemovedEvent, 0, 0, enemy),
          new UnitInteractionMessage(kAttackEndsEvent, tank, enemy, 0)},
         {2}},
        {"a turn to the current facing", {new UnitMessage(kTurnStartsEvent, 0, facing, tank)}, {}},
        {"a turn and its end", {new UnitMessage(kTurnStartsEvent, 1, (facing + 1) % 6, tank),
                                new UnitMessage(kFortifyStartsEvent, 0, 0, tank), new UnitMessage(kTurnedEvent, 0, 0, tank),
                                new UnitMessage(kFortifyStartsEvent, 0, 0, tank), new UnitMessage(kFortifiedEvent, 0, 0, tank)},
         {1, 9}},
        {"a build", {new UnitMessage(kBuildStartsEvent, 0, 0, tank), new UnitMessage(kUnitPlacedEvent, 0, 0, enemy),
                     new BuildMessage(kUnitBuiltEvent, tank, enemy, true, 150)},
         {20}},
        {"a surrender without a player", {new PlayerMessage(kSurrenderEvent, 0, 0, nullptr)}, {}},
        {"paid resupplies", {new UnitMessage(kPaidResupplyEvent, 0, 0, tank), new UnitMessage(kPaidResupplyEvent, 1, 0, tank)},
         {15, 16}},
    };
    for (const auto& test : cases) {
        // Empties the list, so each case is compared with its own records only.
        dispatch(PlayerMessage(kTurnBeginsEvent, 0, 0, player(0)));
        for (Message* message : test.messages) {
            recorder->onGameEvent(message);
            // The table made the message with new and it is sent once, so it is deleted here. The
            // records are compared after that and must not depend on the message still existing.
            delete message;
        }
        EXPECT_EQ(recordedTypes(), test.types) << test.name;
    }
}

// Checks which unit or player ends up in which field, for one record each of types 19, 20, 2 and
// 22, and how spawns are counted along the way.
TEST_F(ActionRecorderTest, RecordsCarryTheirFieldsAndSpawnsCountTheIdsHandedOut) {
    Unit* tank = Unit::getUnitById(1);
    Unit* enemy = Unit::getUnitById(2);
    Unit* transporter = Unit::getUnitById(3);
    dispatch(PlayerMessage(kTurnBeginsEvent, 0, 0, player(0)));
    // The count must start from 0 here, or the total of 4 further down would prove nothing.
    ASSERT_EQ(recorder->getSpawnCount(), 0);
    dispatch(UnitsMessage(kUnitsPlacedEvent, transporter, {tank, enemy}, 0, 0));
    dispatch(UnitMessage(kBuildStartsEvent, 0, 0, tank));
    dispatch(BuildMessage(kUnitBuiltEvent, tank, enemy, true, 150));
    dispatch(UnitInteractionMessage(kAttackStartsEvent, tank, enemy, 0));
    // Sent on purpose while the attack is still open, so it must not give a record.
    dispatch(PlayerMessage(kSurrenderEvent, 0, 0, player(1)));

    // A reference to the recorder's own list, not a copy: the fourth record, added further down,
    // is read through it too.
    const auto& actions = recorder->getRecordedActions();
    ASSERT_EQ(actions.size(), 3u) << "the surrender waits for the attack's end";
    EXPECT_EQ(actions[0].type, 19);
    // The placed units follow one another as pairs of unit id and template id, in the order they
    // were passed; the transporter itself is not among them.
    EXPECT_EQ(actions[0].values, (std::vector<int32_t>{1, tank->getTemplateId(), 2, enemy->getTemplateId()}));
    EXPECT_EQ(actions[0].playerId, 0);
    EXPECT_EQ(actions[0].column, 5);
    EXPECT_EQ(actions[1].type, 20);
    // For a build the record's own unit is the new one and otherId is the builder. The player is
    // the new unit's owner, 1, and not the builder's, 0.
    EXPECT_EQ(actions[1].unitId, 2);
    EXPECT_EQ(actions[1].otherId, 1);
    EXPECT_EQ(actions[1].playerId, 1);
    EXPECT_TRUE(actions[1].flag);
    EXPECT_EQ(actions[1].amount, 150);
    EXPECT_EQ(actions[2].type, 2);
    EXPECT_EQ(actions[2].otherId, 2);
    // Unit 1 of player 0 attacks, yet the record holds 1, the player who owns the target.
    EXPECT_EQ(actions[2].playerId, 1);
    EXPECT_EQ(recorder->getSpawnCount(), 4) << "a transporter with two units, and a build";

    dispatch(UnitInteractionMessage(kAttackEndsEvent, tank, enemy, 0));
    // The surrender sent during the attack was dropped, not queued. It has to be sent again, and
    // the list grows from 3 to 4; a queued one on top would have made 5.
    dispatch(PlayerMessage(kSurrenderEvent, 0, 0, player(1)));
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[3].type, 22);
    EXPECT_EQ(actions[3].playerId, 1);
    EXPECT_EQ(actions[3].secondReserved, -1);
}

// Follows the recorder through three kinds of start: an ordinary turn start takes a snapshot and
// empties the list, a loaded battle keeps the list over its first turn start, and a new battle
// clears both the list and the recording player.
TEST_F(ActionRecorderTest, TurnStartsTakeASnapshotExceptTheFirstOfALoadedBattle) {
    Unit* tank = Unit::getUnitById(1);
    // Seeded before the turn start; the save data filled after a recorded move must still hold
    // this 77.
    setRandomSeed(77);
    dispatch(PlayerMessage(kTurnBeginsEvent, 0, 0, player(0)));
    EXPECT_EQ(recorder->getRecordingPlayer(), player(0));
    const size_t entries = recorder->getTurnSnapshot().size();
    EXPECT_EQ(entries, Unit::getUnitRegistry().size());
    dispatch(UnitMessage(kMoveStepEvent, 1, 1, tank));
    RecorderSaveRecord saved;
    recorder->getSaveData(&saved);
    EXPECT_EQ(saved.randomState, 77u);

    // The snapshot was taken before this message, so the new squad id 9 has to be written into the
    // existing entry of unit 1.
    dispatch(UnitMessage(kSquadChangedEvent, 9, 0, tank));
    for (const UnitSaveData& entry : recorder->getTurnSnapshot()) {
        if (entry.unitId == 1) {
            EXPECT_EQ(entry.squadId, 9);
        }
    }

    // A loaded battle: message 1 (1) keeps the list, and so does its first turn start.
    dispatch(Message(kGameStartedEvent, 1, 0));
    // The list keeps its one move, but the recording player still changes to player 1.
    dispatch(PlayerMessage(kTurnBeginsEvent, 1, 0, player(1)));
    EXPECT_EQ(recordedTypes(), (std::vector<int32_t>{0}));
    EXPECT_EQ(recorder->getRecordingPlayer(), player(1));
    // The exception covers one turn start only; this second one empties the list as usual.
    dispatch(PlayerMessage(kTurnBeginsEvent, 0, 1, player(0)));
    EXPECT_TRUE(recordedTypes().empty());

    dispatch(UnitMessage(kMoveStepEvent, 1, 1, tank));
    dispatch(Message(kGameStartedEvent, 0, 0));
    EXPECT_TRUE(recordedTypes().empty()) << "a new battle starts empty";
    EXPECT_EQ(recorder->getRecordingPlayer(), nullptr);
}

// After leaving the battle a placing is not recorded; the next game start makes it count again. A
// running replay then blocks steps and placings alike.
TEST_F(ActionRecorderTest, NothingIsRecordedDuringAReplayAndSpawnsOnlyWhileRecording) {
    Unit* tank = Unit::getUnitById(1);
    dispatch(PlayerMessage(kTurnBeginsEvent, 0, 0, player(0)));
    dispatch(Message(kLeaveBattleEvent, 0, 0));
    dispatch(UnitMessage(kUnitPlacedEvent, 0, 0, tank));
    EXPECT_TRUE(recordedTypes().empty());
    // The value 1 marks a loaded battle, which switches recording on again without a turn start.
    dispatch(Message(kGameStartedEvent, 1, 0));
    dispatch(UnitMessage(kUnitPlacedEvent, 0, 0, tank));
    EXPECT_EQ(recordedTypes(), (std::vector<int32_t>{17}));

    // Starting the replay also replaces the list: the 17 recorded before is gone and a single 23
    // stands there.
    startLastingReplay(player(0), player(1), 1, 2);
    dispatch(UnitMessage(kMoveStepEvent, 1, 1, tank));
    dispatch(UnitMessage(kUnitPlacedEvent, 0, 0, tank));
    EXPECT_EQ(recordedTypes(), (std::vector<int32_t>{23})) << "only the replay's own record";
}

} // namespace

// Sends one message per record type and checks templateId. Types 2, 17, 19, 20 and 21 carry a
// template, the others listed here -1. The test stands outside the unnamed namespace but can still
// use the fixture, since both are in the same source file.
TEST_F(ActionRecorderTest, OnlyTheTypesTheTableListsCarryTheActingUnitsTemplate) {
    Unit* tank = Unit::getUnitById(1);
    Unit* enemy = Unit::getUnitById(2);
    Unit* transporter = Unit::getUnitById(3);
    const int32_t facing = tank->getFacing();
    const struct {
        int32_t type;
        Message* message;
        // The unit whose template the record holds; null: -1.
        Unit* templateOf;
    } cases[] = {
        {0, new UnitMessage(kMoveStepEvent, 1, 1, tank), nullptr},
        {1, new UnitMessage(kTurnStartsEvent, 1, (facing + 1) % 6, tank), nullptr},
        {2, new UnitInteractionMessage(kAttackStartsEvent, tank, enemy, 0), tank},
        {4, new UnitInteractionMessage(kSupplyStartsEvent, tank, enemy, 0), nullptr},
        {6, new UnitInteractionMessage(kCaptureStartsEvent, tank, enemy, 0), nullptr},
        {7, new UnitInteractionMessage(kLoadingStartsEvent, transporter, tank, 0), nullptr},
        {9, new UnitMessage(kFortifyStartsEvent, 0, 0, tank), nullptr},
        {10, new UnitMessage(kUnfortifyStartsEvent, 0, 0, tank), nullptr},
        {11, new UnitMessage(kCamouflageStartsEvent, 0, 0, tank), nullptr},
        {12, new UnitMessage(kCamouflageEndsEvent, 0, 0, tank), nullptr},
        {13, new UnitMessage(kDeathStartsEvent, 0, 0, enemy), nullptr},
        {15, new UnitMessage(kPaidResupplyEvent, 0, 0, tank), nullptr},
        {17, new UnitMessage(kUnitPlacedEvent, 0, 0, enemy), enemy},
        {19, new UnitsMessage(kUnitsPlacedEvent, transporter, {tank}, 0, 0), transporter},
        {20, new BuildMessage(kUnitBuiltEvent, tank, enemy, true, 150), enemy},
        {21, new UnitMessage(kUnitRemovedEvent, 0, 0, enemy), enemy},
        {23, new UnitInteractionMessage(kSonarPingStartsEvent, tank, enemy, 0), nullptr},
        {24, new UnitMessage(kMineRevealedEvent, 0, 0, tank), nullptr},
    };
    for (const auto& test : cases) {
        dispatch(PlayerMessage(kTurnBeginsEvent, 0, 0, player(0)));
        // A build is recorded from its built message, which follows a build start in real play.
        // The start itself adds nothing, so the list still holds one record.
        if (test.type == 20) {
            dispatch(UnitMessage(kBuildStartsEvent, 0, 0, tank));
        }
        recorder->onGameEvent(test.message);
        delete test.message;
        const auto& actions = recorder->getRecordedActions();
        // Has to be fatal, because the next lines read actions[0] and would reach past the end of
        // an empty list.
        ASSERT_EQ(actions.size(), 1u) << "type " << test.type;
        EXPECT_EQ(actions[0].type, test.type);
        EXPECT_EQ(actions[0].templateId, test.templateOf ? test.templateOf->getTemplateId() : -1) << "type " << test.type;
        // Whatever the record waits for ends it, so that the next one is recorded.
        for (const int32_t followUp : {kAttackEndsEvent, kDeathEndsEvent, kSupplyEndsEvent, kCaptureEndsEvent,
                                       kLoadingEndsEvent, kFortifiedEvent, kUnfortifiedEvent, kCamouflageStartedEvent,
                                       kCamouflageEndedEvent, kTurnedEvent, kSonarPingEndsEvent}) {
            // Sends the whole set of end messages after each case instead of picking the right
            // one. Records they might leave do no harm, as the next turn start empties the list.
            dispatch(UnitMessage(followUp, 0, 0, tank));
        }
    }
}
