#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/players/OrderRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class Unit;

// An order of the computer opponent for a squad or for one of its units: an area (a target tile and a
// radius) or a unit to move to, attack or defend, its switches, the codes its steps reported and the
// orders it started. Besides, the battle's live orders, the counter their ids come from and the orders
// that wait for a squad leader. Main thread only.
class Order : public gannet::GNObject {
public:
    static constexpr int32_t kAttack = 0;
    static constexpr int32_t kDefend = 2;
    static constexpr int32_t kMove = 3;
    static constexpr int32_t kFlagCount = 14;

    ~Order() override;

    // Keeps the tile (retained when not null), takes the next id from the counter.
    virtual bool init(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);
    // One step of the order for one unit; here only the order's unit is looked up (once it exists).
    virtual bool execute(Unit* unit);
    virtual int32_t getOrderType() const = 0;
    // Flag 0 is kept inverted; flags 1 and 6 only travel in the save; other numbers are ignored.
    virtual void enableFlag(int32_t flag);
    virtual void disableFlag(int32_t flag);
    // Empties the error list.
    virtual void prepareStep();
    virtual void finishStep() {}
    virtual void onCompleted() {}
    virtual void setOrderId(int32_t id) { mOrderId = id; }

    // Type 3 move (its unit id dropped), 2 defend, 0 attack, else null; autoreleased and live.
    static Order* createOrder(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual, int32_t type);
    // The tile on the current map (null off the map); squad id not applied.
    static Order* createFromRecord(const OrderRecord& record);
    OrderRecord getRecord() const;

    int32_t getOrderId() const { return mOrderId; }
    HexTile* getTargetTile() const { return mTargetTile; }
    // Retained when the order got a tile from init.
    void setTargetTile(HexTile* tile);
    int32_t getUnitId() const { return mUnitId; }
    // Null until execute found it.
    Unit* getUnit() const { return mUnit.get(); }
    int32_t getRadius() const { return mRadius; }
    void setRadius(int32_t radius) { mRadius = radius; }
    bool isIndividual() const { return mIndividual; }
    bool isCompleted() const { return mCompleted; }
    bool ownsTile() const { return mOwnsTile; }
    int32_t getSquadId() const { return mSquadId; }
    void setSquadId(int32_t squadId) { mSquadId = squadId; }
    int32_t getPendingSquadId() const { return mPendingSquadId; }
    void setPendingSquadId(int32_t squadId) { mPendingSquadId = squadId; }
    bool isPrimary() const { return mPrimary; }
    void setPrimary(bool primary) { mPrimary = primary; }
    int32_t getPlacement() const { return mPlacement; }
    void setPlacement(int32_t placement) { mPlacement = placement; }
    const std::vector<int32_t>& getClaimedTiles() const { return mClaimedTiles; }
    void setClaimedTiles(const std::vector<int32_t>& tiles) { mClaimedTiles = tiles; }
    void claimTile(int32_t column, int32_t row);

    const std::vector<int32_t>& getErrors() const { return mErrors; }
    void addError(int32_t code) { mErrors.push_back(code); }
    int32_t countError(int32_t code) const;

    // The stored byte of a flag (flag 0's is 1 while disabled); 0 outside 0 to 13.
    bool getFlagByte(int32_t flag) const;
    void setFlagByte(int32_t flag, bool set);
    // Whether a script or an order switched the flag on (flag 0 read through its inversion).
    bool isFlagEnabled(int32_t flag) const;

    // Retains the child; a child that would close a circle is refused.
    bool addChild(Order* child);
    void removeChild(Order* child);
    const std::vector<gannet::GNRetained<Order>>& getChildren() const { return mChildren; }
    Order* getParent() const { return mParent; }
    bool hasParent() const { return mParent != nullptr; }
    // Completes this order, then its descendants depth first.
    void complete();

    // Null for an id no live order has.
    static Order* findOrder(int32_t orderId);
    // A new battle: no live or pending orders, the counter back to 0.
    static void resetOrders();
    static int32_t getOrderIdCounter();
    static void setOrderIdCounter(int32_t counter);
    static void addPendingOrder(Order* order);
    static void removePendingOrder(Order* order);
    static std::vector<Order*> getPendingOrders();
    static std::vector<Order*> getLiveOrders();

protected:
    Order();

private:
    HexTile* mTargetTile = nullptr;
    gannet::GNRetained<HexTile> mOwnedTile;
    gannet::GNRetained<Unit> mUnit;
    int32_t mUnitId = -1;
    int32_t mRadius = 0;
    int32_t mOrderId = -1;
    int32_t mSquadId = -1;
    int32_t mPendingSquadId = -1;
    bool mIndividual = false;
    bool mCompleted = false;
    bool mOwnsTile = false;
    bool mPrimary = true;
    int32_t mPlacement = -1;
    std::array<bool, kFlagCount> mFlags{};
    std::vector<int32_t> mErrors;
    std::vector<int32_t> mClaimedTiles;
    std::vector<gannet::GNRetained<Order>> mChildren;
    Order* mParent = nullptr;
};

} // namespace kestrelmoor
