/*
 * Drives a squad leader on a small map and checks which units act, in what order and under which
 * order. A test places the leader first, since the helpers for members and orders go through the
 * component it creates, and then calls step to send the leader its task. Scripted orders write
 * their prepare, unit runs and finish into one shared log, while task logs on the units catch
 * camouflage and fortify tasks. The processor clock is replaced by a counter that the tests set
 * themselves, so time limits and random draws are repeatable.
 */
#include "src/players/SquadLeaderComponent.h"

#include "service/util/Random.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/OrderMessageData.h"
#include "src/players/SquadMemberComponent.h"
#include "src/util/ProcessorClock.h"
#include "support/AiFixture.h"
#include "support/ComponentTaskLog.h"
#include "support/ScriptedOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;
using namespace kmtest;

namespace {

// Forest on rows 0 and 1 from column 0 to 4, hills on row 2 from column 0 to 2 (the top row comes first).
const std::vector<std::string> kSquadRows = {
    "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 0 0", "4 4 4 0 0 0 0 0 0 0", "3 3 3 3 3 0 0 0 0 0", "3 3 3 3 3 0 0 0 0 0"};

class SquadLeaderComponentTest : public AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap(kSquadRows);
        // The clock reads the fixture through this, so TearDown has to take it out again before
        // the fixture is destroyed.
        setProcessorClock([this] { return clockTicks; });
    }
    void TearDown() override {
        setProcessorClock(nullptr);
        AiFixture::TearDown();
    }

    // A unit of the computer side on the tile, leading or following the squad.
    TestUnit* leaderAt(int32_t templateId, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(templateId, enemy, column, row);
        // Each call replaces the leader that memberAt, step and order work with, so a test with
        // several cases builds one squad after another.
        leading = SquadLeaderComponent::create(unit, 0, "squadLeader");
        unit->addComponent(leading);
        leading->enable();
        unit->setSquadLeaderComponent(leading);
        return unit;
    }
    TestUnit* memberAt(int32_t templateId, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(templateId, enemy, column, row);
        SquadMemberComponent* following = SquadMemberComponent::create(unit, 0, "squadMember");
        unit->addComponent(following);
        following->enable();
        unit->setSquadMemberComponent(following);
        // The link is made from both sides: the member learns its leader here, and the leader
        // takes the unit into its list on the next line.
        following->setLeader(leading->getLeader());
        leading->addMember(unit);
        return unit;
    }

    // Task 116 with the seconds used so far and whether the step goes on where it stopped.
    void step(float used = 0.0f, bool resume = false) {
        // The task carries both values as floats packed into its integer parameters, and the
        // resume flag travels as 1 or 0.
        TaskData task(kSquadStepTask, taskParamFromFloat(used), taskParamFromFloat(resume ? 1.0f : 0.0f));
        leading->getLeader()->sendTask(&task);
    }

    // With completeAfter 1 an order completes in the first step that runs it. With the default 0
    // it is still there for the next step, which tests that step twice rely on.
    ScriptedOrder* order(const std::string& name, int32_t type, int32_t completeAfter = 0) {
        ScriptedOrder* made = ScriptedOrder::create(&log, name, type, completeAfter);
        leading->addOrder(made);
        return made;
    }

    static int32_t countOf(const ComponentTaskLog* tasks, int32_t id) {
        const std::vector<int32_t> ids = tasks->ids();
        return static_cast<int32_t>(std::count(ids.begin(), ids.end(), id));
    }

    SquadLeaderComponent* leading = nullptr;
    std::vector<std::string> log;
    int64_t clockTicks = 0;
};

TEST_F(SquadLeaderComponentTest, TheCountsCamouflageAndFortifyUpToTheirNumber) {
    struct Placed {
        int32_t templateId;
        int32_t column;
        int32_t row;
        bool camouflaged;
    };
    // A count is a target for the squad, not a number of new actions: with 2 wanted and one unit
    // already camouflaged, one more follows. It is also capped by the candidates, so 3 wanted with
    // two scouts in the forest gives 2. The tank at (6, 6) stands on grass and is no candidate for
    // fortifying.
    const struct Case {
        const char* name;
        int32_t camouCount;
        int32_t fortifyCount;
        std::vector<Placed> units; // the leader first
        int32_t camouflagedNow;
        int32_t fortifiedNow;
    } cases[] = {
        {"camouflage 2, three candidates and one camouflaged: one more", 2, -1,
         {{kAiScout, 0, 0, true}, {kAiScout, 1, 0, false}, {kAiScout, 2, 0, false}, {kAiScout, 3, 0, false}}, 1, 0},
        {"camouflage 3, two candidates: both", 3, -1, {{kAiScout, 0, 0, false}, {kAiScout, 2, 0, false}}, 2, 0},
        {"fortify 3, two candidates: both", -1, 3, {{kAiTank, 0, 2, false}, {kAiTank, 2, 2, false}}, 0, 2},
        {"fortify 1 with one fortifiable on grass: only the hill", -1, 1, {{kAiTank, 0, 2, false}, {kAiTank, 6, 6, false}},
         0, 1},
        {"-1 leaves everybody alone", -1, -1, {{kAiScout, 0, 0, false}, {kAiTank, 0, 2, false}}, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases reuse tiles such as (0, 0), so each one starts on a new map with a new squad.
        makeAiMap(kSquadRows);
        std::vector<ComponentTaskLog*> tasks;
        for (size_t i = 0; i < test.units.size(); ++i) {
            const Placed& placed = test.units[i];
            TestUnit* unit = i == 0 ? leaderAt(placed.templateId, placed.column, placed.row)
                                    : memberAt(placed.templateId, placed.column, placed.row);
            unit->setCamouflaged(placed.camouflaged);
            tasks.push_back(ComponentTaskLog::addTo(unit, {kCamouflageTask, kFortifyTask, kFinishNowTask}));
        }
        leading->setCamouCount(test.camouCount);
        leading->setFortifyCount(test.fortifyCount);
        step();
        // Only totals are compared, so the test does not fix which of several candidates is
        // picked.
        int32_t camouflaged = 0;
        int32_t fortified = 0;
        for (const ComponentTaskLog* unitTasks : tasks) {
            camouflaged += countOf(unitTasks, kCamouflageTask);
            fortified += countOf(unitTasks, kFortifyTask);
            // Every action is finished at once.
            EXPECT_EQ(countOf(unitTasks, kFinishNowTask), countOf(unitTasks, kCamouflageTask) +
                                                              countOf(unitTasks, kFortifyTask));
        }
        EXPECT_EQ(camouflaged, test.camouflagedNow);
        EXPECT_EQ(fortified, test.fortifiedNow);
    }
}

TEST_F(SquadLeaderComponentTest, ACamouflageCandidateNextToAStrangerIsLeftOut) {
    leaderAt(kAiScout, 0, 0);
    TestUnit* watched = memberAt(kAiScout, 3, 0);
    placeUnit(kAiTank, me, 4, 0);
    TestUnit* alone = memberAt(kAiScout, 1, 1);
    ComponentTaskLog* watchedTasks = ComponentTaskLog::addTo(watched, {kCamouflageTask});
    ComponentTaskLog* aloneTasks = ComponentTaskLog::addTo(alone, {kCamouflageTask});
    // Three is enough for the whole squad, so the scout at (3, 0) is left out because of the tank
    // beside it and not because the number is used up.
    leading->setCamouCount(3);
    step();
    EXPECT_TRUE(watchedTasks->received.empty());
    EXPECT_EQ(aloneTasks->ids(), std::vector<int32_t>{kCamouflageTask});
}

TEST_F(SquadLeaderComponentTest, TheRandomPassGivesEveryUnitOfTheSquadItsChance) {
    // A clock whose draws, with either sign, fall below the camouflage threshold.
    int64_t ticks = 1;
    // Tries seeds from 1 upwards until the first draw of both the positive and the negative seed
    // is below -0.6. About 27 percent of normal draws are that low, so a match turns up quickly.
    for (;; ++ticks) {
        mvutil::Random plus(static_cast<uint64_t>(ticks));
        mvutil::Random minus(static_cast<uint64_t>(-ticks));
        if (mvutil::randomGaussian(plus) < -0.6f && mvutil::randomGaussian(minus) < -0.6f) {
            break;
        }
    }
    // The clock now stands still, so the step meets the tick that was just tested.
    clockTicks = ticks;
    std::vector<ComponentTaskLog*> tasks;
    tasks.push_back(ComponentTaskLog::addTo(leaderAt(kAiScout, 0, 0), {kCamouflageTask}));
    for (const int32_t column : {2, 4}) {
        tasks.push_back(ComponentTaskLog::addTo(memberAt(kAiScout, column, 0), {kCamouflageTask}));
    }
    // Zero is not the same as -1: it leads to the random pass, while -1 leaves the squad alone.
    leading->setCamouCount(0);
    step();
    for (const ComponentTaskLog* unitTasks : tasks) {
        EXPECT_EQ(unitTasks->ids(), std::vector<int32_t>{kCamouflageTask});
    }
}

TEST_F(SquadLeaderComponentTest, UnitsOfTemplateFiveLeadTheMemberList) {
    TestUnit* leader = leaderAt(kAiTank, 5, 5);
    TestUnit* first = memberAt(kAiTank, 6, 5);
    TestUnit* depot = memberAt(kAiDepot, 7, 5);
    TestUnit* second = memberAt(kAiTank, 8, 5);
    TestUnit* laterDepot = memberAt(kAiDepot, 9, 5);
    // Adding the leader, or a member a second time, must leave the list as it is.
    leading->addMember(leader);
    leading->addMember(first);
    // Tanks are appended and depots go to the front. The list grows from first to depot, first,
    // then depot, first, second, and the later depot ends up ahead of the earlier one.
    EXPECT_EQ(leading->getMembers(), (std::vector<Unit*>{laterDepot, depot, first, second}));
    leading->removeMember(depot);
    EXPECT_EQ(leading->getMembers(), (std::vector<Unit*>{laterDepot, first, second}));
}

TEST_F(SquadLeaderComponentTest, AFinishedOrderGoesAtTheNextRestartAndRestepsStopAtFiveATurn) {
    leaderAt(kAiTank, 5, 5);
    std::vector<ScriptedOrder*> orders;
    // Eight orders are more than one step can work through, so the limit ends the step and not an
    // empty list.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        orders.push_back(order(name, Order::kAttack, 1));
    }
    step();
    // a and five re-steps: b to f.
    EXPECT_EQ(leading->getRetries(), 5);
    // The order f has completed but is still first in the list, because a completed order is
    // removed only when the next step or re-step begins.
    EXPECT_EQ(leading->getOrders(), (std::vector<Order*>{orders[5], orders[6], orders[7]}));
    EXPECT_TRUE(orders[5]->isCompleted());
    EXPECT_EQ(orders[0]->getSquadId(), -1);

    log.clear();
    step();
    // This step drops f and runs g. The five re-steps are used up, so h does not follow although g
    // completes at once.
    EXPECT_EQ(log, (std::vector<std::string>{"g prepare", "g 1", "g finish"}));
    EXPECT_EQ(leading->getOrders(), (std::vector<Order*>{orders[6], orders[7]}));
}

TEST_F(SquadLeaderComponentTest, ASecondAttackOrDefendOrderRunsOneStepBesideAMoveWithoutAttacks) {
    // The second order runs beside the first only when the first is a move and the second attacks
    // or defends. A second move, or an attack as the first order, keeps it waiting.
    const struct {
        int32_t current;
        int32_t second;
        bool runsBeside;
    } cases[] = {{Order::kMove, Order::kAttack, true},
                 {Order::kMove, Order::kDefend, true},
                 {Order::kMove, Order::kMove, false},
                 {Order::kAttack, Order::kDefend, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.current) + " then " + std::to_string(test.second));
        makeAiMap();
        TestUnit* leader = leaderAt(kAiTank, 5, 5);
        TestUnit* member = memberAt(kAiTank, 6, 5);
        order("first", test.current);
        ScriptedOrder* second = order("second", test.second);
        log.clear();
        step();
        const std::string l = std::to_string(leader->getId());
        const std::string m = std::to_string(member->getId());
        // The first order goes through the whole squad and finishes before the second one is
        // prepared. The runs of the second are logged as aside.
        std::vector<std::string> expected = {"first prepare", "first " + l, "first " + m, "first finish"};
        if (test.runsBeside) {
            const std::vector<std::string> beside = {"second prepare", "second " + l + " aside",
                                                     "second " + m + " aside", "second finish"};
            expected.insert(expected.end(), beside.begin(), beside.end());
        }
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(second->isPrimary());
        // The snapshot goes on showing the first order, even in the cases where the second has
        // just run beside it.
        EXPECT_EQ(leading->getCurrentSnapshot()->getOrderType(), test.current);

        // The next step undoes the switch.
        log.clear();
        step();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "first prepare");
    }
}

TEST_F(SquadLeaderComponentTest, TheMemberPassStopsAtTenSecondsAndGoesOnAtItsCursor) {
    TestUnit* leader = leaderAt(kAiTank, 5, 5);
    std::vector<TestUnit*> members;
    for (const int32_t column : {6, 7, 8, 9}) {
        members.push_back(memberAt(kAiTank, column, 5));
    }
    ScriptedOrder* current = order("move", Order::kMove);
    // Every unit's run costs four seconds of processor time.
    current->onExecute = [this](Unit*) { clockTicks += 4000000; };
    const auto ran = [&](Unit* unit) { return "move " + std::to_string(unit->getId()); };

    // One second is already used and each run adds four: 5 after the leader, 9 after the first
    // member, 13 after the second. The limit of ten is passed there, so two members are left and
    // the order is not finished.
    step(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"move prepare", ran(leader), ran(members[0]), ran(members[1])}));
    // The value is the one the step was given, without the twelve seconds the runs added.
    EXPECT_FLOAT_EQ(leading->getTimeSpent(), 1.0f);

    log.clear();
    // The resumed step neither prepares the order again nor repeats the leader. The two remaining
    // members take eight seconds, which stays under the limit, so the order is finished this time.
    step(0.0f, true);
    EXPECT_EQ(log, (std::vector<std::string>{ran(members[2]), ran(members[3]), "move finish"}));
}

TEST_F(SquadLeaderComponentTest, AMembersOwnOrderRunsFirstWithTheSquadsOrderBesideIt) {
    TestUnit* leader = leaderAt(kAiTank, 5, 5);
    TestUnit* member = memberAt(kAiTank, 6, 5);
    order("squad", Order::kAttack);
    // Completes with its second run, so the first step shows the own order still going on and the
    // second step shows it ending.
    ScriptedOrder* own = ScriptedOrder::create(&log, "own", Order::kMove, 2);
    member->getSquadMemberComponent()->setPrivateOrder(own);
    // A private order takes on the squad's id although it is not in the leader's list.
    EXPECT_EQ(own->getSquadId(), member->getSquadId());
    const std::string l = std::to_string(leader->getId());
    const std::string m = std::to_string(member->getId());

    step();
    // The member's own order is not complete, so the squad's order is prepared again and runs the
    // member aside. It finishes twice, once for that run and once for the whole squad.
    EXPECT_EQ(log, (std::vector<std::string>{"squad prepare", "squad " + l, "own prepare", "own " + m, "squad prepare",
                                             "squad " + m + " aside", "squad finish", "squad finish"}));
    log.clear();
    step();
    // The own order completes, and the squad's order runs in the same turn of the member.
    EXPECT_EQ(log, (std::vector<std::string>{"squad prepare", "squad " + l, "own prepare", "own " + m, "own finish",
                                             "squad " + m, "squad finish"}));
    // The completed order has left its slot, so the member is back to following the squad's order
    // only.
    EXPECT_EQ(member->getSquadMemberComponent()->getPrivateOrder(), nullptr);
}

TEST_F(SquadLeaderComponentTest, ALeadersFalseAnswerLeavesTheMembersOutOnce) {
    TestUnit* leader = leaderAt(kAiTank, 5, 5);
    TestUnit* member = memberAt(kAiTank, 6, 5);
    ScriptedOrder* current = order("attack", Order::kAttack);
    current->answer(false);
    step();
    // After the false answer neither the member's run nor the finish takes place.
    EXPECT_EQ(log, (std::vector<std::string>{"attack prepare", "attack " + std::to_string(leader->getId())}));
    current->answer(true);
    log.clear();
    step();
    // With a true answer the step is complete again: prepare, leader, member, finish.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "attack " + std::to_string(member->getId()));
}

TEST_F(SquadLeaderComponentTest, RemovingAnOrderClearsItFromEverySlot) {
    leaderAt(kAiTank, 5, 5);
    TestUnit* member = memberAt(kAiTank, 6, 5);
    ScriptedOrder* first = order("first", Order::kAttack);
    ScriptedOrder* same = ScriptedOrder::create(&log, "same", Order::kMove);
    // Two orders now share one id, which shows which of them a removal by id takes.
    same->setOrderId(first->getOrderId());
    leading->addOrder(same);
    step();
    ASSERT_EQ(leading->getCurrentOrder(), first);
    // The same order now sits in the list, in the current slot and in the member's private slot,
    // so removing it has three places to clear.
    member->getSquadMemberComponent()->setPrivateOrder(first);

    leading->removeOrderById(first->getOrderId());
    EXPECT_EQ(leading->getOrders(), std::vector<Order*>{first}) << "the last order of the id goes";
    // Removing by pointer also resets the order's squad id to -1, besides emptying the slots.
    leading->removeOrder(first);
    EXPECT_TRUE(leading->getOrders().empty());
    EXPECT_EQ(leading->getCurrentOrder(), nullptr);
    EXPECT_EQ(member->getSquadMemberComponent()->getPrivateOrder(), nullptr);
    EXPECT_EQ(first->getSquadId(), -1);
}

TEST_F(SquadLeaderComponentTest, TheSnapshotsShowEveryOrderInReverseOrder) {
    leaderAt(kAiTank, 5, 5);
    ScriptedOrder* first = order("first", Order::kAttack);
    ScriptedOrder* second = order("second", Order::kDefend);
    step();
    const std::vector<OrderMessageData*> snapshots = leading->getOrderSnapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    // The order added last comes first. The current order is the one added first, so its snapshot
    // is at the end of the list.
    EXPECT_EQ(snapshots[0]->getOrderId(), second->getOrderId());
    EXPECT_EQ(snapshots[1]->getOrderId(), first->getOrderId());
    EXPECT_EQ(leading->getCurrentSnapshot()->getOrderId(), first->getOrderId());
}

} // namespace
