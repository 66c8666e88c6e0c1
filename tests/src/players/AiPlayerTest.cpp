/*
 * Drives a computer player through whole turns by dispatching game events and advancing the
 * scheduler, then checks which messages it sent, which orders ran and how its squads changed. A
 * test first places units, which forms the squads, then gives orders to their leaders and plays a
 * turn. Scripted orders write their steps to a shared log, while a receiver records the outgoing
 * messages. Later tests call the script operations and the save functions directly. The
 * dispatcher, the processor clock and the list of pending orders are shared beyond one test
 * object, so the fixture undoes what it registers or replaces.
 */
#include "src/players/AiPlayer.h"

#include "src/object/AiCallbackMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/AiData.h"
#include "src/players/OrderMessageData.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/script/ScriptManager.h"
#include "src/util/ProcessorClock.h"
#include "support/AiFixture.h"
#include "support/ScriptedOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;
using namespace kmtest;

namespace {

// The messages the computer player sends: (id, squad id or first parameter, order id of the snapshot or
// second parameter).
class SentMessages : public IGameEventReceiver {
public:
    // Registers for the five message ids checked in the tests. The destructor removes the receiver
    // again, because the dispatcher is a shared instance and would otherwise keep a pointer to a
    // destroyed fixture member.
    SentMessages() {
        for (const int32_t id : {kBeforeSquadActsEvent, kAfterSquadActsEvent, kSquadLostEvent, kEndTurnRequestedEvent,
                                 kSquadChangedEvent}) {
            GameEventDispatcher::sharedInstance()->addReceiver(this, id, -10);
        }
    }
    ~SentMessages() override { GameEventDispatcher::sharedInstance()->removeReceiver(this); }

    // Callback messages carry a squad id and an order snapshot, plain ones two parameters, and
    // both are flattened to three numbers. A callback without a snapshot gets -1 as its order id,
    // so it differs from one for order 0.
    void onGameEvent(Message* message) override {
        auto* callback = dynamic_cast<AiCallbackMessage*>(message);
        auto* snapshot = callback ? dynamic_cast<OrderMessageData*>(callback->getObject()) : nullptr;
        entries.push_back({message->getId(), callback ? callback->getKind() : message->getParam1(),
                           callback ? (snapshot ? snapshot->getOrderId() : -1) : message->getParam2()});
    }
    // Keeps the order in which the messages arrived, so comparing the result with a list also
    // checks the sequence of the squads.
    std::vector<std::array<int32_t, 3>> of(int32_t id) const {
        std::vector<std::array<int32_t, 3>> found;
        for (const auto& entry : entries) {
            if (entry[0] == id) {
                found.push_back(entry);
            }
        }
        return found;
    }

    std::vector<std::array<int32_t, 3>> entries;
};

class AiPlayerTest : public AiFixture {
protected:
    // The map and the computer player must exist before units are placed. The computer is also
    // made the active player, which some reactions depend on, such as a new leader going on with
    // its orders at once.
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap();
        computer = AiPlayer::create(2, 1, 0, 0, 0, false);
        setPlayers({me, computer.get()});
        setActivePlayer(computer.get());
    }
    // The clock functions set by some tests refer to local variables of the test body, which no
    // longer exist here, so the clock is reset. The computer is released explicitly, because the
    // automatic destruction order would destroy the log and the message receiver before it.
    void TearDown() override {
        setCountsReadings(false);
        setProcessorClock(nullptr);
        computer.reset();
        AiFixture::TearDown();
    }

    // A unit of the computer in the squad, placed as the factory does (message 24).
    TestUnit* squadUnit(int32_t squadId, int32_t column, int32_t row, int32_t templateId = kAiTank) {
        TestUnit* unit = placeUnit(templateId, computer.get(), column, row);
        unplace(unit);
        // The squad id has to be set before the event, since the computer sorts the unit into a
        // squad when it hears of the placement. The first unit of a squad becomes its leader and
        // later ones become members, in the order they are placed.
        unit->setSquadId(squadId);
        UnitMessage placed(kUnitPlacedEvent, column, row, unit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
        return unit;
    }
    // Gives null when the squad has no leader, or when its leader unit has lost the leader
    // component.
    SquadLeaderComponent* squad(int32_t squadId) const {
        Unit* leader = computer->getSquadLeader(squadId);
        return leader ? leader->getSquadLeaderComponent() : nullptr;
    }
    // The squad must already have a leader, as the result of squad() is used without a check. The
    // returned order can be given an onExecute hook, which runs for a unit while the turn is in
    // progress.
    ScriptedOrder* giveOrder(int32_t squadId, const std::string& name, int32_t type = Order::kAttack) {
        ScriptedOrder* order = ScriptedOrder::create(&log, name, type);
        squad(squadId)->addOrder(order);
        return order;
    }
    static void kill(Unit* unit) {
        // Health drops to zero before the event goes out, so the computer already finds the unit
        // dead when it looks for a living successor.
        unit->reduceHealth(unit->getHealth());
        UnitMessage killed(kUnitKilledEvent, 0, 0, unit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&killed);
    }
    // The computer's turn begins; in the frames that follow its calculation starts (message 7, queued) and
    // its steps run.
    void playTurn(float seconds = 0.2f) {
        PlayerMessage begins(kTurnBeginsEvent, 0, 0, computer.get());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&begins);
        runFor(seconds);
    }

    gannet::GNRetained<AiPlayer> computer;
    std::vector<std::string> log;
    SentMessages sent;
};

TEST_F(AiPlayerTest, WithoutSquadsTheTurnRunsItsThreeStepsAndEnds) {
    // A value of zero beforehand shows that the turn itself sets the speed.
    getGameContext()->setObject("animation.speed", Float::create(0.0f));
    playTurn();
    EXPECT_TRUE(sent.of(kBeforeSquadActsEvent).empty());
    EXPECT_TRUE(sent.of(kAfterSquadActsEvent).empty());
    EXPECT_EQ(sent.of(kEndTurnRequestedEvent).size(), 1u);
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"),
                    1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
}

TEST_F(AiPlayerTest, EverySquadIsAskedBeforeAndAfterItActsAndALeaderlessOneIsDroppedWithoutEndingTheCalls) {
    for (const int32_t squadId : {1, 2, 3}) {
        squadUnit(squadId, squadId, 1);
    }
    giveOrder(1, "one");
    const int32_t third = giveOrder(3, "three")->getOrderId();
    // Squad 2 lost its leader's part.
    Unit* orphan = computer->getSquadLeader(2);
    // The computer still lists this unit as leader of squad 2, but the unit can no longer act as
    // one. The turn must notice this, drop the squad and go on to squad 3.
    orphan->setSquadLeaderComponent(nullptr);

    playTurn();
    // The 0 in the first entry is the id of squad 1's order, the first one created here. Squad 2
    // appears in neither list.
    EXPECT_EQ(sent.of(kBeforeSquadActsEvent),
              (std::vector<std::array<int32_t, 3>>{{kBeforeSquadActsEvent, 1, 0}, {kBeforeSquadActsEvent, 3, third}}));
    EXPECT_EQ(sent.of(kAfterSquadActsEvent),
              (std::vector<std::array<int32_t, 3>>{{kAfterSquadActsEvent, 1, 0}, {kAfterSquadActsEvent, 3, third}}));
    EXPECT_EQ(computer->getSquadLeader(2), nullptr);
    EXPECT_EQ(sent.of(kEndTurnRequestedEvent).size(), 1u);
}

TEST_F(AiPlayerTest, ALostLeaderHandsOrdersCountsAndMembersToTheFirstLivingUnloadedMember) {
    TestUnit* leader = squadUnit(4, 1, 1);
    TestUnit* loaded = squadUnit(4, 2, 1);
    TestUnit* heir = squadUnit(4, 3, 1);
    TestUnit* last = squadUnit(4, 4, 1);
    // Being carried by another unit rules this member out as successor although it stands first in
    // the list, so the choice falls on the next one.
    loaded->setTransporter(last);
    ScriptedOrder* order = giveOrder(4, "hold");
    // Cleared on purpose, so that the check below shows the takeover making the first order
    // primary again.
    order->setPrimary(false);
    squad(4)->setCamouCount(2);
    squad(4)->setFortifyCount(3);

    kill(leader);
    ASSERT_EQ(computer->getSquadLeader(4), heir);
    SquadLeaderComponent* taken = squad(4);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(heir->getSquadMemberComponent(), nullptr);
    EXPECT_EQ(leader->getSquadLeaderComponent(), nullptr);
    EXPECT_EQ(taken->getOrders(), std::vector<Order*>{order});
    EXPECT_TRUE(order->isPrimary());
    EXPECT_EQ(taken->getCamouCount(), 2);
    EXPECT_EQ(taken->getFortifyCount(), 3);
    // The carried unit stays in the squad and follows the new leader; it is just skipped when the
    // order runs, which is why the log has no line for it.
    EXPECT_EQ(taken->getMembers(), (std::vector<Unit*>{loaded, last}));
    EXPECT_EQ(loaded->getSquadMemberComponent()->getLeader(), heir);
    // The squad goes on at once on the computer's turn.
    EXPECT_EQ(log, (std::vector<std::string>{"hold prepare", "hold " + std::to_string(heir->getId()),
                                             "hold " + std::to_string(last->getId()), "hold finish"}));
    EXPECT_TRUE(sent.of(kSquadLostEvent).empty());
}

TEST_F(AiPlayerTest, ALeaderLostWithEveryMemberLoadedLeavesTheSquadWithoutLeader) {
    TestUnit* leader = squadUnit(5, 1, 1);
    TestUnit* transport = squadUnit(6, 2, 1, kAiTransport);
    for (const int32_t column : {3, 4}) {
        // Both members sit in a transport that belongs to squad 6, so they are alive but cannot
        // take over. The transport itself is no candidate, being in another squad.
        squadUnit(5, column, 1)->setTransporter(transport);
    }
    kill(leader);
    EXPECT_EQ(computer->getSquadLeader(5), nullptr);
    EXPECT_EQ(sent.of(kSquadLostEvent), (std::vector<std::array<int32_t, 3>>{{kSquadLostEvent, 5, 0}}));
}

TEST_F(AiPlayerTest, TheSquadAfterOneWhoseLeaderDiedStillActs) {
    TestUnit* doomed = squadUnit(1, 1, 1);
    squadUnit(2, 2, 1);
    squadUnit(3, 3, 1);
    // The leader is its squad's sole unit and dies while its own order runs, so squad 1 disappears
    // while the turn is still going through the squads. The position in that sequence must not
    // shift, or squad 2 would be skipped.
    giveOrder(1, "one")->onExecute = [doomed](Unit*) { kill(doomed); };
    giveOrder(2, "two");
    giveOrder(3, "three");
    playTurn();
    std::vector<int32_t> acted;
    for (const auto& entry : sent.of(kAfterSquadActsEvent)) {
        acted.push_back(entry[1]);
    }
    EXPECT_EQ(acted, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(sent.of(kSquadLostEvent).size(), 1u);
}

TEST_F(AiPlayerTest, AFirstSquadCutOffByTheBudgetGoesOnWhereItStoppedInsteadOfStartingAgain) {
    int64_t ticks = 0;
    // The clock counts microseconds and moves just when an order runs, so the budget depends on
    // the number of runs and not on the machine.
    setProcessorClock([&ticks] { return ticks; });
    std::vector<Unit*> units;
    for (const int32_t column : {1, 2, 3, 4}) {
        units.push_back(squadUnit(1, column, 1));
    }
    units.push_back(squadUnit(2, 6, 1));
    for (const int32_t squadId : {1, 2}) {
        // Four seconds of processor time for every unit's run.
        giveOrder(squadId, "order " + std::to_string(squadId))->onExecute = [&ticks](Unit*) { ticks += 4000000; };
    }
    playTurn(0.5f);
    std::vector<std::string> runs;
    for (const std::string& line : log) {
        // Dropping the prepare and finish lines leaves one line for each unit's run. A squad
        // started again would show its first units twice.
        if (line.find("prepare") == std::string::npos && line.find("finish") == std::string::npos) {
            runs.push_back(line);
        }
    }
    std::vector<std::string> expected;
    for (Unit* unit : units) {
        expected.push_back("order " + std::to_string(unit->getSquadId()) + " " + std::to_string(unit->getId()));
    }
    EXPECT_EQ(runs, expected) << "every unit runs once";
    EXPECT_EQ(sent.of(kEndTurnRequestedEvent).size(), 1u);
}

// A loaded machine spends more processor time on the same work. With the readings counted, the budget cuts
// the turn where the work says, so the same units run in the same frames however slow each run is.
TEST_F(AiPlayerTest, WithReadingsCountedTheBudgetSplitsATurnTheSameWayUnderAnyLoad) {
    int64_t ticks = 0;
    setProcessorClock([&ticks] { return ticks; });
    for (const int32_t column : {1, 2, 3, 4}) {
        squadUnit(1, column, 1);
    }
    squadUnit(2, 6, 1);
    int frame = 0;
    int64_t load = 0;
    std::vector<int> framesOfRuns;
    for (const int32_t squadId : {1, 2}) {
        // Notes the frame in which each unit ran. The hook reads the load and the frame number by
        // reference, so both can change between turns without new orders.
        giveOrder(squadId, "order")->onExecute = [&](Unit*) {
            ticks += load;
            framesOfRuns.push_back(frame);
        };
    }
    // Plays one turn frame by frame and returns the frame number of every run. Mode and load are
    // set before the turn begins, and the list is cleared so that results of different turns do
    // not mix. It is returned as a copy, which keeps the first result intact for the later
    // comparisons.
    const auto framesUnder = [&](bool counted, int64_t microsecondsPerRun) {
        setCountsReadings(counted);
        load = microsecondsPerRun;
        framesOfRuns.clear();
        PlayerMessage begins(kTurnBeginsEvent, 0, 0, computer.get());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&begins);
        gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
        // The scheduler is stepped by hand so that the hook knows the current frame; 30 steps make
        // half a second.
        for (frame = 0; frame < 30; ++frame) {
            scheduler->update(1.0f / 60.0f);
        }
        return framesOfRuns;
    };
    const std::vector<int> quiet = framesUnder(true, 0);
    // Four units of squad 1 and one of squad 2 give five runs, so the whole turn fitted into the
    // 30 frames.
    ASSERT_EQ(quiet.size(), 5u);
    EXPECT_EQ(framesUnder(true, 6000000), quiet);
    // The thread's clock: six seconds a run cut the turn after every second run.
    EXPECT_NE(framesUnder(false, 6000000), quiet);
}

TEST_F(AiPlayerTest, ATurnEndedByOtherMeansLeavesNoStepBehind) {
    squadUnit(1, 1, 1);
    // Sends the event that ends the turn from outside, without the computer having asked for it.
    const auto endTheTurn = [this] {
        PlayerMessage ended(kTurnEndedEvent, 0, 0, computer.get());
        GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
    };
    // Ended while its squads act, and before its calculation could start.
    giveOrder(1, "one")->onExecute = [&endTheTurn](Unit*) { endTheTurn(); };
    playTurn();
    // The squad was asked before it acted, but once the turn has ended the computer must not
    // request its end a second time.
    EXPECT_EQ(sent.of(kBeforeSquadActsEvent).size(), 1u);
    EXPECT_TRUE(sent.of(kEndTurnRequestedEvent).empty());

    // Removes the messages of the first half. In the second half no frame passes between the begin
    // and the end of the turn, so the queued start must find nothing left to do and send no
    // message.
    sent.entries.clear();
    PlayerMessage begins(kTurnBeginsEvent, 0, 0, computer.get());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&begins);
    endTheTurn();
    runFor(0.2f);
    EXPECT_TRUE(sent.entries.empty());
}

TEST_F(AiPlayerTest, TheEndOfTheGameDuringTheSquadsStepsStopsTheTurn) {
    squadUnit(1, 1, 1);
    squadUnit(2, 2, 1);
    // The battle ends inside squad 1's order. Squad 2 must not even prepare its own, and no end of
    // turn is requested.
    giveOrder(1, "one")->onExecute = [](Unit*) {
        Message over(kBattleOverEvent, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    };
    giveOrder(2, "two");
    playTurn();
    EXPECT_TRUE(computer->isGameOver());
    EXPECT_EQ(std::count(log.begin(), log.end(), "two prepare"), 0);
    EXPECT_TRUE(sent.of(kEndTurnRequestedEvent).empty());
}

TEST_F(AiPlayerTest, ANewLeaderTakesTheOrdersWaitingForItsSquad) {
    ScriptedOrder* waiting = ScriptedOrder::create(&log, "waiting", Order::kMove);
    ScriptedOrder* other = ScriptedOrder::create(&log, "other", Order::kMove);
    // The orders are queued before any squad exists. When squad 7 gets its leader, the matching
    // order leaves the shared list and its waiting id becomes -1, while the one for squad 8 keeps
    // waiting.
    waiting->setPendingSquadId(7);
    other->setPendingSquadId(8);
    Order::addPendingOrder(waiting);
    Order::addPendingOrder(other);
    squadUnit(7, 1, 1);
    EXPECT_EQ(squad(7)->getOrders(), std::vector<Order*>{waiting});
    EXPECT_EQ(waiting->getPendingSquadId(), -1);
    EXPECT_EQ(waiting->getSquadId(), 7);
    EXPECT_EQ(Order::getPendingOrders(), std::vector<Order*>{other});
}

TEST_F(AiPlayerTest, MergingMovesTheLeaderAndTheMembersIntoTheOtherSquad) {
    TestUnit* into = squadUnit(1, 1, 1);
    TestUnit* oldLeader = squadUnit(2, 2, 1);
    TestUnit* oldMember = squadUnit(2, 3, 1);
    giveOrder(2, "dropped");
    // The first argument is the squad to dissolve, the second the one that receives its units. If
    // either has no leader the result is null, and squad 2 stays intact for the real merge below.
    EXPECT_EQ(computer->mergeSquads(2, 9), nullptr);
    EXPECT_EQ(computer->mergeSquads(9, 1), nullptr);

    EXPECT_EQ(computer->mergeSquads(2, 1), into);
    EXPECT_EQ(computer->getSquadLeader(2), nullptr);
    // The members move first and the old leader last. Each moved unit sends one change message
    // carrying the receiving squad's id, hence two equal entries.
    EXPECT_EQ(squad(1)->getMembers(), (std::vector<Unit*>{oldMember, oldLeader}));
    EXPECT_EQ(oldLeader->getSquadLeaderComponent(), nullptr);
    for (Unit* moved : {oldLeader, oldMember}) {
        EXPECT_EQ(moved->getSquadId(), 1);
        ASSERT_NE(moved->getSquadMemberComponent(), nullptr);
        EXPECT_EQ(moved->getSquadMemberComponent()->getLeader(), into);
    }
    EXPECT_EQ(sent.of(kSquadChangedEvent), (std::vector<std::array<int32_t, 3>>{{kSquadChangedEvent, 1, 0},
                                                                                 {kSquadChangedEvent, 1, 0}}));
}

TEST_F(AiPlayerTest, TheScriptsOrderOperationsWorkOnTheComputersSquads) {
    squadUnit(3, 1, 1);
    // A column or row of 0 means an order without a target tile, and a radius of 500 is cut to 10.
    // Type 1 and the unknown squad 9 are refused with a negative id; their last two values are not
    // looked at.
    const struct {
        int32_t squadId;
        int32_t column;
        int32_t row;
        int32_t radius;
        int32_t type;
        bool added;
        bool withTile;
        int32_t radiusAfter;
    } cases[] = {
        {3, 4, 5, 2, Order::kMove, true, true, 2},   {3, 0, 5, 2, Order::kMove, true, false, 2},
        {3, 4, 0, 2, Order::kAttack, true, false, 2}, {3, 4, 5, 500, Order::kDefend, true, true, 10},
        {3, 4, 5, 2, 1, false, false, 0},             {9, 4, 5, 2, Order::kMove, false, false, 0},
    };
    for (const auto& test : cases) {
        const int32_t id = ScriptManager::addOrder(test.squadId, test.column, test.row, 6, test.radius, test.type);
        ASSERT_EQ(id >= 0, test.added);
        if (!test.added) {
            continue;
        }
        Order* order = Order::findOrder(id);
        ASSERT_NE(order, nullptr);
        EXPECT_FALSE(order->isIndividual());
        EXPECT_EQ(order->getTargetTile() != nullptr, test.withTile);
        EXPECT_EQ(order->getRadius(), test.radiusAfter);
    }
    // Four of the six rows were accepted. For a squad that does not exist the count is -1, which
    // keeps it apart from a squad with no orders.
    EXPECT_EQ(ScriptManager::getSquadOrderCount(3), 4);
    EXPECT_EQ(ScriptManager::getSquadOrderCount(9), -1);
    // The id is copied before the removal, as the order object may not be used afterwards.
    const int32_t first = squad(3)->getOrders().front()->getOrderId();
    ScriptManager::enableOrderFlag(first, 9);
    EXPECT_TRUE(Order::findOrder(first)->isFlagEnabled(9));
    ScriptManager::disableOrderFlag(first, 9);
    EXPECT_FALSE(Order::findOrder(first)->isFlagEnabled(9));
    ScriptManager::removeOrder(3, first);
    EXPECT_EQ(ScriptManager::getSquadOrderCount(3), 3);
    ScriptManager::setSquadCamouCount(3, 1);
    ScriptManager::setSquadFortifyCount(3, 0);
    EXPECT_EQ(squad(3)->getCamouCount(), 1);
    EXPECT_EQ(squad(3)->getFortifyCount(), 0);
    ScriptManager::removeAllOrders(3);
    EXPECT_EQ(ScriptManager::getSquadOrderCount(3), 0);
}

TEST_F(AiPlayerTest, LoadedOrdersKeepTheirIdsGoToTheirSquadsAndNewOnesFollowTheSavedCounter) {
    squadUnit(1, 1, 1);
    squadUnit(2, 2, 1);
    const int32_t moveId = ScriptManager::addOrder(1, 4, 5, -1, 2, Order::kMove);
    const int32_t attackId = ScriptManager::addOrder(2, 0, 0, 9, 1, Order::kAttack);
    const int32_t doneId = ScriptManager::addOrder(2, 0, 0, 9, 1, Order::kAttack);
    Order::findOrder(doneId)->complete();
    Order::findOrder(attackId)->enableFlag(12);
    ScriptManager::setSquadFortifyCount(2, 3);
    AiOrdersSaveRecord orders;
    computer->getSaveData(&orders);
    AiSquadsSaveRecord counts;
    computer->getSaveData(&counts);
    ASSERT_EQ(orders.orders.size(), 2u) << "a completed order is not saved";
    // A value above all ids handed out so far, so the last checks can tell a restored counter from
    // one that simply went on counting.
    orders.orderIdCounter = 50;
    // An order of a squad that is gone.
    orders.orders.push_back(orders.orders.back());
    orders.orders.back().fields[OrderRecord::kSquadId] = 8;

    // Orders and count are cleared first, so whatever is found afterwards must come from the saved
    // records.
    squad(1)->removeAllOrders();
    squad(2)->removeAllOrders();
    squad(2)->setFortifyCount(-1);
    computer->applySaveData(orders);
    computer->applySaveData(counts);
    ASSERT_EQ(squad(1)->getOrders().size(), 1u);
    ASSERT_EQ(squad(2)->getOrders().size(), 1u);
    EXPECT_EQ(squad(1)->getOrders()[0]->getOrderId(), moveId);
    EXPECT_EQ(squad(1)->getOrders()[0]->getTargetTile(), map->getTileAt(4, 5));
    EXPECT_EQ(squad(2)->getOrders()[0]->getOrderId(), attackId);
    EXPECT_EQ(squad(2)->getOrders()[0]->getUnitId(), 9);
    EXPECT_TRUE(squad(2)->getOrders()[0]->isFlagEnabled(12));
    EXPECT_EQ(squad(2)->getFortifyCount(), 3);
    EXPECT_EQ(Order::getOrderIdCounter(), 50);
    // The counter holds the next free id, so the first new order gets exactly 50.
    EXPECT_EQ(ScriptManager::addOrder(1, 0, 0, -1, 1, Order::kMove), 50);
}

TEST_F(AiPlayerTest, TheScriptsOperationsWorkOnTheComputerWhoseTurnItIs) {
    gannet::GNRetained<AiPlayer> other = AiPlayer::create(1, 0, 0, 0, 0, false);
    setPlayers({other.get(), computer.get()});
    squadUnit(1, 1, 1);
    // Set up by hand with the same steps as squadUnit(), which places units for the fixture's
    // computer alone. Both computers now have a squad 1, so the squad id by itself does not say
    // whose squad is meant.
    TestUnit* otherLeader = placeUnit(kAiTank, other.get(), 5, 5);
    unplace(otherLeader);
    otherLeader->setSquadId(1);
    UnitMessage placed(kUnitPlacedEvent, 5, 5, otherLeader);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
    const struct {
        AiPlayer* active;
        AiPlayer* given;
    } cases[] = {{computer.get(), computer.get()}, {other.get(), other.get()}};
    for (const auto& test : cases) {
        // The same call with squad 1 must reach the squad of whichever computer is active; the
        // last order of that computer's leader shows where it went.
        setActivePlayer(test.active);
        const int32_t id = ScriptManager::addOrder(1, 2, 2, -1, 1, Order::kMove);
        ASSERT_GE(id, 0);
        const std::vector<Order*> orders = test.given->getSquadLeader(1)->getSquadLeaderComponent()->getOrders();
        ASSERT_FALSE(orders.empty());
        EXPECT_EQ(orders.back()->getOrderId(), id);
    }
    // Outside a computer's turn the battle's first computer answers.
    setActivePlayer(me);
    // Both computers have received one order by now, so the first one in the player list answers
    // with 1.
    EXPECT_EQ(ScriptManager::getSquadOrderCount(1), 1);
    other.reset();
}

} // namespace
