#include "src/players/SquadMemberComponent.h"

#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Order.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

SquadMemberComponent* SquadMemberComponent::create(Unit* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<SquadMemberComponent>(
        [&](SquadMemberComponent* component) { return component->init(owner, priority, name); });
}

SquadMemberComponent::~SquadMemberComponent() = default;

bool SquadMemberComponent::init(Unit* owner, int32_t priority, const char* name) {
    if (!owner || !Component::init(owner, priority, name, 0)) {
        return false;
    }
    mMember = owner;
    owner->subscribeTask(kSquadOrdersTask, this);
    owner->subscribeTask(kFinishNowTask, this);
    mReleased = false;
    return true;
}

void SquadMemberComponent::cleanup() {
    if (mMember && mMember->getSquadMemberComponent() == this) {
        mMember->setSquadMemberComponent(nullptr);
    }
    mSquadOrder.reset();
    mPrivateOrder.reset();
    mReleased = true;
}

void SquadMemberComponent::setPrivateOrder(Order* order) {
    mPrivateOrder = order;
    if (order && mMember) {
        order->setSquadId(mMember->getSquadId());
    }
}

void SquadMemberComponent::handleTask(TaskData* task) {
    if (task->getId() != kSquadOrdersTask || mReleased || !mMember) {
        Component::handleTask(task);
        return;
    }
    if (mPrivateOrder && mPrivateOrder->isCompleted()) {
        setPrivateOrder(nullptr);
    }
    runOrders(mMember, mPrivateOrder.get(), mSquadOrder.get());
}

namespace {
// An order that finishes at once asks for the unit's orders again; an attack that then hands the unit the
// same finished-at-once move again would ask for ever. Past this depth the unit is done for the step.
constexpr int kMostNestedRuns = 16;
int nestedRuns = 0;
} // namespace

bool SquadMemberComponent::runOrders(Unit* unit, Order* ownOrder, Order* squadOrder) {
    if (nestedRuns >= kMostNestedRuns) {
        return true;
    }
    ++nestedRuns;
    const bool done = runOrdersOnce(unit, ownOrder, squadOrder);
    --nestedRuns;
    return done;
}

bool SquadMemberComponent::runOrdersOnce(Unit* unit, Order* ownOrder, Order* squadOrder) {
    const bool alive = !unit->isDead();
    // The unit's own order may end the squad's order while it runs (a restart drops a completed one).
    const gannet::GNRetained<Order> keptSquadOrder(squadOrder);
    if (ownOrder && !ownOrder->isCompleted()) {
        if (!alive) {
            return true;
        }
        gannet::GNRetained<Order> own(ownOrder);
        own->prepareStep();
        own->execute(unit);
        if (own->isCompleted()) {
            own->finishStep();
            TaskData again(kSquadOrdersTask);
            unit->sendTask(&again);
            return true;
        }
        if (squadOrder && !squadOrder->isCompleted() && squadOrder->getSquadId() == unit->getSquadId()) {
            // The squad's order goes on beside it, without starting fights of its own.
            gannet::GNRetained<Order> squad(squadOrder);
            squad->setPrimary(false);
            squad->prepareStep();
            squad->execute(unit);
            squad->finishStep();
            squad->setPrimary(true);
        }
        return true;
    }
    if (!squadOrder || squadOrder->isCompleted() || !alive) {
        return true;
    }
    gannet::GNRetained<Order> squad(squadOrder);
    return squad->execute(unit);
}

} // namespace kestrelmoor
