/*
 * Replays recorded turns of player 1 to player 0 and checks when the replay ends, which records it
 * skips or waits for, and what it leaves in the battle. A test hands its records to the shared
 * recorder, dispatches the start event, lets frames run and reads the finish event from a log that
 * has to exist before the event is sent. Tests of the rewind take the turn snapshot before they
 * change any unit, since the start event puts the battle back to it. A derived fixture swaps the
 * unit type to time the pause after a deadly attack.
 */
#include "src/players/ActionRecorder.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/AiPlayer.h"
#include "src/players/Order.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// The playing side of the recorder: a recorded turn replayed for the other player.
class ActionRecorderReplayTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        startBattle();
    }

    // Separate from SetUp so that a derived fixture can register resources before the units are
    // made. Unit 1 belongs to player 0 and unit 2 to player 1; the tests refer to them by these
    // ids.
    void startBattle() {
        kmtest::BattleLevel level;
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        loadDescription(levelDescription(level));
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        recorder = ActionRecorder::sharedInstance();
        // With this setting animation.speed reads 1 - 0.25 = 0.75 once a replay has ended, which
        // the tests use to see that the speed was put back.
        PlayerProfile::sharedInstance()->setAnimationSpeed(0.25f);
    }

    // Called from startBattle before the description is loaded, so an override can still change
    // the units or add templates.
    virtual std::string levelDescription(const kmtest::BattleLevel& level) const {
        return kmtest::battleLevelsDescription({level});
    }

    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // The computer's turn (player 1) as recorded, replayed for player 0.
    void replay(const std::vector<RecordedAction>& actions, int32_t spawnCount = 0) {
        // Filled from the recorder first, so fields not set below keep the values the recorder
        // already holds.
        RecorderSaveRecord turn;
        recorder->getSaveData(&turn);
        turn.recordingPlayerId = player(1)->getId();
        turn.actions = actions;
        turn.spawnCount = spawnCount;
        recorder->applySaveData(turn);
        // The viewer goes first, the player whose turn is shown second. The rewind happens within
        // the dispatch: tests look at its result before any frame has run.
        TwoPlayerMessage message(kReplayStartsEvent, 0, 0, player(0), player(1));
        GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }

    static RecordedAction record(int32_t type, int32_t unitId, bool visible = true) {
        RecordedAction action;
        action.type = type;
        action.unitId = unitId;
        action.visible = visible;
        return action;
    }

    // Frames until the time has passed.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    ActionRecorder* recorder = nullptr;
};

TEST_F(ActionRecorderReplayTest, AReplayWithNothingShownEndsAsItsStartDelayEnds) {
    RecordedAction hiddenStep = record(0, 2, false);
    hiddenStep.column = 6;
    hiddenStep.row = 3;
    kmtest::MessageLog finished({kReplayFinishedEvent});
    replay({hiddenStep, record(24, 2)});
    EXPECT_TRUE(recorder->isReplayMode());
    // 0.45 s is 27 frames and the 0.1 s below adds 6, so the end must fall after frame 27 and no
    // later than frame 33, around a start delay of 0.5 s.
    runSeconds(0.45);
    EXPECT_TRUE(finished.entries.empty());
    runSeconds(0.1);
    // The second number is 1 here, where nothing was shown, and also after playback at once; a
    // ping that was shown gives 0.
    EXPECT_EQ(finished.entries, (std::vector<std::array<int32_t, 3>>{{3, 1, 0}}));
    EXPECT_FALSE(recorder->isReplayMode());
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.75f) << "1 minus the player's setting";
}

// Records from another device may name anything: each bad one is skipped and the replay goes on.
TEST_F(ActionRecorderReplayTest, RecordsNamingNoUnitTileTemplateOrTypeAreSkipped) {
    RecordedAction offTheMap = record(0, 2);
    offTheMap.column = 99;
    RecordedAction unknownTemplate = record(17, 40);
    unknownTemplate.templateId = 999;
    unknownTemplate.column = 2;
    unknownTemplate.row = 2;
    kmtest::MessageLog finished({kReplayFinishedEvent});
    // A bad record that stopped the replay would hold back the finish event or leave later records
    // in the recorder, and both are checked below.
    replay({record(26, 2), record(-1, 2), record(9, 999), offTheMap, unknownTemplate, record(2, 2)});
    runSeconds(0.6);
    ASSERT_EQ(finished.entries.size(), 1u);
    // Unit 40 would exist if the record with template 999 had been carried out.
    EXPECT_EQ(Unit::getUnitById(40), nullptr);
    EXPECT_FALSE(recorder->hasRecordedActions());
}

TEST_F(ActionRecorderReplayTest, AFollowUpThatNeverComesEndsTheWaitAfterTenSeconds) {
    // Nothing in this test dispatches a follow-up for the ping, so its wait can end by the timeout
    // alone.
    RecordedAction ping = record(23, 2);
    ping.otherId = 1;
    kmtest::MessageLog finished({kReplayFinishedEvent});
    replay({ping});
    // The pinging unit is in view: the camera goes to it first.
    runSeconds(0.5 + ActionRecorder::kCameraPanSeconds + ActionRecorder::kFollowUpTimeout - 0.1);
    EXPECT_TRUE(finished.entries.empty()) << "still waiting";
    // The run above stops 0.1 s short of start delay, camera pan and timeout together; these 0.2 s
    // go 0.1 s beyond.
    runSeconds(0.2);
    EXPECT_EQ(finished.entries, (std::vector<std::array<int32_t, 3>>{{3, 0, 0}})) << "the ping was shown";
}

TEST_F(ActionRecorderReplayTest, FastPlaybackPlaysTheRestAtOnce) {
    RecordedAction ping = record(23, 2);
    ping.otherId = 1;
    kmtest::MessageLog finished({kReplayFinishedEvent});
    std::vector<RecordedAction> actions(3, ping);
    replay(actions);
    // Past the start delay, but with three pings that each wait, far from the end.
    runSeconds(0.6);
    ASSERT_TRUE(finished.entries.empty());
    // The rest plays inside this call: the finish event is expected with no frame run in between.
    recorder->startPlayback();
    EXPECT_EQ(finished.entries, (std::vector<std::array<int32_t, 3>>{{3, 1, 0}}));
    EXPECT_FALSE(recorder->isPlayingBack());
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.75f);
    // Called again after the end, it must not send a second finish event.
    recorder->startPlayback();
    EXPECT_EQ(finished.entries.size(), 1u) << "no replay, nothing to speed up";
}

// Records without a wait are played in a loop, so a long hidden turn takes no deep call stack.
TEST_F(ActionRecorderReplayTest, ManyRecordsWithoutAWaitPlayInOneStep) {
    kmtest::MessageLog finished({kReplayFinishedEvent});
    replay(std::vector<RecordedAction>(20000, record(24, 2)));
    // 33 frames, about 3 more than the start delay takes, so 20000 records cannot be played at one
    // per frame.
    runSeconds(0.55);
    EXPECT_EQ(finished.entries.size(), 1u);
}

// A peer's file could name the viewer as the one who gave up and so hand the peer the win.
TEST_F(ActionRecorderReplayTest, OnlyTheRecordingPlayersSurrenderIsTaken) {
    RecordedAction viewerGivesUp = record(22, -1);
    viewerGivesUp.playerId = player(0)->getId();
    RecordedAction recorderGivesUp = viewerGivesUp;
    recorderGivesUp.playerId = player(1)->getId();
    // The record to be refused comes first, which also shows that refusing it does not stop the
    // one behind it.
    replay({viewerGivesUp, recorderGivesUp});
    runSeconds(0.6);
    EXPECT_FALSE(player(0)->hasSurrendered());
    EXPECT_TRUE(player(1)->hasSurrendered());
}

TEST_F(ActionRecorderReplayTest, TheCameraGoesToARecordInViewBeforeItPlaysUnlessPlayedBackAtOnce) {
    struct Case {
        const char* name;
        RecordedAction action;
        bool pans;
    };
    RecordedAction stepOnScreen = record(0, 1);
    stepOnScreen.column = 1;
    stepOnScreen.row = 2;
    RecordedAction ping = record(23, 2);
    ping.otherId = 1;
    const Case cases[] = {
        {"a ping", ping, true},
        {"a step onto a tile on screen", stepOnScreen, false},
    };
    // The cases share one battle, so each has to end with no replay running before the next
    // begins.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        HexMap* map = battle->getHexMap();
        replay({test.action});
        // Just past the start delay, while a camera pan would still be under way.
        runSeconds(0.55);
        EXPECT_EQ(recorder->hasRecordedActions(), test.pans) << "the record waits for the camera";
        // The pan runs as an action on the map node, so the count of running actions tells whether
        // there is one.
        EXPECT_EQ(map->numberOfRunningActions() > 0, test.pans);
        if (test.pans) {
            // Played back at once, the pending pan is dropped.
            kmtest::MessageLog finished({kReplayFinishedEvent});
            recorder->startPlayback();
            runFrames(1);
            EXPECT_FALSE(recorder->hasRecordedActions());
            EXPECT_EQ(finished.entries.size(), 1u);
        }
        // Long enough for any wait of the played record to time out.
        runSeconds(ActionRecorder::kFollowUpTimeout + 1.0);
        EXPECT_FALSE(recorder->isReplayMode());
    }
}

TEST_F(ActionRecorderReplayTest, TheRewindPutsUnitsBackAndAStatedSpawnCountCannotReachPastTheIds) {
    recorder->takeTurnSnapshot();
    Unit* tank = Unit::getUnitById(1);
    const int32_t health = tank->getHealth();
    // Changed after the snapshot, so the old value can come back through the rewind alone; the
    // replay itself has no records.
    tank->setHealth(health - 3);
    kmtest::MessageLog finished({kReplayFinishedEvent});
    // 1 << 30 is 1073741824, far above the ids in play. Unit 2 was there when the turn began and
    // must survive such a count.
    replay({}, 1 << 30);
    EXPECT_EQ(Unit::getUnitById(1)->getHealth(), health);
    EXPECT_NE(Unit::getUnitById(2), nullptr);
    runSeconds(0.6);
    EXPECT_EQ(finished.entries.size(), 1u);
}

// Passengers that leave play during the turn: one that was aboard when the turn began and died with it, and one
// the turn brought aboard, which the rewind takes away. The transporter's hold lists neither once they are
// gone; the rewind then loads the first again from the snapshot.
TEST_F(ActionRecorderReplayTest, PassengersGoneInTheTurnLeaveTheHoldAndTheRewindLoadsTheSnapshotsCargo) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* transporter = factory->spawnUnit(Unit::nextUnitId(), kTransporter, 1, 5, 1, 0, nullptr);
    ASSERT_NE(transporter, nullptr);
    const int32_t aboardId = Unit::nextUnitId();
    ASSERT_NE(factory->spawnUnitOrLoad(aboardId, kTank, 1, -1, -1, 0, transporter->getId(), -1), nullptr);
    // The transporter and its first passenger belong to the snapshot; what follows counts as part
    // of the turn.
    recorder->takeTurnSnapshot();

    factory->destroyUnit(Unit::getUnitById(aboardId));
    const int32_t boardedId = Unit::nextUnitId();
    ASSERT_NE(factory->spawnUnitOrLoad(boardedId, kTank, 1, -1, -1, 0, transporter->getId(), -1), nullptr);
    // Checked before the replay, because the rewind reloads the hold and would hide a destroyed
    // passenger still listed in it.
    ASSERT_EQ(transporter->getTransportComponent()->getLoadedUnits(),
              std::vector<Unit*>{Unit::getUnitById(boardedId)});

    kmtest::MessageLog finished({kReplayFinishedEvent});
    // The count of 1 stands for the one unit made since the snapshot.
    replay({}, 1);
    EXPECT_EQ(Unit::getUnitById(boardedId), nullptr);
    // Looked up by id after the rewind, since a pointer from before destroyUnit would name the
    // destroyed unit.
    Unit* aboard = Unit::getUnitById(aboardId);
    ASSERT_NE(aboard, nullptr);
    EXPECT_EQ(aboard->getTransporter(), transporter);
    EXPECT_EQ(transporter->getTransportComponent()->getLoadedUnits(), std::vector<Unit*>{aboard});
    runSeconds(0.6);
    EXPECT_EQ(finished.entries.size(), 1u);

    // Gone with its transporter, a passenger no longer names it.
    factory->destroyUnit(transporter);
    EXPECT_EQ(aboard->getTransporter(), nullptr);
}

// A squad leader the computer made in its turn goes in the rewind; the squad's open orders (neither done nor
// another order's part) wait for the leader the replay makes again, and it takes them.
TEST_F(ActionRecorderReplayTest, OpenOrdersOfALeaderMadeInTheTurnGoToItAgainInTheReplay) {
    auto* computer = dynamic_cast<AiPlayer*>(player(1));
    ASSERT_NE(computer, nullptr);
    recorder->takeTurnSnapshot();
    const int32_t leaderId = Unit::nextUnitId();
    // The last 5 is the squad number, as the lookup below confirms; the 5 and 4 before it are the
    // tile.
    Unit* leader = UnitFactory::sharedInstance()->spawnUnit(leaderId, 0, 1, 5, 4, 5, nullptr);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(computer->getSquadLeader(5), leader);
    HexTile* target = battle->getHexMap()->getTileAt(2, 2);
    // Three orders that differ in one respect each: one stays open, one gets completed and one
    // becomes a child of the open one. Just the first may outlast its leader as a pending order.
    Order* open = Order::createOrder(target, -1, 1, false, Order::kMove);
    Order* done = Order::createOrder(target, -1, 1, false, Order::kMove);
    Order* part = Order::createOrder(target, -1, 1, false, Order::kMove);
    // The pointers are tested before addChild is reached, so it never runs on a null order.
    ASSERT_TRUE(open && done && part && open->addChild(part));
    done->complete();
    SquadLeaderComponent* leading = leader->getSquadLeaderComponent();
    ASSERT_NE(leading, nullptr);
    for (Order* order : {open, done, part}) {
        leading->addOrder(order);
    }
    // Holds a reference of the test's own, so the pointer can still be compared after the rewind
    // has removed the leader.
    const gannet::GNRetained<Order> kept(open);
    // The recorder counted the spawn itself; nothing in this test sets the number.
    ASSERT_EQ(recorder->getSpawnCount(), 1);

    kmtest::MessageLog finished({kReplayFinishedEvent});
    // Dispatched directly because the replay helper would overwrite the actions and spawn count
    // recorded here, and the replay needs them to make the leader again.
    TwoPlayerMessage message(kReplayStartsEvent, 0, 0, player(0), player(1));
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    EXPECT_EQ(Unit::getUnitById(leaderId), nullptr) << "made in the turn: gone in the rewind";
    EXPECT_EQ(Order::getPendingOrders(), std::vector<Order*>{open});
    // With its leader gone, the order remembers squad 5, which is how it finds the leader made
    // later.
    EXPECT_EQ(open->getPendingSquadId(), 5);
    runSeconds(0.6);
    // Plays what is left at once, so the leader is back before the checks below.
    recorder->startPlayback();
    ASSERT_EQ(finished.entries.size(), 1u);
    Unit* again = Unit::getUnitById(leaderId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(computer->getSquadLeader(5), again);
    ASSERT_NE(again->getSquadLeaderComponent(), nullptr);
    // The order has moved from the pending list to the new leader: it is listed here, carries
    // squad 5 again and is pending no longer.
    EXPECT_EQ(again->getSquadLeaderComponent()->getOrders(), std::vector<Order*>{open});
    EXPECT_EQ(open->getSquadId(), 5);
    EXPECT_TRUE(Order::getPendingOrders().empty());
}

// The pause after a killing attack waits for the death animation: units 1 and 2 are of a type whose death
// animation of three frames takes 0.3 s.
class ActionRecorderDeathPauseTest : public ActionRecorderReplayTest {
protected:
    static constexpr float kDeathSeconds = 0.3f;

    // Calls the base fixture two levels up, because the direct parent's SetUp would start the
    // battle before the animation is registered.
    void SetUp() override {
        kmtest::BattleFixture::SetUp();
        // The frames are there once the fixture has registered the placeholders; the units made after.
        gannet::GNArray* frames = gannet::GNArray::create();
        for (int i = 0; i < 3; ++i) {
            frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck"));
        }
        // 0.3 s over three frames is 0.1 s a frame. The key must match the animationName in the
        // level description below.
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(frames, kDeathSeconds / 3.0f), "ReplayDeath");
        startBattle();
    }

    std::string levelDescription(const kmtest::BattleLevel& level) const override {
        kmtest::BattleLevel wrecks = level;
        for (const char* tank : {"\"tank\", \"ownerIndex\": 0", "\"tank\", \"ownerIndex\": 1"}) {
            // The owner index in the search text picks out one unit at a time, and the 6
            // characters replaced are the word tank with its two quotes. If the text in
            // startBattle changes so that nothing is found, replace throws std::out_of_range.
            const size_t at = wrecks.units.find(tank);
            wrecks.units.replace(at, 6, "\"wreck\"");
        }
        return kmtest::battleLevelsDescription({wrecks}, R"(,
      {"key": "wreck", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 80,
       "components": [{"kind": "animation", "animationName": "ReplayDeath"}]})");
    }
};

TEST_F(ActionRecorderDeathPauseTest, AKillingAttackWaitsForTheDeathAnimation) {
    struct Case {
        const char* name;
        bool targetDies;
        float pause;
    };
    // The pause is 0.85 s when both live and 0.6 + 0.3 = 0.9 s when the target dies.
    const Case cases[] = {
        {"both live", false, 0.85f},
        {"the target dies", true, 0.6f + kDeathSeconds},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Unit* attacker = Unit::getUnitById(1);
        Unit* target = Unit::getUnitById(2);
        ASSERT_NE(target->getDeathAnimation(), nullptr);
        ASSERT_TRUE(target->getDeathAnimation()->hasStarted());
        RecordedAction attack = record(2, 1);
        attack.otherId = 2;
        kmtest::MessageLog finished({kReplayFinishedEvent});
        replay({attack});
        // Past the start delay and the camera pan, so the attack has been played and the replay
        // now waits for its end.
        runSeconds(0.55 + ActionRecorder::kCameraPanSeconds);
        ASSERT_TRUE(recorder->isReplayMode());
        // The outcome is set by hand, before the event that ends the attack, so it is in place
        // when the pause is chosen.
        target->setHealth(test.targetDies ? 0 : 10);
        UnitInteractionMessage attackEnds(kAttackEndsEvent, attacker, target, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&attackEnds);
        // The two runs put the end within 0.05 s of the expected pause: after frame 48 and by
        // frame 54 for 0.85 s, after frame 51 and by frame 57 for 0.9 s.
        runSeconds(test.pause - 0.05);
        EXPECT_TRUE(finished.entries.empty());
        runSeconds(0.1);
        EXPECT_EQ(finished.entries.size(), 1u);
        // Back to the template's maxHealth, so a case added after the deadly one starts with a
        // living target.
        target->setHealth(80);
    }
}

} // namespace
