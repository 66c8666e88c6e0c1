/*
 * Holds what the orders have in common: target, flags, errors, the tree of parent and child orders
 * and the conversion to and from a save record. Each order enters a list of live orders in init
 * and leaves it in its destructor, which is how findOrder reaches it by id. That list does not
 * retain, while the pending list and a parent's child list do. The id counter and both lists are
 * shared by the whole battle, so resetOrders has to run before the first order of a new one.
 */
#include "src/players/Order.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/players/AttackOrder.h"
#include "src/players/DefendOrder.h"
#include "src/players/MoveOrder.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Set from the start, beside flag 0, whose set byte means disabled.
constexpr int32_t kDefaultFlag = 4;

int32_t gOrderIdCounter = 0;
// Not retained: an order leaves the list when it is destroyed.
std::vector<Order*> gLiveOrders;
std::vector<gannet::GNRetained<Order>> gPendingOrders;

bool isFlagNumber(int32_t flag) {
    return flag >= 0 && flag < Order::kFlagCount;
}

// Scripts cannot switch these: they only travel in the save.
bool isRecordOnlyFlag(int32_t flag) {
    return flag == 1 || flag == 6;
}

int32_t recordValue(bool set) {
    return set ? 1 : -1;
}

} // namespace

Order::Order() {
    mFlags[0] = true; // flag 0 disabled
    mFlags[kDefaultFlag] = true;
}

// Children are let go one at a time from the back; removeChild clears each one's parent pointer,
// so a child held elsewhere does not point to a destroyed parent.
Order::~Order() {
    gLiveOrders.erase(std::remove(gLiveOrders.begin(), gLiveOrders.end(), this), gLiveOrders.end());
    while (!mChildren.empty()) {
        removeChild(mChildren.back().get());
    }
    if (mParent) {
        // Only reached when the parent let go of its reference some other way.
        auto& siblings = mParent->mChildren;
        for (auto& held : siblings) {
            if (held.get() == this) {
                // Detaching empties the entry without a release, because this order is already
                // being destroyed and must not be counted down again.
                held.detach();
            }
        }
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [](const gannet::GNRetained<Order>& held) { return !held; }),
                       siblings.end());
    }
}

// Without a tile mOwnsTile stays false: a tile set later is then a plain pointer, and getRecord
// leaves column and row at -1.
bool Order::init(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    mTargetTile = targetTile;
    mUnitId = unitId;
    mRadius = radius;
    mIndividual = individual;
    if (targetTile) {
        mOwnedTile = targetTile;
        mOwnsTile = true;
    }
    mOrderId = gOrderIdCounter++;
    // Orders that orders make are listed too, so scripts can find them by id.
    gLiveOrders.push_back(this);
    return true;
}

bool Order::execute(Unit* unit) {
    (void)unit;
    // Tried again on every step until the unit exists; from then on the retained unit is used,
    // even if the id would later lead elsewhere.
    if (mUnitId >= 0 && !mUnit) {
        mUnit = Unit::getUnitById(mUnitId);
    }
    return true;
}

void Order::enableFlag(int32_t flag) {
    if (isFlagNumber(flag) && !isRecordOnlyFlag(flag)) {
        // Flag 0 is stored inverted, so enabling it writes false, while enabling flag 5 writes
        // true.
        mFlags[static_cast<size_t>(flag)] = flag != 0;
    }
}

void Order::disableFlag(int32_t flag) {
    if (isFlagNumber(flag) && !isRecordOnlyFlag(flag)) {
        mFlags[static_cast<size_t>(flag)] = flag == 0;
    }
}

void Order::prepareStep() {
    mErrors.clear();
}

Order* Order::createOrder(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual, int32_t type) {
    Order* order = nullptr;
    switch (type) {
    case kMove:
        order = MoveOrder::create(targetTile, -1, radius, individual);
        break;
    case kDefend:
        order = DefendOrder::create(targetTile, unitId, radius, individual);
        break;
    case kAttack:
        order = AttackOrder::create(targetTile, unitId, radius, individual);
        break;
    default:
        break;
    }
    return order;
}

// Order::init takes a fresh id from the counter before the saved one replaces it, so restoring
// three records also moves the counter on by three. A saved counter therefore has to be set after
// the records are restored.
Order* Order::createFromRecord(const OrderRecord& record) {
    const auto& fields = record.fields;
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map ? map->getTileAt(fields[OrderRecord::kColumn], fields[OrderRecord::kRow]) : nullptr;
    Order* order = createOrder(tile, fields[OrderRecord::kUnitId], fields[OrderRecord::kRadius],
                               fields[OrderRecord::kIndividual] == 1, fields[OrderRecord::kOrderType]);
    if (!order) {
        return nullptr;
    }
    order->setOrderId(fields[OrderRecord::kOrderId]);
    for (size_t i = 0; i < OrderRecord::kFlagAtField.size(); ++i) {
        // Written past enableFlag, which would refuse flags 1 and 6 and invert flag 0. For i = 9
        // the value comes from field 17 and goes to flag 13.
        order->setFlagByte(OrderRecord::kFlagAtField[i], fields[OrderRecord::kFirstFlag + i] == 1);
    }
    order->mClaimedTiles = record.claimedTiles;
    return order;
}

OrderRecord Order::getRecord() const {
    OrderRecord record;
    auto& fields = record.fields;
    fields[OrderRecord::kOrderId] = mOrderId;
    if (mTargetTile && mOwnsTile) {
        fields[OrderRecord::kColumn] = mTargetTile->getMapPositionX();
        fields[OrderRecord::kRow] = mTargetTile->getMapPositionY();
    }
    fields[OrderRecord::kUnitId] = mUnitId;
    fields[OrderRecord::kRadius] = mRadius;
    fields[OrderRecord::kSquadId] = mSquadId;
    fields[OrderRecord::kIndividual] = recordValue(mIndividual);
    fields[OrderRecord::kOrderType] = getOrderType();
    for (size_t i = 0; i < OrderRecord::kFlagAtField.size(); ++i) {
        fields[OrderRecord::kFirstFlag + i] = recordValue(getFlagByte(OrderRecord::kFlagAtField[i]));
    }
    record.claimedTiles = mClaimedTiles;
    return record;
}

void Order::setTargetTile(HexTile* tile) {
    mTargetTile = tile;
    if (mOwnsTile) {
        mOwnedTile = tile;
    }
}

void Order::claimTile(int32_t column, int32_t row) {
    mClaimedTiles.push_back(column);
    mClaimedTiles.push_back(row);
}

int32_t Order::countError(int32_t code) const {
    return static_cast<int32_t>(std::count(mErrors.begin(), mErrors.end(), code));
}

bool Order::getFlagByte(int32_t flag) const {
    return isFlagNumber(flag) && mFlags[static_cast<size_t>(flag)];
}

void Order::setFlagByte(int32_t flag, bool set) {
    if (isFlagNumber(flag)) {
        mFlags[static_cast<size_t>(flag)] = set;
    }
}

// For flag 0 a stored true gives false, so a new order reports it as switched off.
bool Order::isFlagEnabled(int32_t flag) const {
    return flag == 0 ? !getFlagByte(0) : getFlagByte(flag);
}

// Walks from this order up to the root; meeting the child on the way means it is this order or one
// of its ancestors.
bool Order::addChild(Order* child) {
    for (const Order* above = this; above; above = above->mParent) {
        if (above == child) {
            return false;
        }
    }
    if (!child) {
        return false;
    }
    // Holds the child while its old parent drops its reference, which may be the last one.
    gannet::GNRetained<Order> kept(child);
    if (child->mParent) {
        child->mParent->removeChild(child);
    }
    mChildren.push_back(std::move(kept));
    child->mParent = this;
    return true;
}

void Order::removeChild(Order* child) {
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const gannet::GNRetained<Order>& held) { return held.get() == child; });
    if (found == mChildren.end()) {
        return;
    }
    child->mParent = nullptr;
    // The entry goes before the release, so that the child's destructor finds nothing to take out.
    gannet::GNRetained<Order> held = std::move(*found);
    mChildren.erase(found);
}

void Order::complete() {
    mCompleted = true;
    onCompleted();
    // A child's onCompleted may change the list.
    const std::vector<gannet::GNRetained<Order>> children = mChildren;
    // The copy also retains the children, so one that is removed meanwhile is still valid when its
    // turn comes.
    for (const auto& child : children) {
        child->complete();
    }
}

Order* Order::findOrder(int32_t orderId) {
    for (Order* order : gLiveOrders) {
        if (order->getOrderId() == orderId) {
            return order;
        }
    }
    return nullptr;
}

// Orders still held elsewhere live on but can no longer be found by id. The live list is emptied
// first, so pending orders destroyed by the last line find nothing to erase there.
void Order::resetOrders() {
    gOrderIdCounter = 0;
    gLiveOrders.clear();
    gPendingOrders.clear();
}

int32_t Order::getOrderIdCounter() {
    return gOrderIdCounter;
}

void Order::setOrderIdCounter(int32_t counter) {
    gOrderIdCounter = counter;
}

// Adding an order twice makes two entries, and removePendingOrder takes out one per call.
void Order::addPendingOrder(Order* order) {
    if (order) {
        gPendingOrders.emplace_back(order);
    }
}

void Order::removePendingOrder(Order* order) {
    const auto found = std::find_if(gPendingOrders.begin(), gPendingOrders.end(),
                                    [order](const gannet::GNRetained<Order>& held) { return held.get() == order; });
    if (found != gPendingOrders.end()) {
        // Moved out first, so a destructor started by the release runs after the list is in order
        // again.
        gannet::GNRetained<Order> held = std::move(*found);
        gPendingOrders.erase(found);
    }
}

// The pointers are not retained, so they last only as long as something else holds the orders.
std::vector<Order*> Order::getPendingOrders() {
    std::vector<Order*> orders;
    orders.reserve(gPendingOrders.size());
    for (const auto& order : gPendingOrders) {
        orders.push_back(order.get());
    }
    return orders;
}

std::vector<Order*> Order::getLiveOrders() {
    return gLiveOrders;
}

} // namespace kestrelmoor
