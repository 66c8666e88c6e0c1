/*
 * Runs loading and unloading for a unit, whether it carries or is carried; the partner's component
 * is found by the name "transporter" or "transportable". The first tap on a target or tile selects
 * it and shows a path, the second sends a task to the own unit. handleTask then fills the pair of
 * units, a start method announces the action and asks both sides for their animation time, and a
 * delayed step calls the finish method, which settles both sides and clears the pair. Loading may
 * put a walk in between, resumed by kMoveEndedTask. kFinishNowTask cuts the wait short but still
 * runs the finish method.
 */
#include "src/units/UnitTransport.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/support/GNLog.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionMessage.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/rules/HexGrid.h"
#include "src/rules/TransportCargo.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <cfloat>

namespace kestrelmoor {

namespace {

// Marks the delayed finish step on the unit, so that stopSteps can cancel it without touching the
// unit's other actions.
constexpr int32_t kStepTag = 3;
constexpr int32_t kUnloadMarker = 22;

const int32_t kSubscribedTasks[] = {
    kFinishNowTask,     kTurnBeginsTask,   kLoadTask,       kUnloadTask,         kTransportChangedTask,
    kCargoUnloadEndedTask, kUnitTappedTask, kTileTappedTask, kSelectedTask,       kUnselectedTask,
    kButtonOnTask,      kButtonOffTask,    kCancelInteractionTask, kMoveEndedTask, kMoveStartedTask,
    kBecameVisibleTask, kBecameHiddenTask, kCombatOverTask, kSupplyFinishedTask, kCombatBeginsTask,
    kCombatDeathTask,   kTurnTask,         kTurnFinishedTask, kUnitBuiltNextTask};

void dispatchNow(Message* message) {
    // Callers pass messages that live on their stack, so a listener must not keep the pointer
    // after this returns.
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

void dispatchTile(int32_t id, const HexTile* tile) {
    Message message(id, tile->getMapPositionX(), tile->getMapPositionY());
    dispatchNow(&message);
}

UnitTransport* sideOf(Unit* unit, const char* name) {
    // Null for a null unit and for a component of another type, so each caller checks before using
    // a side.
    return unit ? dynamic_cast<UnitTransport*>(unit->getComponentByName(name)) : nullptr;
}

float speedOf(const Unit* unit) {
    // Without a context the factor is 0, which turns the visibility fades of the finish methods
    // into instant changes.
    return unit->getContext() ? unit->getContext()->getFloat("animation.speed") : 0.0f;
}

// The path searches of transports end next to a goal that cannot be entered.
Path* searchPath(Unit* unit, const HexTile* goal) {
    return Path::create(unit, goal->getMapPositionX(), goal->getMapPositionY(), false, true, false, 1, false);
}

} // namespace

UnitTransport::~UnitTransport() {
    cleanup();
}

bool UnitTransport::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    keepTasks(kSubscribedTasks);
    return true;
}

void UnitTransport::cleanup() {
    // Runs first, while the selected unit and tile are still held, because it sends their unmark
    // task and drop events.
    clearSelection();
    // The scheduler must not call onLoadFrame on a component that is going away.
    cancelLoadFrame();
    releaseInput();
    mTransporterUnit.reset();
    mCargoUnit.reset();
    mUnloadTile.reset();
    mMap.reset();
}

void UnitTransport::setInLoadingMode(bool on) {
    mInLoadingMode = on;
    // Mirrored into the unit's context, so both values have to change together through this
    // method.
    mUnit->getContext()->setInt("unit.transport.inloadingmode", on ? 1 : 0);
}

// A unit that can both carry and be carried has two of these components, and both keep kLoadTask
// and kUnloadTask. The transportable one steps back here, so that one task does not start the same
// transport twice.
bool UnitTransport::takenByTransporter() const {
    return mUnit->getTransportComponent() &&
           static_cast<const void*>(mUnit->getTransportableComponent()) == static_cast<const void*>(this);
}

void UnitTransport::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Finishing a transport can remove the unit itself, so the component holds a reference to
    // itself until the switch is done.
    gannet::GNRetained<UnitTransport> keepSelf(this);
    switch (task->getId()) {
    case kTurnBeginsTask:
    case kSelectedTask:
    case kMoveStartedTask:
        clearSelection();
        break;
    case kUnselectedTask:
        setInLoadingMode(false);
        clearSelection();
        break;
    case kCancelInteractionTask:
        if (mSelectedTarget) {
            dropSelectedTarget(1);
        }
        if (mSelectedTile) {
            // The marker goes without the kTileDroppedEvent that dropSelectedTile would send.
            mSelectedTile->removeMarker(kUnloadMarker);
            mSelectedTile.reset();
        }
        break;
    case kCombatBeginsTask:
        // Calls off a walk towards a load: the later kMoveEndedTask finds mMoveFirst false and
        // only clears the selection.
        mMoveFirst = false;
        if (mLoadPending) {
            mLoadPending = false;
            dropPair();
        }
        clearSelection();
        break;
    case kMoveEndedTask:
        clearSelection();
        if (!mMoveFirst) {
            break;
        }
        mMoveFirst = false;
        // Any first parameter other than -1 lets the pair go instead of boarding.
        if (task->getParam1() != -1) {
            dropPair();
        } else if (mLoadPending) {
            // Boarding waits for the scheduler's next call, and input stays blocked until
            // startLoadAnimation releases it, so that no tap comes in between.
            blockInput();
            mInputBlocked = true;
            mLoadScheduled = true;
            gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
                gannet::gnScheduleSelector(&UnitTransport::onLoadFrame), this, 0.0f, false);
        }
        break;
    case kLoadTask: {
        auto* data = dynamic_cast<UnitInteractionTaskData*>(task);
        if (!data || takenByTransporter()) {
            break;
        }
        // Set before load, because prepareLoad reads mReplayed and a refused load clears mLoading
        // again.
        mLoading = true;
        mLoadAnimationStarted = false;
        mReplayed = data->isReplayed();
        load(data->getUnit(), data->getTargetUnit());
        break;
    }
    case kUnloadTask: {
        auto* data = dynamic_cast<TargetedUnitInteractionTaskData*>(task);
        if (!data || takenByTransporter()) {
            break;
        }
        auto* transporter = data->getUnit();
        auto* cargo = data->getTargetUnit();
        // A replayed unload names its cargo: one that is not aboard is refused.
        TransportComponent* hold = transporter ? transporter->getTransportComponent() : nullptr;
        // Checked before mUnloading is set: startUnload returns silently when a unit or the tile
        // is missing, which would leave the flag on with no step to clear it.
        const bool aboard = hold && hold->holds(cargo);
        if (!aboard || !mMap || !mMap->getTileAt(data->getColumn(), data->getRow())) {
            gannet::gnLogError("Refused unload: the cargo is not aboard or the tile is off the map");
            break;
        }
        mUnloading = true;
        mUnloadAnimationStarted = false;
        mReplayed = data->isReplayed();
        unload(transporter, cargo, data->getColumn(), data->getRow());
        break;
    }
    case kFinishNowTask:
        if (mLoading) {
            // Input is blocked only while the boarding frame is scheduled, so a cancelled frame
            // means a block to release.
            if (cancelLoadFrame()) {
                releaseInput();
            }
            stopSteps();
            // Before the animation starts neither side has had onLoaded, which finishLoad does not
            // call. It is made up for here without animation; once started, a second call would
            // repeat it.
            if (!mLoadAnimationStarted && mTransporterUnit && mCargoUnit) {
                if (UnitTransport* transporterSide = sideOf(mTransporterUnit.get(), "transporter")) {
                    transporterSide->onLoaded(false, mCargoUnit.get());
                }
                if (UnitTransport* cargoSide = sideOf(mCargoUnit.get(), "transportable")) {
                    cargoSide->onLoaded(false, mTransporterUnit.get());
                }
            }
            mMoveFirst = false;
            // finishLoad clears mCargoUnit, so the cargo is held here to pass the task on to it
            // afterwards.
            gannet::GNRetained<Unit> cargo(mCargoUnit.get());
            finishLoad();
            TaskData::send(cargo.get(), kFinishNowTask, 1);
        }
        if (mUnloading) {
            stopSteps();
            gannet::GNRetained<Unit> cargo(mCargoUnit.get());
            finishUnload();
            TaskData::send(cargo.get(), kFinishNowTask, 1);
        }
        break;
    case kButtonOnTask: {
        const int32_t mode = task->getParam1();
        if (mode == kLoadingMode) {
            setInLoadingMode(true);
        } else if (mode != 0 && mode != 1 && (mode < kFirstUnloadMode || mode > kLastUnloadMode)) {
            clearSelection();
        }
        break;
    }
    case kButtonOffTask:
        if (task->getParam1() >= kFirstUnloadMode) {
            setInLoadingMode(false);
            UnitMessage message(kPlaceModeOffEvent, task->getParam1(), 0, mUnit);
            dispatchNow(&message);
        } else {
            clearSelection();
        }
        break;
    default:
        break;
    }
}

void UnitTransport::load(Unit* actor, Unit* target) {
    if (mCargoUnit) {
        gannet::gnReportAssert("transport in progress");
    }
    // Either unit may start the load. The actor carries if it has a hold, even when the target has
    // one too; otherwise the target carries. A truck sent to infantry and infantry sent to the
    // truck give the same pair.
    const bool actorCarries = actor && actor->getTransportComponent();
    mTransporterUnit = actorCarries ? actor : target;
    mCargoUnit = actorCarries ? target : actor;
    mLoadPending = true;
    if (!prepareLoad()) {
        // A refused load must not leave the component looking busy: taps and later loads would be ignored.
        mLoading = false;
        mLoadPending = false;
        dropPair();
        return;
    }
    if (!mMoveFirst) {
        startLoadAnimation();
    } else {
        // The walk carries no destination in the task; the route lies in the context under
        // "unit.path". kMoveEndedTask picks the load up again.
        ActionTaskData::send(mUnit, kMoveTask, -1, -1, mReplayed);
    }
}

bool UnitTransport::replayedLoadAllowed() const {
    Unit* transporter = mTransporterUnit.get();
    Unit* cargo = mCargoUnit.get();
    TransportComponent* hold = transporter ? transporter->getTransportComponent() : nullptr;
    if (!hold || !cargo) {
        return false;
    }
    // The rules check works on plain data, so the two units are copied into a battle state of
    // their own and the live units stay unchanged.
    Boarding boarding;
    boarding.transporterId = transporter->getId();
    boarding.cargoId = cargo->getId();
    boarding.capacity = hold->getCapacity();
    boarding.takesCargoType = hold->canTransport(cargo->getTemplateId());
    boarding.occupyable = transporter->isOccupyable();
    BattleState state;
    state.addUnit(transporter->getState());
    state.addUnit(cargo->getState());
    return checkBoarding(state, boarding) == BoardingCheck::Allowed;
}

bool UnitTransport::prepareLoad() {
    // A unit told to board itself would sit in its own hold, off the map and carried by nothing.
    if (mCargoUnit && mTransporterUnit.get() == mCargoUnit.get()) {
        gannet::gnLogError("Refused load: a unit cannot board itself");
        return false;
    }
    // A replay is checked against the boarding rules alone and needs neither a path nor action
    // points here.
    if (mReplayed) {
        if (!replayedLoadAllowed()) {
            gannet::gnLogError("Refused replayed load: the transporter cannot take this unit");
            return false;
        }
        return true;
    }
    mMoveFirst = false;
    Unit* partner = mTransporterUnit.get() == mUnit ? mCargoUnit.get() : mTransporterUnit.get();
    if (!partner) {
        return false;
    }
    // The tile clicked last takes precedence over the partner's own tile.
    auto* goal = dynamic_cast<HexTile*>(mUnit->getContext()->getObject("game.clicked.tile"));
    if (!goal) {
        goal = partner->getTile();
    }
    auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"));
    const bool created = !path;
    if (created && goal) {
        path = searchPath(mUnit, goal);
    }
    if (!path || !path->isFound()) {
        return false;
    }
    // With 3 action points, a path costing 0 boards from where the unit stands, one costing 2
    // walks first, and one costing 4 is refused above mMoveFirst, so nothing moves.
    if (path->getCost() <= 0) {
        return true;
    }
    if (path->getCost() > mUnit->getActionPoints()) {
        return false;
    }
    if (created) {
        // Stored only once it is affordable and needed, for the walk that load starts next.
        mUnit->getContext()->setObject("unit.path", path);
    }
    mMoveFirst = true;
    return true;
}

bool UnitTransport::cancelLoadFrame() {
    if (!mLoadScheduled) {
        return false;
    }
    mLoadScheduled = false;
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitTransport::onLoadFrame), this);
    // Tells kFinishNowTask whether boarding was still waiting for its frame.
    return true;
}

void UnitTransport::releaseInput() {
    if (mInputBlocked) {
        mInputBlocked = false;
        unblockInput();
    }
}

void UnitTransport::onLoadFrame(float /*dt*/) {
    startLoadAnimation();
}

void UnitTransport::startLoadAnimation() {
    // The schedule repeats every frame, so it has to end before the first call does its work.
    cancelLoadFrame();
    // The tasks and events below may clear the members, so the rest of the method works with these
    // references.
    gannet::GNRetained<Unit> transporter(mTransporterUnit.get());
    gannet::GNRetained<Unit> cargo(mCargoUnit.get());
    TaskData::send(transporter.get(), kTransporterLoadStartsTask);
    TaskData::send(cargo.get(), kLoadStartsTask);
    UnitInteractionMessage started(kLoadingStartsEvent, transporter.get(), cargo.get(), 1);
    dispatchNow(&started);
    // Comes before the null check, so that input is released even when a unit is missing.
    releaseInput();
    if (!transporter || !cargo) {
        return;
    }
    // One visible unit is enough to animate both sides.
    const bool animate = !(transporter->isInvisible() && cargo->isInvisible());
    float seconds = 0.0f;
    if (UnitTransport* cargoSide = sideOf(cargo.get(), "transportable")) {
        seconds = cargoSide->onLoaded(animate, transporter.get());
    }
    if (UnitTransport* transporterSide = sideOf(transporter.get(), "transporter")) {
        // The step waits for the slower side: 0.5 and 0.8 seconds give a wait of 0.8.
        seconds = std::max(seconds, transporterSide->onLoaded(animate, cargo.get()));
    }
    // From here on kFinishNowTask must not call onLoaded again.
    mLoadAnimationStarted = true;
    runStep(animate ? seconds : 0.0f, &UnitTransport::finishLoad);
    if (transporter->isInvisible() && !cargo->isInvisible()) {
        transporter->setCamouflaged(false);
    }
}

void UnitTransport::finishLoad() {
    // The pair is already gone, so there is nothing to settle.
    if (!mTransporterUnit) {
        return;
    }
    gannet::GNRetained<Unit> transporter(mTransporterUnit.get());
    gannet::GNRetained<Unit> cargo(mCargoUnit.get());
    transporter->setForcedVisible(false, 0.3f * speedOf(transporter.get()));
    UnitTransport* transporterSide = sideOf(transporter.get(), "transporter");
    UnitTransport* cargoSide = sideOf(cargo.get(), "transportable");
    // Both sides settle before either unit is told by task, and mLoading is off before the end
    // event, so its listeners find the load finished.
    if (transporterSide) {
        transporterSide->afterLoaded();
    }
    if (cargoSide) {
        cargoSide->afterLoaded();
    }
    TaskData::send(transporter.get(), kCarrierChangedTask);
    TaskData::send(cargo.get(), kCargoLoadEndedTask);
    mLoading = false;
    UnitInteractionMessage ended(kLoadingEndsEvent, transporter.get(), cargo.get(), 1);
    dispatchNow(&ended);
    mTransporterUnit.reset();
    mCargoUnit.reset();
    mUnloadTile.reset();
}

void UnitTransport::unload(Unit* transporter, Unit* cargo, int32_t column, int32_t row) {
    mTransporterUnit = transporter;
    mCargoUnit = cargo;
    mUnloadTile = mMap ? mMap->getTileAt(column, row) : nullptr;
    mLoadPending = false;
    startUnload();
}

void UnitTransport::startUnload() {
    gannet::GNRetained<Unit> transporter(mTransporterUnit.get());
    gannet::GNRetained<Unit> cargo(mCargoUnit.get());
    HexTile* tile = mUnloadTile.get();
    if (!transporter || !cargo || !tile) {
        return;
    }
    TaskData::send(transporter.get(), kTransporterUnloadStartsTask);
    TaskData::send(cargo.get(), kCargoUnloadStartsTask);
    TargetedUnitInteractionMessage started(kUnloadingStartsEvent, transporter.get(), cargo.get(),
                                           tile->getMapPositionX(), tile->getMapPositionY(), 1);
    dispatchNow(&started);
    // Unlike loading, a tile in view is enough to animate, even when both units are invisible.
    const bool animate =
        !transporter->isInvisible() || !cargo->isInvisible() || !tile->isUnseen(nullptr);
    float seconds = 0.0f;
    if (UnitTransport* transporterSide = sideOf(transporter.get(), "transporter")) {
        seconds = transporterSide->onUnloaded(animate, cargo.get(), tile);
    }
    if (UnitTransport* cargoSide = sideOf(cargo.get(), "transportable")) {
        seconds = std::max(seconds, cargoSide->onUnloaded(animate, transporter.get(), tile));
    }
    mUnloadAnimationStarted = true;
    if (transporter->isInvisible() && !cargo->isInvisible()) {
        transporter->setCamouflaged(false);
    }
    runStep(animate ? seconds : 0.0f, &UnitTransport::finishUnload);
}

void UnitTransport::finishUnload() {
    gannet::GNRetained<Unit> transporter(mTransporterUnit.get());
    gannet::GNRetained<Unit> cargo(mCargoUnit.get());
    gannet::GNRetained<HexTile> tile(mUnloadTile.get());
    if (transporter) {
        transporter->setForcedVisible(false, 0.3f * speedOf(transporter.get()));
    }
    // Runs on this component and on the cargo's side, unless they are the same object, which would
    // otherwise settle twice.
    afterUnloaded();
    if (UnitTransport* cargoSide = sideOf(cargo.get(), "transportable")) {
        if (cargoSide != this) {
            cargoSide->afterUnloaded();
        }
    }
    TaskData::send(transporter.get(), kTransportChangedTask);
    TaskData::send(cargo.get(), kCargoUnloadEndedTask);
    // Cleared before the end event, so a listener finds the component idle. The local references
    // still supply the units and tile for the message.
    mTransporterUnit.reset();
    mCargoUnit.reset();
    mUnloadTile.reset();
    mUnloading = false;
    TargetedUnitInteractionMessage ended(kUnloadingEndsEvent, transporter.get(), cargo.get(),
                                         tile ? tile->getMapPositionX() : -1, tile ? tile->getMapPositionY() : -1,
                                         1);
    dispatchNow(&ended);
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    // Only the first transports entry of the own unit's template decides whether the unit
    // disappears after unloading.
    if (!unitTemplate || unitTemplate->transports.empty() || !unitTemplate->transports.front().removeAfterUnload) {
        return;
    }
    // The reference keeps the unit valid through its own removal.
    gannet::GNRetained<Unit> owner(mUnit);
    if (owner->isSelected()) {
        TaskData::send(owner.get(), kDeselectTask);
    }
    owner->stopAllActions();
    if (HexTile* ownTile = owner->getTile()) {
        ownTile->hideOccupiedSprite();
    }
    UnitFactory* factory = UnitFactory::peekSharedInstance();
    // A replayed unload deselects and stops the unit as well, but does not remove it here.
    if (!mReplayed && factory) {
        factory->removeUnit(owner.get());
    }
}

void UnitTransport::stopSteps() {
    if (!mUnit->getParent()) {
        return;
    }
    // Each pass stops one action with the tag, so the loop goes on until none is left.
    while (mUnit->getActionByTag(kStepTag)) {
        mUnit->stopActionByTag(kStepTag);
    }
}

void UnitTransport::runStep(float seconds, void (UnitTransport::*step)()) {
    gannet::GNAction* action = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(seconds > 0.0f ? seconds : FLT_MIN),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(step)));
    action->setTag(kStepTag);
    mUnit->runAction(action);
}

void UnitTransport::dropPair() {
    mTransporterUnit.reset();
    mCargoUnit.reset();
}

// The member is cleared before anything is sent, so a handler that clears the selection in turn
// finds no target and does not repeat this. clearSelection passes 0 as the mark parameter, a
// cancel or a change of target passes 1.
void UnitTransport::dropSelectedTarget(int32_t markParam) {
    gannet::GNRetained<Unit> target(mSelectedTarget.get());
    mSelectedTarget.reset();
    TaskData::send(target.get(), kUnmarkLoadTargetTask, markParam);
    UnitMessage message(kTargetDroppedEvent, 0, 0, target.get());
    dispatchNow(&message);
}

// Needs a selected tile: the callers check, this method does not.
void UnitTransport::dropSelectedTile() {
    gannet::GNRetained<HexTile> tile(mSelectedTile.get());
    mSelectedTile.reset();
    tile->removeMarker(kUnloadMarker);
    dispatchTile(kTileDroppedEvent, tile.get());
}

void UnitTransport::selectLoadTarget(Unit* tapped, const std::vector<Unit*>& candidates) {
    if (mLoading || !tapped || std::find(candidates.begin(), candidates.end(), tapped) == candidates.end()) {
        return;
    }
    // Second tap on the same unit: the selection is cleared first, so the local reference has to
    // carry the target into the task.
    if (tapped == mSelectedTarget.get()) {
        gannet::GNRetained<Unit> target(tapped);
        clearSelection();
        UnitInteractionTaskData task(kLoadTask, mUnit, target.get());
        mUnit->sendTask(&task);
    } else {
        if (mSelectedTarget) {
            dropSelectedTarget(1);
        }
        mPath.reset();
        auto* goal = dynamic_cast<HexTile*>(mUnit->getContext()->getObject("game.clicked.tile"));
        if (!goal) {
            goal = tapped->getTile();
        }
        Path* path = goal ? searchPath(mUnit, goal) : nullptr;
        const int32_t points = mUnit->getActionPoints();
        // If the direct path fails or costs too much, one more search goes to the nearest of the
        // tiles listed for this target.
        if (!path || !path->isFound() || path->getCost() > points) {
            auto found = mTargetTiles.find(tapped);
            HexTile* nearest = nullptr;
            HexTile* from = mUnit->getTile();
            if (found != mTargetTiles.end() && from) {
                int32_t best = 0;
                for (HexTile* candidate : found->second) {
                    const int32_t distance =
                        getHexDistance(from->getMapPositionX(), from->getMapPositionY(),
                                       candidate->getMapPositionX(), candidate->getMapPositionY());
                    // The first candidate is taken whatever best holds, and a tie keeps the
                    // earlier one: distances 3, 2, 2 pick the second.
                    if (!nearest || distance < best) {
                        nearest = candidate;
                        best = distance;
                    }
                }
            }
            if (nearest) {
                path = searchPath(mUnit, nearest);
            }
        }
        if (path && path->isFound() && path->getCost() <= points) {
            mPath = path;
            mSelectedTarget = tapped;
            mUnit->getContext()->setObject("unit.path", path);
            TaskData::send(tapped, kMarkLoadTargetTask, 1);
            path->showMarkers();
            UnitMessage message(kTargetChosenEvent, 0, 0, tapped);
            dispatchNow(&message);
        }
    }
    // Set even when no affordable path was found and the old target is already dropped; taps on
    // units outside the candidates leave it alone.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

void UnitTransport::selectUnloadTile(Unit* cargo, HexTile* tile, const std::vector<HexTile*>& candidates) {
    if (!tile || std::find(candidates.begin(), candidates.end(), tile) == candidates.end()) {
        return;
    }
    if (tile == mSelectedTile.get()) {
        // The task reads the tile's position before clearSelection lets go of it.
        TargetedUnitInteractionTaskData task(kUnloadTask, mUnit, cargo, tile->getMapPositionX(),
                                             tile->getMapPositionY());
        mUnit->sendTask(&task);
        clearSelection();
    } else {
        if (mSelectedTile) {
            dropSelectedTile();
        }
        mPath.reset();
        Path* path = searchPath(mUnit, tile);
        // A tile beyond the action points is not selected, and unlike a load target it gets no
        // second search.
        if (path && path->isFound() && path->getCost() <= mUnit->getActionPoints()) {
            mPath = path;
            mSelectedTile = tile;
            mUnit->getContext()->setObject("unit.path", path);
            tile->addMarker(kUnloadMarker, false);
            path->showMarkers();
            dispatchTile(kTileChosenEvent, tile);
        }
    }
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

// Selects without a path or cost check and needs a tile that is not null. Choosing the current
// tile again sends a drop event and then a new choice.
void UnitTransport::chooseUnloadTile(HexTile* tile) {
    if (mSelectedTile) {
        dropSelectedTile();
    }
    mSelectedTile = tile;
    tile->addMarker(kUnloadMarker, false);
    dispatchTile(kTileChosenEvent, tile);
}

// Can be called at any time, since each part is skipped when nothing is selected. The path in the
// context stays, so prepareLoad can still use it after a second tap.
void UnitTransport::clearSelection() {
    if (mSelectedTarget) {
        dropSelectedTarget(0);
    }
    if (mSelectedTile) {
        dropSelectedTile();
    }
    mPath.reset();
}

} // namespace kestrelmoor
