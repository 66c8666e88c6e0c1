#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>

namespace kestrelmoor {

class Order;
class Unit;

// The part of a computer player's unit that follows its squad's leader: it runs the squad's current order,
// or an order the orders gave it alone, once per planning step (task 117). Main thread only.
class SquadMemberComponent : public Component, public IGameEventReceiver {
public:
    // Autoreleased; null without a unit.
    static SquadMemberComponent* create(Unit* owner, int32_t priority, const char* name);
    ~SquadMemberComponent() override;

    void cleanup() override;
    void handleTask(TaskData* task) override;
    // Never registered for any message.
    void onGameEvent(Message* message) override { (void)message; }

    Unit* getMember() const { return mMember; }
    // Not retained.
    Unit* getLeader() const { return mLeader; }
    void setLeader(Unit* leader) { mLeader = leader; }
    Order* getSquadOrder() const { return mSquadOrder.get(); }
    void setSquadOrder(Order* order) { mSquadOrder = order; }
    // Stamped with the member's squad id.
    Order* getPrivateOrder() const { return mPrivateOrder.get(); }
    void setPrivateOrder(Order* order);
    bool isAvailable() const { return mAvailable; }
    void setAvailable(bool available) { mAvailable = available; }
    // The member takes no further part: task 117 is ignored.
    void markReleased() { mReleased = true; }
    bool isReleased() const { return mReleased; }

    // One run of a squad unit's orders (task 117): its own order while it has one unfinished (task 117
    // again once it finished), else the squad's order. False when the squad's order said so.
    static bool runOrders(Unit* unit, Order* ownOrder, Order* squadOrder);

private:
    static bool runOrdersOnce(Unit* unit, Order* ownOrder, Order* squadOrder);
    bool init(Unit* owner, int32_t priority, const char* name);

    Unit* mMember = nullptr;
    Unit* mLeader = nullptr;
    gannet::GNRetained<Order> mPrivateOrder;
    gannet::GNRetained<Order> mSquadOrder;
    bool mAvailable = true;
    bool mReleased = false;
};

} // namespace kestrelmoor
