/*
 * Runs the computer side's turn in scheduled steps and keeps its units grouped in squads. Game
 * events drive it: placed or loaded units join a squad, lost ones leave it, and the calculation
 * event starts planningStep, which announces the squads; actingStep then sends leaders their steps
 * within a frame budget, and endingStep requests the turn's end. The squad map in mAiData names
 * the leaders, whose components hold members and orders, so map and components have to change
 * together. The walks use a squad-id cursor, so squads may vanish or change leader on the way.
 */
#include "src/players/AiPlayer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/map/HexMap.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/Context.h"
#include "src/object/Float.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/AiData.h"
#include "src/players/AttackOrder.h"
#include "src/players/Order.h"
#include "src/players/OrderMessageData.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/Unit.h"
#include "src/util/ProcessorClock.h"

#include <limits>

namespace kestrelmoor {

namespace {

constexpr const char* kLeaderName = "squadLeader";
constexpr const char* kMemberName = "squadMember";
constexpr int32_t kCalculationPriority = 100;
constexpr float kMicrosecondsPerSecond = 1000000.0f;

gannet::GNScheduler* scheduler() {
    return gannet::GNDirector::sharedDirector()->getScheduler();
}

void dispatchNow(Message* message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

// Task 116: one step of the leader's squad.
void sendSquadStep(Unit* leader, float used, float resumed) {
    // The task carries plain parameters, so both floats are packed; the receiver has to unpack
    // them in the same order.
    TaskData task(kSquadStepTask, taskParamFromFloat(used), taskParamFromFloat(resumed));
    leader->sendTask(&task);
}

// Only equips the unit. The caller enters it in the squad map and fills members and orders.
SquadLeaderComponent* attachLeader(Unit* unit) {
    SquadLeaderComponent* component = SquadLeaderComponent::create(unit, 0, kLeaderName);
    unit->addComponent(component);
    component->enable();
    unit->setSquadLeaderComponent(component);
    return component;
}

// Sets the link from member to leader only; the caller also has to call addMember on the leader's
// component, or the leader won't know the unit.
SquadMemberComponent* attachMember(Unit* unit, Unit* leader) {
    SquadMemberComponent* component = SquadMemberComponent::create(unit, 0, kMemberName);
    unit->addComponent(component);
    component->enable();
    unit->setSquadMemberComponent(component);
    component->setLeader(leader);
    return component;
}

// Lets the component go with everything it holds, its name and its task subscriptions.
void detach(Unit* unit, Component* component) {
    // Removing the component from the unit may drop its last reference, so it is held until the
    // end of this function.
    const gannet::GNRetained<Component> kept(component);
    component->disable();
    component->cleanup();
    unit->removeTaskHandler(component);
    // The name may belong to another component of the unit by now. Removing by name is right only
    // if the lookup gives this very one; otherwise it goes by pointer.
    if (unit->getComponentByName(component->getName()) == component) {
        unit->removeComponentByName(component->getName());
    } else {
        unit->removeComponent(component);
    }
}

void detachLeader(Unit* unit) {
    if (SquadLeaderComponent* component = unit->getSquadLeaderComponent()) {
        // The unit's pointer is cleared first, so code that runs during the teardown already sees
        // a unit that leads nothing.
        unit->setSquadLeaderComponent(nullptr);
        component->clearMembers();
        detach(unit, component);
    }
}

void detachMember(Unit* unit) {
    if (SquadMemberComponent* component = unit->getSquadMemberComponent()) {
        unit->setSquadMemberComponent(nullptr);
        component->setLeader(nullptr);
        detach(unit, component);
    }
}

OrderMessageData* snapshotOf(const Order* order) {
    return order ? OrderMessageData::create(order) : nullptr;
}

// A vector of derived pointers does not convert to a vector of base pointers, so the elements are
// copied one by one.
std::vector<gannet::GNObject*> asObjects(const std::vector<OrderMessageData*>& snapshots) {
    return std::vector<gannet::GNObject*>(snapshots.begin(), snapshots.end());
}

} // namespace

AiPlayer* AiPlayer::create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                           bool levelFlag) {
    return createSide<AiPlayer>(faction, playerId, gold, mapX, mapY, levelFlag);
}

AiPlayer* AiPlayer::createFromSaveData(const PlayerSaveRecord& record) {
    return createSideFromSaveData<AiPlayer>(record);
}

AiPlayer::~AiPlayer() {
    if (Context* context = getContext()) {
        // The context entry was set in setUpComputer and must not outlast the memory this player
        // owns.
        context->setObject("ai.data", nullptr);
    }
    unscheduleSteps();
}

bool AiPlayer::init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag) {
    // The base must be set up first: setUpComputer uses the context without a check, and the &&
    // skips it when the base fails.
    return Player::init(faction, playerId, gold, mapX, mapY, levelFlag) && setUpComputer();
}

bool AiPlayer::initFromSaveData(const PlayerSaveRecord& record) {
    return Player::initFromSaveData(record) && setUpComputer();
}

bool AiPlayer::setUpComputer() {
    mAiData = AiData::create();
    getContext()->setObject("ai.data", mAiData.get());
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t id : {kCamouflageEndedEvent, kMoveEndsEvent, kBattleOverEvent, kCargoHitEvent}) {
        dispatcher->addReceiver(this, id, 0);
    }
    dispatcher->addReceiver(this, kCalculationMayStartEvent, kCalculationPriority);
    // Puts the cursor into a defined state before squadAtCursor can be asked.
    moveCursorToFirst();
    return true;
}

void AiPlayer::onGameEvent(Message* message) {
    Player::onGameEvent(message);
    // A null message gets id 0 here, and the casts below give null for it, so the cases test their
    // pointer before they use it.
    const int32_t id = message ? message->getId() : 0;
    auto* unitMessage = dynamic_cast<UnitMessage*>(message);
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    const bool namesMe = playerMessage && playerMessage->getPlayer() == this;
    switch (id) {
    case kGameStartedEvent:
        if (HexMap* map = HexMap::currentMap) {
            mAiData->setupGrid(map->getWidth(), map->getHeight());
        }
        break;
    case kTurnBeginsEvent:
        if (namesMe) {
            mTurnRunning = true;
            // The context's animation speed stays 0 for this side's turn until endingStep puts the
            // profile's value back.
            getGameContext()->setObject("animation.speed", Float::create(0.0f));
        }
        break;
    case kTurnEndedEvent:
        // A turn ended by other means (the script) leaves nothing of its steps behind for the next one.
        if (namesMe) {
            mTurnRunning = false;
            unscheduleSteps();
        }
        break;
    case kCalculationMayStartEvent:
        if (namesMe && isPlaying()) {
            // With interval 0 the step would come again and again; planningStep therefore
            // unschedules itself as its first act.
            scheduler()->scheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::planningStep), this, 0.0f,
                                          false);
        }
        break;
    case kUnitPlacedEvent:
        if (unitMessage) {
            addToSquad(unitMessage->getUnit());
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            addToSquad(placed->getUnit());
            // The carrier goes first, so in a squad without a leader it takes the lead before its
            // cargo joins.
            for (Unit* cargo : placed->getUnits()) {
                addToSquad(cargo);
            }
        }
        break;
    case kUnitLoadedEvent:
        if (interaction) {
            addToSquad(interaction->getUnit());
        }
        break;
    case kUnitKilledEvent:
    case kUnitRemovedEvent:
        // Once the battle is over, squads are left as they are: no successor is picked and no
        // squad-lost event goes out.
        if (unitMessage && !mGameOver) {
            removeFromSquad(unitMessage->getUnit(), false);
        }
        break;
    case kBattleOverEvent:
        mGameOver = true;
        unscheduleSteps();
        break;
    case kMoveEndsEvent:
    case kCamouflageEndedEvent:
        if (!mGameOver) {
            refreshEnemyMemory();
        }
        break;
    case kCaptureEndsEvent:
        if (interaction && interaction->getValue() == 1 && !mGameOver) {
            // The force flag takes the captured unit out of its squad even when its player is not
            // this one.
            removeFromSquad(interaction->getTargetUnit(), true);
        }
        break;
    case kCargoHitEvent:
        // Only a unit that went down with it leaves its squad.
        if (interaction && interaction->getTargetUnit() && interaction->getTargetUnit()->isDead() && !mGameOver) {
            removeFromSquad(interaction->getTargetUnit(), false);
        }
        break;
    default:
        break;
    }
}

Unit* AiPlayer::getSquadLeader(int32_t squadId) const {
    return mAiData ? mAiData->getSquadLeader(squadId) : nullptr;
}

void AiPlayer::refreshEnemyMemory() {
    // Memory is refreshed only in this side's own turn; calls from events in other turns do
    // nothing.
    if (!isActivePlayer() || !mAiData) {
        return;
    }
    mAiData->refresh();
    for (const auto& [unitId, unit] : Unit::getUnitRegistry()) {
        if (!unit || !unit->getPlayer() || unit->getPlayer() == this) {
            continue;
        }
        // A hidden unit is remembered only when it counts as known, so the evaluation does not
        // learn of units this side could not have seen.
        if (!unit->isInvisible() || unit->isKnownWhenHidden()) {
            mAiData->rememberUnit(unit);
        }
    }
}

void AiPlayer::addToSquad(Unit* unit) {
    // Several events may name the same unit. One that already leads or follows is skipped, so
    // repeated calls add nothing twice.
    if (!unit || unit->getPlayer() != this || unit->getSquadLeaderComponent() || unit->getSquadMemberComponent()) {
        return;
    }
    const int32_t squadId = unit->getSquadId();
    Unit* leader = mAiData->getSquadLeader(squadId);
    SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr;
    if (leading) {
        leading->addMember(unit);
        attachMember(unit, leader);
        return;
    }
    // Reached when the squad has no leader, or when the listed one has lost its leader component;
    // the unit then takes over the entry.
    mAiData->setSquadLeader(squadId, unit);
    SquadLeaderComponent* founded = attachLeader(unit);
    for (Order* order : Order::getPendingOrders()) {
        // Orders given before the squad existed wait in the pending list. Its first leader takes
        // those with the matching squad id, and -1 marks them as no longer waiting.
        if (order->getPendingSquadId() == squadId) {
            order->setPendingSquadId(-1);
            founded->addOrder(order);
            Order::removePendingOrder(order);
        }
    }
}

// Takes the unit out of its squad and out of the memory. A leader passes the squad to a successor
// or dissolves it; a member is unlinked on both sides. For a unit of another player without force,
// only the memory part at the end has an effect.
void AiPlayer::removeFromSquad(Unit* unit, bool force) {
    if (!unit) {
        return;
    }
    // Dropping components and map entries may release the unit, which is still needed for
    // forgetUnit.
    const gannet::GNRetained<Unit> kept(unit);
    const bool mine = unit->getPlayer() == this || force;
    if (SquadLeaderComponent* leading = unit->getSquadLeaderComponent(); leading && mine) {
        const int32_t squadId = unit->getSquadId();
        leading->skipStep();
        // The entry is erased only if it names this unit, so a squad of the same id under another
        // leader stays.
        if (mAiData->getSquadLeader(squadId) == unit) {
            mAiData->eraseSquad(squadId);
        }
        Unit* successor = nullptr;
        for (Unit* member : leading->getMembers()) {
            // The first living member that is not inside a transporter takes over. If the members
            // are a dead one, a loaded one and a free one, the third leads; with only the first
            // two the squad is lost.
            if (!member->isDead() && !member->getTransporter()) {
                successor = member;
                break;
            }
        }
        if (successor) {
            handOverSquad(unit, leading, successor);
        } else {
            detachLeader(unit);
            Message lost(kSquadLostEvent, squadId, 0);
            dispatchNow(&lost);
        }
    } else if (SquadMemberComponent* following = unit->getSquadMemberComponent(); following && mine) {
        if (Unit* leader = following->getLeader()) {
            if (SquadLeaderComponent* leading = leader->getSquadLeaderComponent()) {
                leading->removeMember(unit);
            }
        }
        detachMember(unit);
    }
    mAiData->forgetUnit(unit);
    refreshEnemyMemory();
}

// Moves the squad to successor: map entry, orders, counters and members. The successor must be a
// member of oldComponent, and the old leader's component goes last, since everything is copied out
// of it.
void AiPlayer::handOverSquad(Unit* oldLeader, SquadLeaderComponent* oldComponent, Unit* successor) {
    const gannet::GNRetained<SquadLeaderComponent> old(oldComponent);
    const int32_t squadId = oldLeader->getSquadId();
    // The successor leaves the member list before that list is copied below, or it would become a
    // member of its own squad.
    oldComponent->removeMember(successor);
    detachMember(successor);
    mAiData->setSquadLeader(squadId, successor);
    SquadLeaderComponent* leading = attachLeader(successor);
    oldComponent->setCurrentOrder(nullptr);
    for (Order* order : oldComponent->getOrders()) {
        // Between removeOrder and addOrder no squad holds the order, so this reference keeps it
        // alive.
        const gannet::GNRetained<Order> moved(order);
        oldComponent->removeOrder(order);
        order->setPrimary(true);
        leading->addOrder(order);
    }
    leading->setCamouCount(oldComponent->getCamouCount());
    leading->setFortifyCount(oldComponent->getFortifyCount());
    for (Unit* member : oldComponent->getMembers()) {
        leading->addMember(member);
        if (SquadMemberComponent* following = member->getSquadMemberComponent()) {
            following->setLeader(successor);
        }
    }
    // Only now: detaching clears the member list that the loop above walks.
    detachLeader(oldLeader);
    // In this side's turn the new leader gets a step at once; otherwise it waits for actingStep in
    // the next turn.
    if (isActivePlayer()) {
        sendSquadStep(successor, -1.0f, 0.0f);
    }
}

// Puts the units of fromSquad into intoSquad and gives back the leader they now follow. Merging 4
// into 2 leaves 2 with its leader and removes 4 from the map. Only units move: orders and counters
// of fromSquad are not carried over.
Unit* AiPlayer::mergeSquads(int32_t fromSquad, int32_t intoSquad) {
    Unit* leader = mAiData->getSquadLeader(intoSquad);
    SquadLeaderComponent* into = leader ? leader->getSquadLeaderComponent() : nullptr;
    Unit* oldLeader = mAiData->getSquadLeader(fromSquad);
    if (!into || !oldLeader || fromSquad == intoSquad) {
        // Merging a squad into itself changes nothing and gives its leader; when either squad has
        // no usable leader the result is null.
        return oldLeader && into && fromSquad == intoSquad ? leader : nullptr;
    }
    const gannet::GNRetained<Unit> kept(oldLeader);
    mAiData->eraseSquad(fromSquad);
    if (SquadLeaderComponent* from = oldLeader->getSquadLeaderComponent()) {
        for (Unit* member : from->getMembers()) {
            if (SquadMemberComponent* following = member->getSquadMemberComponent()) {
                following->setLeader(leader);
            }
            // The id is set before the event goes out, so receivers see the unit in its new squad.
            member->setSquadId(intoSquad);
            UnitMessage joined(kSquadChangedEvent, intoSquad, 0, member);
            dispatchNow(&joined);
            into->addMember(member);
        }
    }
    // The old leader must give up leading before it becomes a member, as a unit has one of the two
    // parts, not both. It joins last, after its members.
    detachLeader(oldLeader);
    attachMember(oldLeader, leader);
    oldLeader->setSquadId(intoSquad);
    UnitMessage joined(kSquadChangedEvent, intoSquad, 0, oldLeader);
    dispatchNow(&joined);
    into->addMember(oldLeader);
    return leader;
}

void AiPlayer::moveCursorToFirst() {
    mCursor = std::numeric_limits<int32_t>::min();
    mCursorAtEnd = false;
}

void AiPlayer::moveCursorPast(int32_t squadId) {
    // Adding 1 to the largest id would overflow, so a flag marks the end in that case.
    mCursorAtEnd = squadId == std::numeric_limits<int32_t>::max();
    mCursor = mCursorAtEnd ? squadId : squadId + 1;
}

// Finds the squad with the smallest id not below the cursor. With squads 3 and 7 the start gives
// 3, the cursor moves to 4 and gives 7, then moves to 8 and gives false. Holding an id instead of
// an iterator keeps the walk valid when the map changes.
bool AiPlayer::squadAtCursor(int32_t* squadId, Unit** leader) const {
    if (mCursorAtEnd) {
        return false;
    }
    const auto& squads = mAiData->getSquads();
    const auto found = squads.lower_bound(mCursor);
    if (found == squads.end()) {
        return false;
    }
    *squadId = found->first;
    *leader = found->second;
    return true;
}

void AiPlayer::unscheduleSteps() {
    gannet::GNScheduler* running = scheduler();
    if (!running) {
        return;
    }
    // The caller need not know which of the three steps is waiting, so all are taken off.
    for (const auto step : {&AiPlayer::planningStep, &AiPlayer::actingStep, &AiPlayer::endingStep}) {
        running->unscheduleSelector(static_cast<gannet::SEL_SCHEDULE>(step), this);
    }
}

void AiPlayer::planningStep(float /*dt*/) {
    scheduler()->unscheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::planningStep), this);
    // Event receivers run inside this step and could release the player; the reference keeps it
    // until the step returns.
    const gannet::GNRetained<AiPlayer> kept(this);
    refreshEnemyMemory();
    moveCursorToFirst();
    int32_t squadId = 0;
    Unit* leader = nullptr;
    while (isPlaying() && squadAtCursor(&squadId, &leader)) {
        // The cursor moves on before the event goes out, so whatever the receivers do to this
        // squad, the walk continues behind it.
        moveCursorPast(squadId);
        SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr;
        if (!leading) {
            // A squad whose leader lost its part; the squads after it still get their call.
            mAiData->eraseSquad(squadId);
            continue;
        }
        const std::vector<Order*> orders = leading->getOrders();
        // The running order is shown, else the first in the list, else none.
        const Order* shown = leading->getCurrentOrder() ? leading->getCurrentOrder()
                                                        : (orders.empty() ? nullptr : orders.front());
        std::vector<OrderMessageData*> snapshots;
        for (const Order* order : orders) {
            snapshots.push_back(OrderMessageData::create(order));
        }
        AiCallbackMessage before(kBeforeSquadActsEvent, squadId, snapshotOf(shown), asObjects(snapshots), squadId);
        dispatchNow(&before);
    }
    moveCursorToFirst();
    mInterrupted = false;
    // A receiver may have ended the turn or the battle during the walk; then nothing more is
    // scheduled.
    if (isPlaying()) {
        scheduler()->scheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::actingStep), this, 0.0f, false);
    }
}

// Unlike the other two steps it stays scheduled, because it returns early when the budget is used
// up and has to be called again. It takes itself off only when the walk is finished or play has
// stopped.
void AiPlayer::actingStep(float /*dt*/) {
    const gannet::GNRetained<AiPlayer> kept(this);
    const int64_t startTicks = processorClockMicroseconds();
    float used = 0.0f;
    int32_t squadId = 0;
    Unit* leader = nullptr;
    while (isPlaying() && squadAtCursor(&squadId, &leader)) {
        // Only the squad the budget cut off goes on where it stopped; any other starts its step afresh.
        const bool resumed = mInterrupted && mInterruptedSquad == squadId;
        mInterrupted = false;
        // The leader may fall during its own step and is still asked for its component afterwards.
        const gannet::GNRetained<Unit> acting(leader);
        sendSquadStep(leader, used, resumed ? 1.0f : 0.0f);
        used += static_cast<float>(processorClockMicroseconds() - startTicks) / kMicrosecondsPerSecond;
        // The cursor has not moved yet, so the next call finds the same squad and sends it a
        // resumed step. Its after-event waits until it gets through.
        if (used >= SquadLeaderComponent::kFrameBudgetSeconds) {
            mInterrupted = true;
            mInterruptedSquad = squadId;
            return;
        }
        // The squad may have a new leader now, or none.
        Unit* now = mAiData->getSquadLeader(squadId);
        SquadLeaderComponent* leading = now ? now->getSquadLeaderComponent() : leader->getSquadLeaderComponent();
        AiCallbackMessage after(kAfterSquadActsEvent, squadId, leading ? leading->getCurrentSnapshot() : nullptr,
                                leading ? asObjects(leading->getOrderSnapshots()) : std::vector<gannet::GNObject*>(),
                                squadId);
        dispatchNow(&after);
        // Without squads there is nothing to walk on to, and the turn goes to its end below.
        if (mAiData->getSquads().empty()) {
            break;
        }
        moveCursorPast(squadId);
    }
    moveCursorToFirst();
    scheduler()->unscheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::actingStep), this);
    if (isPlaying()) {
        scheduler()->scheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::endingStep), this, 0.0f, false);
    }
}

void AiPlayer::endingStep(float /*dt*/) {
    scheduler()->unscheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&AiPlayer::endingStep), this);
    // The profile value is turned around: a setting of 0.25 gives a speed of 0.75.
    const float speed = 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed();
    getGameContext()->setObject("animation.speed", Float::create(speed));
    PlayerMessage ended(kEndTurnRequestedEvent, 0, 0, this);
    dispatchNow(&ended);
}

void AiPlayer::getSaveData(AiOrdersSaveRecord* record) const {
    *record = AiOrdersSaveRecord();
    record->orderIdCounter = Order::getOrderIdCounter();
    for (const auto& [squadId, leader] : mAiData->getSquads()) {
        SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr;
        if (!leading) {
            continue;
        }
        for (const Order* order : leading->getOrders()) {
            // Orders with a parent are left out, so the record holds open top-level orders only.
            if (!order->hasParent() && !order->isCompleted()) {
                record->orders.push_back(order->getRecord());
            }
        }
    }
    record->templatePriorities = AttackOrder::templatePriorities();
    record->unitPriorities = AttackOrder::unitPriorities();
    record->defendPriorities = AttackOrder::defendPriorities();
}

void AiPlayer::getSaveData(AiSquadsSaveRecord* record) const {
    record->squads.clear();
    for (const auto& [squadId, leader] : mAiData->getSquads()) {
        if (SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr) {
            // The squad id is the key by which applySaveData finds the leader again.
            record->squads.push_back({squadId, leading->getCamouCount(), leading->getFortifyCount()});
        }
    }
}

// The units must be in their squads before this call, since an order whose squad has no leader is
// dropped. Old orders are reset first so that they don't mix with the loaded ones.
void AiPlayer::applySaveData(const AiOrdersSaveRecord& record) {
    Order::resetOrders();
    for (const OrderRecord& saved : record.orders) {
        Unit* leader = mAiData->getSquadLeader(saved.fields[OrderRecord::kSquadId]);
        SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr;
        if (!leading) {
            continue;
        }
        if (Order* order = Order::createFromRecord(saved)) {
            leading->addOrder(order);
        }
    }
    // These tables belong to AttackOrder, not to this player; the whole content is replaced, not
    // merged.
    AttackOrder::templatePriorities() = record.templatePriorities;
    AttackOrder::unitPriorities() = record.unitPriorities;
    AttackOrder::defendPriorities() = record.defendPriorities;
    // Set last, so the saved counter holds whatever creating the orders above did to it.
    Order::setOrderIdCounter(record.orderIdCounter);
}

// Only fills in counters of squads that already have a leader; it creates none, and a saved squad
// without one is skipped.
void AiPlayer::applySaveData(const AiSquadsSaveRecord& record) {
    for (const AiSquadsSaveRecord::Squad& squad : record.squads) {
        Unit* leader = mAiData->getSquadLeader(squad.squadId);
        if (SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr) {
            leading->setCamouCount(squad.camouCount);
            leading->setFortifyCount(squad.fortifyCount);
        }
    }
}

// Clears the shared attack priorities without needing a computer player to exist.
void resetAiScriptTables() {
    AttackOrder::clearAllPriorities();
}

} // namespace kestrelmoor
