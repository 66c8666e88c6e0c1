/*
 * Runs a squad's turn from a component on its leader unit. A step task chooses the current order,
 * lets the leader act on it, then hands it to the members one by one until the frame budget is
 * spent; a later step with the resume flag carries on from the member cursor. After the members
 * the order is finished, a second or next order may start a further step, and camouflage,
 * fortification and order snapshots are brought up to date. Tasks sent on the way can change the
 * member list or detach the component, so the code checks both after them.
 */
#include "src/players/SquadLeaderComponent.h"

#include "service/util/Random.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Order.h"
#include "src/players/OrderMessageData.h"
#include "src/players/SquadMemberComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/IBattleTurns.h"
#include "src/util/ProcessorClock.h"
#include "src/util/ProcessorStopwatch.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Scouts lead the member pass.
constexpr int32_t kFrontTemplateId = 5;
constexpr float kMicrosecondsPerSecond = 1000000.0f;
constexpr float kRandomCamouflageBelow = -0.6f;
constexpr float kRandomFortifyAbove = 0.5f;

// The draws of the squads' random camouflage: each from a generator seeded with the processor clock,
// its sign flipped from one draw to the next.
int64_t drawSign = 1;

// The flipped sign gives two draws at the same clock reading different seeds: at 5000 the first
// takes 5000 and the second -5000, which wraps to a large unsigned value.
mvutil::Random freshGenerator() {
    const int64_t seed = processorClockMicroseconds() * drawSign;
    drawSign = -drawSign;
    return mvutil::Random(static_cast<uint64_t>(seed));
}

float drawNormal() {
    mvutil::Random generator = freshGenerator();
    return mvutil::randomGaussian(generator);
}

float secondsSpent(int64_t microseconds, float timeSpent) {
    return static_cast<float>(microseconds) / kMicrosecondsPerSecond + std::max(timeSpent, 0.0f);
}

// The count must be at least 1, since the upper bound passed on is count - 1.
size_t drawIndex(size_t count) {
    mvutil::Random generator = freshGenerator();
    return static_cast<size_t>(mvutil::randomInt(generator, 0, static_cast<int32_t>(count) - 1));
}

void sendTask(Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(id, param1, param2);
    unit->sendTask(&task);
}

bool hasStrangerAround(const Unit* unit, HexTile* tile) {
    HexMap* map = unit->getMap() ? unit->getMap() : HexMap::currentMap;
    if (!map) {
        return false;
    }
    for (HexTile* neighbour : map->getTilesInRange(tile, 1, false)) {
        for (const Unit* other : neighbour->getUnits()) {
            // A unit without a player counts as a stranger, even to another unit without one.
            if (other != unit && (!other->getPlayer() || other->getPlayer() != unit->getPlayer())) {
                return true;
            }
        }
    }
    return false;
}

bool isCamouflageCandidate(const Unit* unit) {
    HexTile* tile = unit->getTile();
    if (!tile || !unit->canCamouflage() || !tile->canCamouflage() || unit->isCamouflaged() ||
        unit->isHiddenByCamouflage() || unit->isFortified()) {
        return false;
    }
    const UnitCamouflage* camouflage = unit->getCamouflageComponent();
    return !(camouflage && camouflage->isAttacked()) && !hasStrangerAround(unit, tile);
}

bool isFortifyCandidate(const Unit* unit) {
    const HexTile* tile = unit->getTile();
    return tile && unit->canFortify() && tile->canFortify() && !unit->isFortified() && !unit->isCamouflaged() &&
           !unit->isHiddenByCamouflage();
}

// Only units picked to fill a set count have their camouflage mode switched off afterwards; those
// drawn at random keep it as the task left it.
void camouflage(Unit* unit, bool fromCount) {
    sendTask(unit, kCamouflageTask);
    sendTask(unit, kFinishNowTask);
    if (UnitCamouflage* component = unit->getCamouflageComponent(); component && fromCount) {
        component->setModeActive(false);
    }
}

void fortify(Unit* unit) {
    sendTask(unit, kFortifyTask);
    sendTask(unit, kFinishNowTask);
}

// Brings the number of units with the state up to the count, picking at random among more candidates than
// are missing.
void fillUpTo(int32_t count, int32_t already, std::vector<Unit*> candidates, void (*act)(Unit*)) {
    // With a count of 3, one unit already in the state and five candidates, two are missing: one
    // of five is drawn, then one of the remaining four. A picked unit counts as done whether or
    // not its task succeeded, so the loop ends.
    while (already < count && !candidates.empty()) {
        const size_t missing = static_cast<size_t>(count - already);
        if (missing >= candidates.size()) {
            for (Unit* unit : candidates) {
                act(unit);
            }
            return;
        }
        const size_t picked = drawIndex(candidates.size());
        act(candidates[picked]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(picked));
        ++already;
    }
}

} // namespace

SquadLeaderComponent* SquadLeaderComponent::create(Unit* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<SquadLeaderComponent>(
        [&](SquadLeaderComponent* component) { return component->init(owner, priority, name); });
}

SquadLeaderComponent::~SquadLeaderComponent() = default;

bool SquadLeaderComponent::init(Unit* owner, int32_t priority, const char* name) {
    if (!owner || !Component::init(owner, priority, name, 0)) {
        return false;
    }
    mLeader = owner;
    for (const int32_t taskId : {kSquadStepTask, kSquadOrdersTask, kFinishNowTask}) {
        owner->subscribeTask(taskId, this);
    }
    mOrderSnapshots.clear();
    mMembers.clear();
    return true;
}

// The detached flag tells a step still running further up the call stack to stop at its next
// check. The members go before the orders because removeOrder calls into every unit on the member
// list.
void SquadLeaderComponent::cleanup() {
    mDetached = true;
    // The members may be gone already when the battle is torn down.
    clearMembers();
    // Another component may have taken this place on the leader by now; its registration is left
    // alone.
    if (mLeader && mLeader->getSquadLeaderComponent() == this) {
        mLeader->setSquadLeaderComponent(nullptr);
    }
    mCurrentOrder.reset();
    setUrgentOrder(nullptr);
    removeAllOrders();
    mPendingOrder.reset();
    mCurrentSnapshot.reset();
    mOrderSnapshots.clear();
}

void SquadLeaderComponent::handleTask(TaskData* task) {
    if (task->getId() == kSquadStepTask) {
        // Both parameters are floats packed into the task's ints: the seconds already spent, and a
        // resume flag set by any value but 0.
        runStep(floatFromTaskParam(task->getParam1()), floatFromTaskParam(task->getParam2()) != 0.0f);
    } else if (task->getId() == kSquadOrdersTask) {
        runOrders();
    } else if (task->getId() != kFinishNowTask) {
        // The finish task is swallowed here and does not reach the base class.
        Component::handleTask(task);
    }
}

void SquadLeaderComponent::addMember(Unit* unit) {
    if (!unit || unit == mLeader || std::find(mMembers.begin(), mMembers.end(), unit) != mMembers.end()) {
        return;
    }
    if (unit->getTemplateId() == kFrontTemplateId) {
        mMembers.insert(mMembers.begin(), unit);
        // The insertion moves everyone back by one, so the cursor moves along and stays on the
        // same unit. At 0 it stays, and the new front unit is next.
        if (mMemberCursor > 0) {
            ++mMemberCursor;
        }
    } else {
        mMembers.push_back(unit);
    }
}

void SquadLeaderComponent::removeMember(Unit* unit) {
    const auto found = std::find(mMembers.begin(), mMembers.end(), unit);
    if (found == mMembers.end()) {
        return;
    }
    // With the cursor at 3, removing the unit at 1 moves it to 2, still on the same unit. Removing
    // the unit under the cursor leaves it on the next one, which runMembers notices.
    if (static_cast<size_t>(found - mMembers.begin()) < mMemberCursor) {
        --mMemberCursor;
    }
    mMembers.erase(found);
}

void SquadLeaderComponent::clearMembers() {
    mMembers.clear();
    mMemberCursor = 0;
}

void SquadLeaderComponent::addOrder(Order* order) {
    if (order) {
        order->setSquadId(mLeader->getSquadId());
        mOrders.emplace_back(order);
    }
}

// The order takes over at the next ordinary step, even from an unfinished one, because
// chooseCurrentOrder prefers the front.
void SquadLeaderComponent::insertOrderFront(Order* order) {
    if (order) {
        order->setSquadId(mLeader->getSquadId());
        mOrders.emplace(mOrders.begin(), order);
    }
}

void SquadLeaderComponent::removeOrder(Order* order) {
    if (!order) {
        return;
    }
    // Erasing it from the list may drop the last reference, and the order is still used below.
    gannet::GNRetained<Order> kept(order);
    const auto found = std::find_if(mOrders.begin(), mOrders.end(),
                                    [order](const gannet::GNRetained<Order>& held) { return held.get() == order; });
    if (found != mOrders.end()) {
        order->setSquadId(-1);
        mOrders.erase(found);
    }
    // The current order is held apart from the list, and members may hold the order as a private
    // one, so each place has to let go of it.
    if (mCurrentOrder.get() == order) {
        mCurrentOrder.reset();
        order->setSquadId(-1);
    }
    for (Unit* member : mMembers) {
        SquadMemberComponent* component = member->getSquadMemberComponent();
        if (component && component->getPrivateOrder() == order) {
            component->setPrivateOrder(nullptr);
            order->setSquadId(-1);
        }
    }
}

void SquadLeaderComponent::removeOrderById(int32_t orderId) {
    // Searched from the back, so of several orders with one id the last in the list goes. The
    // return must follow at once, as the erase invalidates the iterator.
    for (auto held = mOrders.rbegin(); held != mOrders.rend(); ++held) {
        if ((*held)->getOrderId() == orderId) {
            removeOrder(held->get());
            return;
        }
    }
}

void SquadLeaderComponent::removeAllOrders() {
    // Walks a copy, because removeOrder erases from mOrders.
    for (Order* order : getOrders()) {
        removeOrder(order);
    }
}

std::vector<Order*> SquadLeaderComponent::getOrders() const {
    std::vector<Order*> orders;
    orders.reserve(mOrders.size());
    for (const auto& order : mOrders) {
        orders.push_back(order.get());
    }
    return orders;
}

void SquadLeaderComponent::setUrgentOrder(Order* order) {
    // The replaced order gives up its squad id; setting the same order again only renews it.
    if (mUrgentOrder && mUrgentOrder.get() != order) {
        mUrgentOrder->setSquadId(-1);
    }
    mUrgentOrder = order;
    if (order) {
        order->setSquadId(mLeader->getSquadId());
    }
}

std::vector<OrderMessageData*> SquadLeaderComponent::getOrderSnapshots() const {
    std::vector<OrderMessageData*> snapshots;
    snapshots.reserve(mOrderSnapshots.size());
    for (const auto& snapshot : mOrderSnapshots) {
        snapshots.push_back(snapshot.get());
    }
    return snapshots;
}

float SquadLeaderComponent::elapsedSince(const ProcessorStopwatch& watch, float timeSpent) {
    return secondsSpent(watch.elapsedMicroseconds(), timeSpent);
}

bool SquadLeaderComponent::isBudgetSpent(const ProcessorStopwatch& watch, float timeSpent) {
    // The same sum over the cheap bound first: below the budget there, below it in processor time too.
    return secondsSpent(watch.mostMicroseconds(), timeSpent) >= kFrameBudgetSeconds &&
           elapsedSince(watch, timeSpent) >= kFrameBudgetSeconds;
}

// The resume flag is 0, so this starts a fresh pass that chooses its order anew, with the time
// used so far charged to it.
void SquadLeaderComponent::sendStep(float elapsed) {
    sendTask(mLeader, kSquadStepTask, taskParamFromFloat(elapsed), taskParamFromFloat(0.0f));
}

// A step ends early when the component is detached, the leader's orders ask to skip the members,
// the leader is dead and a member can take over, or the budget runs out. Only a step that gets
// through the members reaches the order's end, the camouflage and the snapshots.
void SquadLeaderComponent::runStep(float timeSpent, bool resume) {
    // The step may drop the last outside reference to the leader (a succession).
    gannet::GNRetained<SquadLeaderComponent> keptSelf(this);
    gannet::GNRetained<Unit> keptLeader(mLeader);
    mDetached = false;
    const int32_t turn = IBattleTurns::getBattleTurn();
    // Retries are counted per battle turn, so a new turn starts again from 0.
    if (turn != mTurn) {
        mRetries = 0;
        mTurn = turn;
    }
    if (timeSpent >= 0.0f) {
        mTimeSpent = timeSpent;
    }
    const ProcessorStopwatch watch;
    if (resume) {
        // A pass that ran out of budget leaves the cursor on the member that acted last: stopped
        // at 2, it goes on at 3. The cap keeps the cursor within the list.
        mMemberCursor = std::min(mMemberCursor + 1, mMembers.size());
    } else {
        mMemberCursor = 0;
        // The order has to be chosen and prepared before the leader gets its task, as runOrders
        // reads mCurrentOrder.
        chooseCurrentOrder();
        if (mCurrentOrder) {
            mCurrentOrder->prepareStep();
        }
        sendTask(mLeader, kSquadOrdersTask);
    }
    if (mDetached) {
        return;
    }
    if (mSkipMembers) {
        // Cleared at once so that it holds back this step alone.
        mSkipMembers = false;
        return;
    }
    // A dead leader passes the step, with the time used so far, to the first member and leads no
    // further.
    if (mLeader->isDead() && !mMembers.empty()) {
        sendTask(mMembers.front(), kSquadStepTask, taskParamFromFloat(elapsedSince(watch, timeSpent)),
                 taskParamFromFloat(0.0f));
        return;
    }
    if (!mLeader->isDead() && !runMembers(watch, timeSpent)) {
        return;
    }
    if (mDetached) {
        return;
    }
    afterOrderStep(watch, timeSpent);
    // Ends the turn of a second order: it becomes primary again, and the next choice follows the
    // ordinary rules.
    if (mSwitching) {
        mSwitching = false;
        if (mPendingOrder) {
            mPendingOrder->setPrimary(true);
        }
        mPendingOrder.reset();
    }
    if (mDetached) {
        return;
    }
    manageCamouflageAndFortification();
    takeSnapshots();
    mMemberCursor = 0;
}

// During a switch the second order is taken. Otherwise an unfinished order stays unless a
// different one has come to the front of at least two, and a finished one is removed to make room:
// with A finished and B behind it, B becomes current.
void SquadLeaderComponent::chooseCurrentOrder() {
    if (mSwitching) {
        if (mOrders.size() >= 2) {
            mCurrentOrder = mOrders[1].get();
        }
        return;
    }
    if (mCurrentOrder && !mCurrentOrder->isCompleted()) {
        if (mOrders.size() >= 2 && mCurrentOrder.get() != mOrders.front().get()) {
            mCurrentOrder = mOrders.front().get();
        }
        return;
    }
    if (mCurrentOrder) {
        removeOrder(mCurrentOrder.get());
    }
    mCurrentOrder = mOrders.empty() ? nullptr : mOrders.front().get();
}

// False means the budget ran out and the cursor must be kept for a resume; true means that the
// list is done or the component was detached.
bool SquadLeaderComponent::runMembers(const ProcessorStopwatch& watch, float timeSpent) {
    while (mMemberCursor < mMembers.size() && !mDetached) {
        // Held for the whole turn, since acting may kill the unit and drop its other references.
        gannet::GNRetained<Unit> member(mMembers[mMemberCursor]);
        SquadMemberComponent* component = member->getSquadMemberComponent();
        // Members riding in a transporter get no orders.
        if (component && !member->getTransporter()) {
            if (component->getSquadOrder() != mCurrentOrder.get()) {
                component->setSquadOrder(mCurrentOrder.get());
            }
            sendTask(member, kSquadOrdersTask);
        }
        // Tested after the member acted, so each pass serves at least one member however little
        // time is left.
        if (isBudgetSpent(watch, timeSpent)) {
            return false;
        }
        // The member may have left the list while it acted.
        if (mMemberCursor >= mMembers.size() || mMembers[mMemberCursor] != member.get()) {
            continue;
        }
        if (member->isDead() || member->isRemovedFromPlay()) {
            // The erase brings the next member under the cursor, so it is not moved.
            mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(mMemberCursor));
        } else {
            ++mMemberCursor;
        }
    }
    return true;
}

void SquadLeaderComponent::afterOrderStep(const ProcessorStopwatch& watch, float timeSpent) {
    if (!mCurrentOrder) {
        return;
    }
    // A further step sent below may remove the order from the list and from mCurrentOrder.
    gannet::GNRetained<Order> current(mCurrentOrder.get());
    current->finishStep();
    // While switching, the snapshot stays that of the first order.
    if (!mSwitching) {
        mCurrentSnapshot = OrderMessageData::create(current);
    }
    // An unfinished move lets a second order of another kind act in the same turn, marked as not
    // primary for as long as the switch lasts.
    if (!current->isCompleted() && current->getOrderType() == Order::kMove && mOrders.size() >= 2 && !mSwitching &&
        !mRestarting) {
        Order* second = mOrders[1].get();
        if (second->getOrderType() != Order::kMove && second->getOrderType() != current->getOrderType()) {
            mSwitching = true;
            second->setPrimary(false);
            mPendingOrder = second;
            sendStep(elapsedSince(watch, timeSpent));
        }
        return;
    }
    // A finished order starts another step so that the next one can begin in the same turn, at
    // most kMostRetries times. The restarting flag keeps that step from switching to a second
    // order.
    if (current->isCompleted() && !mSwitching && mRetries < kMostRetries) {
        ++mRetries;
        mRestarting = true;
        sendStep(elapsedSince(watch, timeSpent));
        mRestarting = false;
    }
}

void SquadLeaderComponent::runOrders() {
    // Dropped before the leader acts, so that a finished urgent order is not passed on again.
    if (mUrgentOrder && mUrgentOrder->isCompleted()) {
        setUrgentOrder(nullptr);
    }
    if (!SquadMemberComponent::runOrders(mLeader, mUrgentOrder.get(), mCurrentOrder.get())) {
        mSkipMembers = true;
    }
}

void SquadLeaderComponent::takeSnapshots() {
    mOrderSnapshots.clear();
    for (const auto& order : mOrders) {
        // Inserting at the front reverses the order: A, B, C become C, B, A.
        mOrderSnapshots.emplace(mOrderSnapshots.begin(), OrderMessageData::create(order.get()));
    }
}

void SquadLeaderComponent::manageCamouflageAndFortification() {
    // A count of 1 or more asks for that many units, 0 leaves it to chance, and kUnmanaged on both
    // sides leaves the squad alone.
    if (mCamouCount == kUnmanaged && mFortifyCount == kUnmanaged) {
        return;
    }
    std::vector<Unit*> squad = mMembers;
    squad.push_back(mLeader);
    std::vector<Unit*> camouflageCandidates;
    for (Unit* unit : squad) {
        if (!unit->getTile()) {
            break;
        }
        if (isCamouflageCandidate(unit)) {
            camouflageCandidates.push_back(unit);
        }
    }
    std::vector<Unit*> fortifyCandidates;
    std::copy_if(squad.begin(), squad.end(), std::back_inserter(fortifyCandidates), isFortifyCandidate);
    if (mCamouCount >= 1) {
        const auto already = std::count_if(squad.begin(), squad.end(), [](Unit* unit) { return unit->isCamouflaged(); });
        fillUpTo(mCamouCount, static_cast<int32_t>(already), camouflageCandidates,
                 [](Unit* unit) { camouflage(unit, true); });
    }
    if (mFortifyCount >= 1) {
        const auto already = std::count_if(squad.begin(), squad.end(), [](Unit* unit) { return unit->isFortified(); });
        fillUpTo(mFortifyCount, static_cast<int32_t>(already), fortifyCandidates, fortify);
    }
    if (mCamouCount != 0 && mFortifyCount != 0) {
        return;
    }
    // Every unit of the squad gets its chance.
    for (Unit* unit : squad) {
        // One draw serves both choices, and the limits lie apart: -0.8 can only camouflage, 0.7
        // can only fortify, and 0 does neither.
        const float draw = drawNormal();
        if (!unit->getTile()) {
            continue;
        }
        if (mCamouCount == 0 && draw < kRandomCamouflageBelow && isCamouflageCandidate(unit)) {
            camouflage(unit, false);
        }
        if (mFortifyCount == 0 && draw > kRandomFortifyAbove && isFortifyCandidate(unit)) {
            fortify(unit);
        }
    }
}

} // namespace kestrelmoor
