/*
 * Checks what all orders share: their defaults and flags, the record they are written to and
 * rebuilt from, the tile they hold, the tree of parents and children, the pending list, the errors
 * and the snapshot for messages. The id counter, the lookup by id and the pending list are static,
 * so SetUp() resets them before each test. Orders come autoreleased, so a test that needs one past
 * the pool or a reset retains it. Tests that need real tiles call makeGrassMap() first; the others
 * work without a target tile.
 */
#include "src/players/Order.h"

#include "src/players/OrderMessageData.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;
using namespace kmtest;

namespace {

// An order that notes in a shared log when it completes.
class LoggedOrder : public Order {
public:
    // Log and name are set before init(), whose result tells the factory whether the order is
    // usable. The log is only borrowed, so the vector must live as long as its orders can
    // complete.
    static LoggedOrder* create(std::vector<std::string>* log, const std::string& name) {
        return gannet::gnCreateAutoreleased<LoggedOrder>([&](LoggedOrder* order) {
            order->mLog = log;
            order->mName = name;
            return order->init(nullptr, -1, 0, false);
        });
    }
    int32_t getOrderType() const override { return kMove; }
    // Appends the name at each completion, so the sequence in the log is the sequence in which a
    // tree was completed.
    void onCompleted() override { mLog->push_back(mName); }

private:
    std::vector<std::string>* mLog = nullptr;
    std::string mName;
};

class OrderTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Order::resetOrders();
    }

    static Order* order(int32_t type = Order::kAttack, int32_t unitId = 5) {
        return Order::createOrder(nullptr, unitId, 2, false, type);
    }

    // A 4 x 3 map of grass.
    void makeGrassMap() {
        loadLevels({{1, {"0 0 0 0", "0 0 0 0", "0 0 0 0"}}});
        makeMap();
    }
};

// Each case compares the whole record before and after one switch, so a flag that also touched a
// second field would fail. Field 8 runs the other way round for flag 0: a new order has 1 there
// with the flag off, and enabling it gives -1.
TEST_F(OrderTest, FlagSwitchesShowInTheRecordOnlyWhereTheyMayChangeIt) {
    struct Case {
        const char* name;
        bool enable;
        int32_t flag;
        int32_t field; // -1: the whole record stays as new
        int32_t value;
        // Checked apart from the record, because the two can differ: flag 10 ends up on although
        // no field shows it, while flags 1 and 6 stay off even after enableFlag().
        bool enabledAfter;
    };
    const Case cases[] = {
        {"flag 0 on clears its inverted byte", true, 0, 8, -1, true},
        {"flag 0 off sets its inverted byte", false, 0, 8, 1, false},
        {"flag 1 on changes nothing", true, 1, -1, 0, false},
        {"flag 6 on changes nothing", true, 6, -1, 0, false},
        {"flag 14 changes nothing", true, 14, -1, 0, false},
        {"flag -1 changes nothing", true, -1, -1, 0, false},
        {"flag 4 off", false, 4, 12, -1, false},
        {"flag 2 on", true, 2, 10, 1, true},
        {"flag 8 on", true, 8, 16, 1, true},
        {"flag 13 sits before flag 9", true, 13, 17, 1, true},
        {"flag 9 on", true, 9, 18, 1, true},
        {"flag 11 on", true, 11, 19, 1, true},
        {"flag 12 on", true, 12, 20, 1, true},
        {"flag 10 is not recorded", true, 10, -1, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new order for each case, so that switches do not add up.
        Order* made = order();
        const OrderRecord before = made->getRecord();
        if (test.enable) {
            made->enableFlag(test.flag);
        } else {
            made->disableFlag(test.flag);
        }
        OrderRecord expected = before;
        if (test.field >= 0) {
            expected.fields[static_cast<size_t>(test.field)] = test.value;
        }
        EXPECT_EQ(made->getRecord().fields, expected.fields);
        EXPECT_EQ(made->isFlagEnabled(test.flag), test.enabledAfter);
    }
}

TEST_F(OrderTest, ANewOrderHasFlagFourOnAndEverythingElseOff) {
    Order* made = order(Order::kDefend, 9);
    const OrderRecord record = made->getRecord();
    // Index 3 is the unit id 9 and index 4 the radius 2 that order() passes. Both ones are flags:
    // index 8 is the inverted byte of flag 0, so 1 means off, and index 12 is flag 4, which is on.
    // Values that are not set read -1.
    const std::array<int32_t, OrderRecord::kFieldCount> expected = {
        made->getOrderId(), -1, -1, 9, 2, -1, -1, Order::kDefend, 1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(record.fields, expected);
    for (int32_t flag = 0; flag < Order::kFlagCount; ++flag) {
        EXPECT_EQ(made->isFlagEnabled(flag), flag == 4) << "flag " << flag;
    }
    EXPECT_TRUE(made->isPrimary());
    EXPECT_FALSE(made->hasParent());
    EXPECT_EQ(made->getSquadId(), -1);
    EXPECT_EQ(made->getPendingSquadId(), -1);
}

TEST_F(OrderTest, CreationMakesTheKnownTypesOnlyAndAMoveOrderHasNoUnit) {
    struct Case {
        int32_t type;
        bool made;
        int32_t unitId;
        int32_t placement;
    };
    // Unit id 7 is passed in each time, so the -1 of the move order shows that it was dropped. The
    // placement follows from the type alone: 2 for an attack, 1 for a defence, 0 for a move.
    const Case cases[] = {{Order::kAttack, true, 7, 2}, {Order::kDefend, true, 7, 1}, {Order::kMove, true, -1, 0},
                          {1, false, 0, 0},           {4, false, 0, 0},           {-1, false, 0, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        // Read before the creation, since a new order takes this value as its id and moves the
        // counter on by one. A refused type must leave the counter as it was.
        const int32_t counter = Order::getOrderIdCounter();
        Order* made = Order::createOrder(nullptr, 7, 1, false, test.type);
        ASSERT_EQ(made != nullptr, test.made);
        if (!made) {
            EXPECT_EQ(Order::getOrderIdCounter(), counter);
            continue;
        }
        EXPECT_EQ(made->getOrderType(), test.type);
        EXPECT_EQ(made->getUnitId(), test.unitId);
        EXPECT_EQ(made->getPlacement(), test.placement);
        EXPECT_EQ(made->getOrderId(), counter);
        EXPECT_EQ(Order::getOrderIdCounter(), counter + 1);
        EXPECT_EQ(Order::findOrder(made->getOrderId()), made);
    }
}

TEST_F(OrderTest, ADestroyedOrderIsNoLongerFound) {
    Order* made = order();
    made->retain();
    const int32_t id = made->getOrderId();
    // Drops the pool's reference, so the one retained above is the last. A fresh pool is pushed at
    // once for the code that follows.
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(Order::findOrder(id), made);
    // The lookup holds no reference of its own: this release destroys the order, and its id must
    // vanish with it.
    made->release();
    EXPECT_EQ(Order::findOrder(id), nullptr);
    EXPECT_EQ(Order::findOrder(12345), nullptr);
}

TEST_F(OrderTest, ARecordRebuildsTheOrderWithItsIdFlagsAndClaimedTiles) {
    Order* made = order(Order::kAttack, 4);
    made->enableFlag(0);
    made->enableFlag(3);
    // Flag 4 is on in a new order, so the rebuilt one has to switch it off and not merely set the
    // flags that are on.
    made->disableFlag(4);
    made->enableFlag(10);
    made->enableFlag(12);
    made->claimTile(1, 2);
    made->claimTile(3, 0);
    made->setSquadId(6);
    OrderRecord record = made->getRecord();
    // The original is still registered under its own id. The 40 shows that the rebuilt order takes
    // its id from the record and not from the counter.
    record.fields[OrderRecord::kOrderId] = 40;

    Order* rebuilt = Order::createFromRecord(record);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getOrderId(), 40);
    EXPECT_EQ(Order::findOrder(40), rebuilt);
    // Claimed tiles are kept flat as pairs of column and row: (1, 2) and (3, 0) give 1, 2, 3, 0.
    EXPECT_EQ(rebuilt->getClaimedTiles(), (std::vector<int32_t>{1, 2, 3, 0}));
    // Flag 10 has no field in the record, so it is lost on the way.
    EXPECT_FALSE(rebuilt->isFlagEnabled(10));
    EXPECT_EQ(rebuilt->getSquadId(), -1);
    OrderRecord expected = record;
    // The record carries squad id 6, but the rebuilt order starts without a squad, so this one
    // field differs.
    expected.fields[OrderRecord::kSquadId] = -1;
    EXPECT_EQ(rebuilt->getRecord().fields, expected.fields);
}

TEST_F(OrderTest, OnlyOneInTheIndividualFieldMakesAnOrderOfOneUnit) {
    const struct {
        int32_t value;
        bool individual;
    } cases[] = {{1, true}, {0, false}, {-1, false}, {2, false}};
    for (const auto& test : cases) {
        OrderRecord record;
        record.fields[OrderRecord::kOrderType] = Order::kMove;
        // Exactly 1 counts. A test for "not zero" would also take the unset value -1 and the 2 for
        // an order of one unit.
        record.fields[OrderRecord::kIndividual] = test.value;
        Order* rebuilt = Order::createFromRecord(record);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->isIndividual(), test.individual) << test.value;
    }
    OrderRecord unknown;
    // Type 1 is none of the known types, so there is no order, just as with createOrder().
    unknown.fields[OrderRecord::kOrderType] = 1;
    EXPECT_EQ(Order::createFromRecord(unknown), nullptr);
}

TEST_F(OrderTest, ARecordedTileOffTheMapGivesAnOrderWithoutTile) {
    makeGrassMap();
    const struct {
        int32_t column;
        int32_t row;
        bool onMap;
    } cases[] = {{2, 1, true}, {0, 0, true}, {4, 1, false}, {1, 3, false}, {-1, -1, false}};
    // The map has columns 0 to 3 and rows 0 to 2, so (4, 1) and (1, 3) lie just one step past an
    // edge.
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.column) + "," + std::to_string(test.row));
        OrderRecord record;
        record.fields[OrderRecord::kOrderType] = Order::kMove;
        record.fields[OrderRecord::kColumn] = test.column;
        record.fields[OrderRecord::kRow] = test.row;
        Order* rebuilt = Order::createFromRecord(record);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->getTargetTile(), test.onMap ? map->getTileAt(test.column, test.row) : nullptr);
        // Written again, the order gives -1 for both: a position off the map is not carried along
        // into the next record.
        const OrderRecord again = rebuilt->getRecord();
        EXPECT_EQ(again.fields[OrderRecord::kColumn], test.onMap ? test.column : -1);
        EXPECT_EQ(again.fields[OrderRecord::kRow], test.onMap ? test.row : -1);
    }
}

TEST_F(OrderTest, OnlyATileGivenAtCreationIsHeldAndItsReplacementsWithIt) {
    makeGrassMap();
    HexTile* first = map->getTileAt(0, 0);
    HexTile* second = map->getTileAt(1, 0);
    // The map has references of its own, so the checks compare with the counts at the start and
    // not with fixed numbers.
    const uint32_t firstCount = first->retainCount();
    const uint32_t secondCount = second->retainCount();

    Order* holding = Order::createOrder(first, -1, 1, false, Order::kMove);
    EXPECT_EQ(first->retainCount(), firstCount + 1);
    // An order that holds its tile passes the reference on: the first tile is released and the
    // second retained.
    holding->setTargetTile(second);
    EXPECT_EQ(first->retainCount(), firstCount);
    EXPECT_EQ(second->retainCount(), secondCount + 1);

    Order* borrowing = Order::createOrder(nullptr, -1, 1, false, Order::kMove);
    // Created without a tile, this order only stores the pointer. The count stays the same, the
    // tile has to outlive the order, and the record still shows -1 although the tile is at column
    // 0.
    borrowing->setTargetTile(first);
    EXPECT_EQ(borrowing->getTargetTile(), first);
    EXPECT_EQ(first->retainCount(), firstCount);
    EXPECT_EQ(borrowing->getRecord().fields[OrderRecord::kColumn], -1);
}

TEST_F(OrderTest, CompletingAParentCompletesItsDescendantsDepthFirstButNotTheReverse) {
    std::vector<std::string> log;
    LoggedOrder* root = LoggedOrder::create(&log, "root");
    LoggedOrder* child = LoggedOrder::create(&log, "child");
    LoggedOrder* grandchild = LoggedOrder::create(&log, "grandchild");
    LoggedOrder* second = LoggedOrder::create(&log, "second");
    ASSERT_TRUE(root->addChild(child));
    ASSERT_TRUE(child->addChild(grandchild));
    ASSERT_TRUE(root->addChild(second));

    // Completion does not climb: parent and root stay open.
    grandchild->complete();
    EXPECT_FALSE(child->isCompleted());
    EXPECT_FALSE(root->isCompleted());

    // Removes the grandchild's first entry, so that only the completion from the root is compared.
    log.clear();
    root->complete();
    // A child's own children come before its next sibling. The grandchild is listed although it
    // was complete already, so onCompleted() can run more than once for one order.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "child", "grandchild", "second"}));
    EXPECT_TRUE(second->isCompleted());
}

TEST_F(OrderTest, ChildrenAreHeldAndATreeNeverClosesACircle) {
    std::vector<std::string> log;
    LoggedOrder* root = LoggedOrder::create(&log, "root");
    LoggedOrder* child = LoggedOrder::create(&log, "child");
    LoggedOrder* other = LoggedOrder::create(&log, "other");
    const uint32_t before = child->retainCount();
    ASSERT_TRUE(root->addChild(child));
    EXPECT_EQ(child->retainCount(), before + 1);
    EXPECT_EQ(child->getParent(), root);

    // The root is above the child, so this would close a circle. The refusal returns false and
    // must leave the root without a parent; an order under itself is refused in the same way.
    EXPECT_FALSE(child->addChild(root));
    EXPECT_FALSE(root->addChild(root));
    EXPECT_FALSE(root->hasParent());

    // A child taken by another parent leaves the first.
    ASSERT_TRUE(other->addChild(child));
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(child->getParent(), other);

    other->removeChild(child);
    EXPECT_FALSE(child->hasParent());
    // Back to the count at the start: each parent took one reference and gave it up, the first
    // when the child changed over, the second on removal.
    EXPECT_EQ(child->retainCount(), before);
}

TEST_F(OrderTest, ResetEmptiesThePendingListSoANewBattleStartsWithoutOldOrders) {
    Order* waiting = order();
    // Keeps the order alive through the reset, so that its count and id can still be read.
    waiting->retain();
    Order::addPendingOrder(waiting);
    Order::addPendingOrder(order(Order::kMove));
    ASSERT_EQ(Order::getPendingOrders().size(), 2u);
    // The last entry is the move order added second, so only the waiting one is left.
    Order::removePendingOrder(Order::getPendingOrders().back());
    EXPECT_EQ(Order::getPendingOrders(), std::vector<Order*>{waiting});
    const uint32_t held = waiting->retainCount();

    Order::resetOrders();
    EXPECT_TRUE(Order::getPendingOrders().empty());
    // The list holds one reference for each order, and the reset gives it back.
    EXPECT_EQ(waiting->retainCount(), held - 1);
    EXPECT_EQ(Order::getOrderIdCounter(), 0);
    // The order still exists here, but the reset has emptied the lookup as well.
    EXPECT_EQ(Order::findOrder(waiting->getOrderId()), nullptr);
    waiting->release();
}

TEST_F(OrderTest, ExecuteFindsTheOrdersUnitOnceItIsRegistered) {
    Order* made = order(Order::kAttack, 50);
    // No unit is registered under 50 yet. That is no failure: execute() returns true and the next
    // call looks again.
    EXPECT_TRUE(made->execute(nullptr));
    EXPECT_EQ(made->getUnit(), nullptr);
    TestUnit* unit = TestUnit::create(kTank, nullptr, kGroundLayer, 50);
    Unit::registerUnit(unit, 50);
    EXPECT_TRUE(made->execute(nullptr));
    EXPECT_EQ(made->getUnit(), unit);
    // Once found, the unit is kept, so the order no longer depends on the registration.
    Unit::unregisterUnit(50);
    EXPECT_TRUE(made->execute(nullptr));
    EXPECT_EQ(made->getUnit(), unit);
}

TEST_F(OrderTest, PrepareStepEmptiesTheErrorList) {
    Order* made = order(Order::kMove);
    made->addError(1);
    made->addError(2);
    // Equal errors are not merged, so code 1 counts twice.
    made->addError(1);
    EXPECT_EQ(made->countError(1), 2);
    EXPECT_EQ(made->countError(5), 0);
    made->prepareStep();
    EXPECT_TRUE(made->getErrors().empty());
}

TEST_F(OrderTest, ASnapshotCopiesTheOrderAndAnswersMinusOneOutsideItsErrors) {
    Order* made = order(Order::kMove);
    made->addError(0);
    made->addError(5);
    made->complete();
    OrderMessageData* data = OrderMessageData::create(made);
    // Empties the order's own errors after the snapshot was made; the two errors expected below
    // must therefore be copies.
    made->prepareStep();
    EXPECT_EQ(data->getOrderType(), Order::kMove);
    EXPECT_EQ(data->getOrderId(), made->getOrderId());
    EXPECT_TRUE(data->getIsCompleted());
    EXPECT_EQ(data->getErrorCount(), 2);
    const struct {
        int32_t index;
        int32_t error;
    } cases[] = {{0, 0}, {1, 5}, {2, -1}, {-1, -1}, {1000, -1}};
    // Two errors make 0 and 1 the valid indexes. Since 0 is itself an error code, as the first
    // case shows, only -1 can stand for "none".
    for (const auto& test : cases) {
        EXPECT_EQ(data->getError(test.index), test.error) << test.index;
    }
    // Without an order the snapshot still exists, with -1 for type and id and no errors.
    OrderMessageData* empty = OrderMessageData::create(nullptr);
    EXPECT_EQ(empty->getOrderType(), -1);
    EXPECT_EQ(empty->getOrderId(), -1);
    EXPECT_EQ(empty->getErrorCount(), 0);
}

} // namespace
