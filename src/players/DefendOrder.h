#pragma once

#include "src/object/IGameEventReceiver.h"
#include "src/players/Order.h"

#include <map>
#include <vector>

namespace kestrelmoor {

// The order to hold an area, usually around a unit to protect: the squad moves in, keeps a guard next to
// a capturable object, fights enemies within its reach, marks whoever attacked the defended unit for the
// attack orders, sends strays back to their posts, and asks the mission script for help once when the
// enemy around clearly outweighs it. Main thread only.
class DefendOrder : public Order, public IGameEventReceiver {
public:
    // Autoreleased; null on failure.
    static DefendOrder* create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual);
    ~DefendOrder() override;

    int32_t getOrderType() const override { return kDefend; }
    void prepareStep() override;
    bool execute(Unit* unit) override;
    void finishStep() override;
    void onCompleted() override;
    void onGameEvent(Message* message) override;

    Unit* getAttacker() const { return mAttacker.get(); }
    bool isHelpRequested() const { return mHelpRequested; }
    bool isInPosition() const { return mInPosition; }
    Order* getSubOrder() const { return mSubOrder.get(); }

private:
    void releaseFinishedSubOrder();
    bool weighForces(Unit* leader);
    bool isOnBestTile(Unit* unit, const std::vector<HexTile*>& area) const;
    // A squad move order into the area at the front of the leader's list.
    Order* sendSquadIn(Unit* leader);

    gannet::GNRetained<Unit> mAttacker;
    Unit* mPendingAttacker = nullptr;
    bool mAttackPending = false;
    std::map<int32_t, HexTile*> mHomeTiles;
    gannet::GNRetained<Order> mSubOrder;
    bool mHelpRequested = false;
    bool mGuardChosen = false;
    bool mInPosition = false;
};

} // namespace kestrelmoor
