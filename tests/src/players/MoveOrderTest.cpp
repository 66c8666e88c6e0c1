/*
 * Drives move orders by hand for units of the computer and checks what a step leaves behind:
 * positions, action points, error codes, child orders and the unload task. The fixture builds the
 * map and makes the computer active; squadOrder() or ownOrder() then forms the squad, gives it
 * memory and hands the order to its leader. After that prepareStep() makes the plan and execute()
 * carries it out unit by unit, so the order of these two calls matters. One test leaves the
 * prepare step out on purpose to get the error for a missing plan.
 */
#include "src/players/MoveOrder.h"

#include "src/map/HexTile.h"
#include "src/object/ITaskHandler.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/rules/HexGrid.h"
#include "src/units/ShipComponent.h"
#include "support/AiFixture.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::MoveOrder;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

// Where task 84 sent a transporter's cargo.
class UnloadLog : public kestrelmoor::ITaskHandler {
public:
    // The cast picks tasks by their payload, so a task with other data is ignored. The position is
    // copied and the cargo kept as a bare pointer.
    void handleTask(kestrelmoor::TaskData* task) override {
        if (const auto* unload = dynamic_cast<kestrelmoor::TargetedUnitInteractionTaskData*>(task)) {
            unloads.push_back({unload->getTargetUnit(), unload->getColumn(), unload->getRow()});
        }
    }
    int32_t getPriority() const override { return 0; }
    struct Unload {
        Unit* cargo;
        int32_t column;
        int32_t row;
    };
    std::vector<Unload> unloads;
};

class MoveOrderTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap();
        makeComputerActive();
    }

    // A squad of the computer under a squad move order.
    MoveOrder* squadOrder(const std::vector<TestUnit*>& squad, HexTile* target, int32_t radius) {
        // The order goes to the leader component of squad.front(), so the squad must exist first,
        // must not be empty and must list its leader first.
        makeSquad(1, squad);
        giveMemory(squad);
        MoveOrder* order = MoveOrder::create(target, -1, radius, false);
        squad.front()->getSquadLeaderComponent()->addOrder(order);
        return order;
    }

    // One unit leading itself under its own move order.
    MoveOrder* ownOrder(TestUnit* unit, HexTile* target, int32_t radius) {
        makeSquad(2, {unit});
        giveMemory({unit});
        MoveOrder* order = MoveOrder::create(target, -1, radius, true);
        // Unlike squadOrder(), this sets the leader's urgent order instead of adding one with
        // addOrder().
        unit->getSquadLeaderComponent()->setUrgentOrder(order);
        return order;
    }
};

TEST_F(MoveOrderTest, ASquadKeptTogetherMovesNoUnitFartherThanTheSlowestCould) {
    TestUnit* tank = mobileUnit(kAiTank, enemy, 0, 3);
    TestUnit* gun = mobileUnit(kAiArtillery, enemy, 0, 5);
    MoveOrder* order = squadOrder({tank, gun}, tile(9, 3), 1);
    order->prepareStep();
    order->execute(tank);
    order->execute(gun);
    EXPECT_EQ(order->getGroupActionPoints(), 2);
    EXPECT_GT(tank->getColumn(), 0) << "the leader went";
    EXPECT_GE(tank->getActionPoints(), 2) << "no further than the artillery's 2 points";
    // Measured from the gun's start at (0, 5), so 0, 1 or 2 hexes pass; the check is an upper
    // bound and does not ask that the gun moved.
    EXPECT_LE(kestrelmoor::getHexDistance(0, 5, gun->getColumn(), gun->getRow()), 2);
    // The target lies nine columns off, out of reach for one step on 2 points, so the order stays
    // open.
    EXPECT_FALSE(order->isCompleted());
}

TEST_F(MoveOrderTest, AUnitPlannedOntoItsOwnTileReportsNoStepAndStays) {
    TestUnit* tank = mobileUnit(kAiTank, enemy, 3, 3);
    MoveOrder* order = ownOrder(tank, tile(3, 3), 0);
    order->prepareStep();
    // With radius 0 only the target tile counts as arrival. The tank already stands there, so the
    // prepare step reports it before execute() runs.
    EXPECT_EQ(order->countError(MoveOrder::kAllArrived), 1);
    order->execute(tank);
    EXPECT_EQ(order->countError(MoveOrder::kNoStepLeft), 1);
    EXPECT_EQ(tank->getTile(), tile(3, 3));
    // Reporting the missing step must not cost anything: the points are still at their maximum.
    EXPECT_EQ(tank->getActionPoints(), tank->getMaxActionPoints());
    EXPECT_TRUE(order->isCompleted());
}

TEST_F(MoveOrderTest, AUnitWithoutAPlannedTileReportsNoDestination) {
    TestUnit* tank = mobileUnit(kAiTank, enemy, 3, 3);
    MoveOrder* order = ownOrder(tank, tile(3, 3), 0);
    // The tank stands on its target, but without a prepare step no tile was planned for it, and
    // that is reported instead of an arrival.
    order->execute(tank);
    EXPECT_EQ(order->countError(MoveOrder::kNoDestination), 1) << "no plan before a prepare step";
}

TEST_F(MoveOrderTest, AnUnloadingShipOnTheCoastPutsItsFirstCargoOnTheFirstNeighbourThatTakesIt) {
    // Water on the coast tile's first two neighbours: the cargo goes to the third.
    std::vector<TileAt> tiles{{4, 3, 5}};
    int32_t column = 0;
    int32_t row = 0;
    for (int32_t direction = 0; direction < 2; ++direction) {
        ASSERT_TRUE(kestrelmoor::getHexNeighborPosition(4, 3, direction, &column, &row));
        tiles.push_back({column, row, 1});
    }
    // Overwrites column and row with the neighbour in direction 2, the first one that is still
    // grass. The unload position is compared with them at the end, so nothing may change them in
    // between.
    ASSERT_TRUE(kestrelmoor::getHexNeighborPosition(4, 3, 2, &column, &row));
    makeAiMap(grassWith(tiles));
    makeComputerActive();
    TestUnit* ship = transportAt(enemy, 4, 3);
    ship->setShipComponent(kmtest::attachComponent<kestrelmoor::ShipComponent>(ship, "ship"));
    TestUnit* first = placeUnit(kAiTank, enemy, 9, 7);
    TestUnit* second = placeUnit(kAiTank, enemy, 9, 6);
    for (TestUnit* cargo : {first, second}) {
        // The tile must let go of the cargo before the transporter takes it. The loop loads
        // "first" before "second", which decides whose unloading is expected below.
        tile(cargo->getColumn(), cargo->getRow())->removeUnit(cargo);
        ship->getTransportComponent()->addUnit(cargo);
    }
    UnloadLog log;
    ship->subscribeTask(kestrelmoor::kUnloadTask, &log);
    MoveOrder* order = ownOrder(ship, tile(4, 3), 1);
    order->enableFlag(9);
    order->prepareStep();
    // A new move order has placement 0, so the 3 comes from flag 9 or from the prepare step.
    EXPECT_EQ(order->getPlacement(), 3);
    order->execute(ship);
    EXPECT_TRUE(order->isCompleted());
    ASSERT_EQ(log.unloads.size(), 1u);
    EXPECT_EQ(log.unloads[0].cargo, first);
    EXPECT_EQ(log.unloads[0].column, column);
    EXPECT_EQ(log.unloads[0].row, row);
    ship->removeTaskHandler(&log);
}

TEST_F(MoveOrderTest, AMoveOrderNeverNamesAUnit) {
    // The unit id 7 passed in is dropped, which the -1 shows.
    EXPECT_EQ(MoveOrder::create(tile(1, 1), 7, 2, false)->getUnitId(), -1);
    EXPECT_EQ(MoveOrder::create(tile(1, 1), 7, 2, false)->getPlacement(), 0);
}

} // namespace

namespace {

// Adds only a suite name; SetUp() and the helpers are inherited.
class EngagingTest : public MoveOrderTest {};

TEST_F(EngagingTest, ASquadMeetingEnemiesOnTheWayStartsAnAttackAheadOfItsMove) {
    TestUnit* tank = mobileUnit(kAiTank, enemy, 0, 3);
    TestUnit* scout = mobileUnit(kAiScout, enemy, 0, 4);
    // Stands on row 3 between the tank at column 0 and the target at column 9.
    armedUnit(kAiTank, me, 5, 3);
    MoveOrder* order = squadOrder({tank, scout}, tile(9, 3), 1);
    order->enableFlag(0);
    order->prepareStep();
    EXPECT_FALSE(order->execute(tank));
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(order->getChildren().size(), 1u);
    const kestrelmoor::Order* fight = order->getChildren().front().get();
    EXPECT_EQ(fight->getOrderType(), kestrelmoor::Order::kAttack);
    EXPECT_TRUE(fight->isFlagEnabled(13)) << "it follows the squad";
    EXPECT_FALSE(fight->isIndividual());
}

TEST_F(EngagingTest, AMoveOfAnAttackStartsNoFurtherAttackWhenItsUnitHasArrived) {
    TestUnit* tank = mobileUnit(kAiTank, enemy, 3, 3);
    armedUnit(kAiTank, me, 4, 3);
    // The second pass is the control: the same tank, tile and enemy without a parent do start an
    // attack, so the empty list of the first pass is due to the parent.
    for (const bool childOfAttack : {true, false}) {
        SCOPED_TRACE(childOfAttack ? "child of an attack" : "on its own");
        MoveOrder* order = ownOrder(tank, tile(3, 3), 0);
        order->enableFlag(0);
        kestrelmoor::Order* parent = kestrelmoor::Order::createOrder(tile(4, 3), -1, 1, true, kestrelmoor::Order::kAttack);
        if (childOfAttack) {
            parent->addChild(order);
        }
        order->prepareStep();
        order->execute(tank);
        EXPECT_EQ(order->getChildren().empty(), childOfAttack);
        // Both passes share the tank, so its leader component and the pointer to it go before
        // ownOrder() makes the next squad.
        tank->removeComponentByName("squadLeader");
        tank->setSquadLeaderComponent(nullptr);
    }
}

} // namespace
