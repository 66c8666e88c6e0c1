#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Order;
class OrderMessageData;
class ProcessorStopwatch;
class Unit;

// The part of a computer player's unit that leads a squad: it holds the squad's orders, runs the current
// one for itself and every member once per planning step (task 116) within the computer's processor-time
// budget, and keeps the wanted number of the squad's units camouflaged and fortified. Main thread only.
class SquadLeaderComponent : public Component, public IGameEventReceiver {
public:
    // A planning frame stops once this much processor time went into it.
    static constexpr float kFrameBudgetSeconds = 10.0f;
    // Re-steps after finished orders in one turn.
    static constexpr int32_t kMostRetries = 5;
    // A count that leaves camouflage or fortification alone.
    static constexpr int32_t kUnmanaged = -1;

    // Autoreleased; null without a unit.
    static SquadLeaderComponent* create(Unit* owner, int32_t priority, const char* name);
    ~SquadLeaderComponent() override;

    void cleanup() override;
    void handleTask(TaskData* task) override;
    // Never registered for any message.
    void onGameEvent(Message* message) override { (void)message; }

    Unit* getLeader() const { return mLeader; }

    // Units of template 5 go to the front; the leader and units already listed are ignored.
    void addMember(Unit* unit);
    // The member cursor stays on the member that followed.
    void removeMember(Unit* unit);
    void clearMembers();
    std::vector<Unit*> getMembers() const { return mMembers; }

    // Retained and stamped with the squad id.
    void addOrder(Order* order);
    void insertOrderFront(Order* order);
    // Also from the current slot and the members' own slots; its squad id becomes -1.
    void removeOrder(Order* order);
    // The last listed order of the id.
    void removeOrderById(int32_t orderId);
    void removeAllOrders();
    std::vector<Order*> getOrders() const;
    Order* getCurrentOrder() const { return mCurrentOrder.get(); }
    void setCurrentOrder(Order* order) { mCurrentOrder = order; }
    // An order the orders give the leader alone for a while; the old one loses the squad id.
    Order* getUrgentOrder() const { return mUrgentOrder.get(); }
    void setUrgentOrder(Order* order);

    int32_t getCamouCount() const { return mCamouCount; }
    void setCamouCount(int32_t count) { mCamouCount = count; }
    int32_t getFortifyCount() const { return mFortifyCount; }
    void setFortifyCount(int32_t count) { mFortifyCount = count; }
    bool isAvailable() const { return mAvailable; }
    void setAvailable(bool available) { mAvailable = available; }
    // The next step leaves the member pass out once.
    void skipStep() { mSkipMembers = true; }
    float getTimeSpent() const { return mTimeSpent; }
    int32_t getRetries() const { return mRetries; }

    // What the last step saw of the current order and of every order (those in reverse list order).
    OrderMessageData* getCurrentSnapshot() const { return mCurrentSnapshot.get(); }
    std::vector<OrderMessageData*> getOrderSnapshots() const;

private:
    bool init(Unit* owner, int32_t priority, const char* name);
    void runStep(float timeSpent, bool resume);
    void chooseCurrentOrder();
    // False when the step ended at the time budget.
    bool runMembers(const ProcessorStopwatch& watch, float timeSpent);
    void afterOrderStep(const ProcessorStopwatch& watch, float timeSpent);
    void runOrders();
    void takeSnapshots();
    void manageCamouflageAndFortification();
    // Seconds of this step plus those spent before it; the clock is read only when asked.
    static float elapsedSince(const ProcessorStopwatch& watch, float timeSpent);
    static bool isBudgetSpent(const ProcessorStopwatch& watch, float timeSpent);
    void sendStep(float elapsed);

    Unit* mLeader = nullptr;
    float mTimeSpent = 0.0f;
    bool mSwitching = false;
    bool mRestarting = false;
    bool mSkipMembers = false;
    bool mAvailable = true;
    // Set by cleanup: a step under way stops touching the squad.
    bool mDetached = false;
    int32_t mCamouCount = kUnmanaged;
    int32_t mFortifyCount = kUnmanaged;
    int32_t mRetries = 0;
    int32_t mTurn = 0;
    gannet::GNRetained<Order> mPendingOrder;
    // Not retained: the squad's units belong to their player.
    std::vector<Unit*> mMembers;
    size_t mMemberCursor = 0;
    gannet::GNRetained<Order> mUrgentOrder;
    gannet::GNRetained<Order> mCurrentOrder;
    std::vector<gannet::GNRetained<Order>> mOrders;
    gannet::GNRetained<OrderMessageData> mCurrentSnapshot;
    std::vector<gannet::GNRetained<OrderMessageData>> mOrderSnapshots;
};

} // namespace kestrelmoor
