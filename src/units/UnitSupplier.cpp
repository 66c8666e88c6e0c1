/*
 * Drives a supply from the tasks its unit receives. Selection, movement and button tasks collect
 * the units that can be served; the first tap on one chooses it and the second sends the supply
 * task, which stores the acting and the receiving unit. From there a mobile supplier first walks
 * its path, and the supply then runs on a scheduled frame: it is announced, applied at once, and
 * finished by a delayed action. The finish-now task can cut in at any of these stages, so a flag
 * records whether the values were already applied. The offered and chosen targets are kept apart
 * from the pair being supplied, so clearing the marks does not disturb a supply under way.
 */
#include "src/units/UnitSupplier.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/object/ActionTaskData.h"
#include "src/rules/MapLayers.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/BattleState.h"
#include "src/rules/GiveSupply.h"
#include "src/rules/HexGrid.h"
#include "src/units/QuestEvents.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"

#include <algorithm>
#include <cfloat>

namespace kestrelmoor {

namespace {

// Tags the delayed finish on the actor so that kFinishNowTask can stop it.
constexpr int32_t kStepTag = 3;
constexpr int32_t kValuesChangedTask = 22;

const int32_t kSubscribedTasks[] = {kFinishNowTask,   kSupplyTask,     kUnitTappedTask, kMoveEndedTask,
                                    kMoveStartedTask, kSelectedTask,   kUnselectedTask, kButtonOnTask,
                                    kButtonOffTask,   kCancelInteractionTask, kValuesChangedTask};

// For messages on the caller's stack, which must be delivered before the caller returns; the end
// events are heap objects and go through queueEvent instead.
void dispatchNow(Message* message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

bool hasMovement(const Unit* unit) {
    const UnitTemplate* unitTemplate = unit->getTemplate();
    return unitTemplate && !unitTemplate->movements.empty();
}

// The supplier's searches avoid no tile and take any reachable tile next to the goal.
Path* supplyPath(Unit* unit, const HexTile* goal) {
    return Path::create(unit, goal->getMapPositionX(), goal->getMapPositionY(), false, true, false, 1, false);
}

// A missing path counts as out of reach, and a cost equal to the action points still fits: cost 4
// with 4 points passes, cost 5 does not.
bool pathWithin(const Path* path, const Unit* unit) {
    return path && path->isFound() && path->getCost() <= unit->getActionPoints();
}

} // namespace

UnitSupplier::UnitSupplier() {
    mTypeId = kUnitSupplierTypeId;
}

UnitSupplier::~UnitSupplier() {
    cleanup();
}

bool UnitSupplier::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    // On failure mUnit is nulled, which makes handleTask ignore its tasks and lets cleanup, run by
    // the destructor, skip the targets.
    if (!UnitAbilityComponent::init(owner, priority, name, id) || !mUnit->getSupplyComponent()) {
        mUnit = nullptr;
        return false;
    }
    setAbilityTasks(kSubscribedTasks);
    enable();
    return true;
}

// The supply component carries the button: it is switched with the supplier.
void UnitSupplier::createButtons() {
    if (SupplyComponent* supply = mUnit->getSupplyComponent()) {
        supply->enable();
    }
}

void UnitSupplier::releaseButtons() {
    if (SupplyComponent* supply = mUnit->getSupplyComponent()) {
        supply->disable();
    }
}

void UnitSupplier::cleanup() {
    // Both frames go first, as they work on the unit and on the references dropped below.
    if (gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler()) {
        scheduler->unscheduleSelector(gannet::gnScheduleSelector(&UnitSupplier::refreshTargets), this);
        scheduler->unscheduleSelector(gannet::gnScheduleSelector(&UnitSupplier::performSupplyFrame), this);
    }
    if (mUnit) {
        clearTargets(0);
    }
    mActor.reset();
    mTarget.reset();
    mMap.reset();
}

std::vector<Unit*> UnitSupplier::getTargets() const {
    std::vector<Unit*> units;
    for (const auto& unit : mTargets) {
        units.push_back(unit.get());
    }
    return units;
}

float UnitSupplier::speed() const {
    // A battle-wide setting: unit contexts hold no copy.
    return getGameContext()->getFloat("animation.speed");
}

void UnitSupplier::setTargetsFlag(bool any) {
    if (mUnit->getContext()) {
        mUnit->getContext()->setInt("unit.supplyable.targets", any ? 1 : 0);
    }
}

// The frame methods passed here unschedule themselves as their first step, which is what makes
// them run once; a new one has to do the same.
void UnitSupplier::scheduleOnce(void (UnitSupplier::*frame)(float)) {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(gannet::gnScheduleSelector(frame), this,
                                                                           0.0f, false);
}

// A carrier counts as immobile even if its template has movements, so it supplies from where it
// stands.
bool UnitSupplier::isMobileSupplier() const {
    return hasMovement(mUnit) && !mUnit->isCarrier();
}

void UnitSupplier::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // The tasks and events sent below can run code that drops this component; this reference keeps
    // it alive to the end of the call.
    gannet::GNRetained<UnitSupplier> keepSelf(this);
    Context* context = mUnit->getContext();
    SupplyComponent* supply = mUnit->getSupplyComponent();
    switch (task->getId()) {
    case kValuesChangedTask:
        // applySupply sends this task too, so a supply refreshes the marks of a selected mobile
        // unit. An empty load clears them at once. During a move nothing is refreshed, because the
        // end of the move collects again.
        if (mUnit->isSelected() && hasMovement(mUnit)) {
            if (!supply || supply->getSupplyLoad() < 1) {
                clearTargets(0);
            } else if (!mMoving) {
                scheduleOnce(&UnitSupplier::refreshTargets);
            }
        }
        break;
    case kSelectedTask:
        if (mUnit->isOwnedByActivePlayer()) {
            // An immobile unit only checks whether a target exists, to set the flag; a mobile one
            // marks its targets now and again on the next frame.
            setTargetsFlag(collectTargets(!hasMovement(mUnit), false));
            if (hasMovement(mUnit)) {
                scheduleOnce(&UnitSupplier::refreshTargets);
            }
        }
        break;
    case kUnselectedTask:
        mSupplyMode = false;
        if (supply && supply->getButton()) {
            supply->getButton()->setToggled(false);
        }
        clearTargets(0);
        break;
    case kUnitTappedTask:
        // onUnitTapped sets this key when it takes a tap, so a tap that already carries it is left
        // alone.
        if (!context->getObject("selection.handled")) {
            if (auto* data = dynamic_cast<ObjectTaskData*>(task)) {
                onUnitTapped(dynamic_cast<Unit*>(data->getObject()));
            }
        }
        break;
    case kCancelInteractionTask:
        dropSelectedTarget();
        break;
    case kMoveStartedTask:
        if (mSupplyMode) {
            clearTargets(0);
        }
        mMoving = true;
        break;
    case kMoveEndedTask: {
        mMoving = false;
        const bool arrived = task->getParam1() == -1;
        // The approach is settled before the targets are collected again. Collecting clears the
        // chosen target but not mTarget, so a supply scheduled here still has its pair. Arriving
        // outside supply mode only updates the flag, without marking.
        onMoveFinished(arrived);
        setTargetsFlag(collectTargets(arrived && !mSupplyMode, mSupplyMode));
        break;
    }
    case kSupplyTask:
        if (auto* data = dynamic_cast<UnitInteractionTaskData*>(task)) {
            mActor = data->getUnit();
            mTarget = data->getTargetUnit();
            // Reset for each new supply, so that finishing early knows whether the values still
            // have to be applied.
            mApplied = false;
            mReplayed = data->isReplayed();
            startSupply();
        }
        break;
    case kFinishNowTask:
        // Whatever stage the supply is in, its pending frame and its delayed finish are stopped
        // first, and the values are applied only if scheduleFinish has not done so. Clearing
        // mApproaching keeps the end of a walk still under way from starting the same supply
        // again.
        if (mActor && mTarget) {
            gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
                gannet::gnScheduleSelector(&UnitSupplier::performSupplyFrame), this);
            mActor->stopActionByTag(kStepTag);
            if (!mApplied) {
                applySupply();
                mApplied = true;
            }
            mApproaching = false;
            finishSupply();
        }
        break;
    case kButtonOnTask:
        if (task->getParam1() == kSupplyMode) {
            mSupplyMode = true;
            if (mUnit->isOwnedByActivePlayer()) {
                TaskData::send(mUnit, kMovementRangeTask, 0);
                collectTargets(false, true);
            }
        }
        break;
    case kButtonOffTask:
        if (task->getParam1() == kSupplyMode) {
            mSupplyMode = false;
            TaskData::send(mUnit, kMovementRangeTask, -1);
            // The result is not used: the call serves to remove the marks, since collectTargets
            // clears before it looks and a check marks nothing.
            collectTargets(true, false);
            UnitMessage message(kPlaceModeOffEvent, kSupplyMode, 0, mUnit);
            dispatchNow(&message);
        }
        break;
    default:
        break;
    }
}

void UnitSupplier::refreshTargets(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitSupplier::refreshTargets), this);
    bool found = false;
    // Owner and selection are tested again because they may have changed since the frame was
    // scheduled; if so, the flag falls to 0. The mode comes from the unit's context here, not from
    // mSupplyMode.
    if (mUnit->isOwnedByActivePlayer() && mUnit->isSelected()) {
        found = collectTargets(false, mUnit->getContext()->getInt("unit.interactionmode") == kSupplyMode);
    }
    setTargetsFlag(found);
}

void UnitSupplier::dropSelectedTarget() {
    if (!mSelectedTarget) {
        return;
    }
    // The member is emptied before anything is sent, so a handler that asks for the selected
    // target finds none, while the local reference keeps the unit alive. Unlike in clearTargets,
    // the other offered targets stay marked.
    gannet::GNRetained<Unit> target(mSelectedTarget.get());
    mSelectedTarget.reset();
    TaskData::send(target.get(), kUnmarkSupplyTargetTask, 1, 0);
    UnitMessage message(kTargetDroppedEvent, 0, 0, target.get());
    dispatchNow(&message);
}

// The flag reaches only the chosen target's unmark task; the offered targets get 0. A chosen
// target that is also in the list is therefore unmarked twice, first with the flag and then with
// 0.
void UnitSupplier::clearTargets(int32_t flag) {
    if (mSelectedTarget) {
        gannet::GNRetained<Unit> target(mSelectedTarget.get());
        mSelectedTarget.reset();
        TaskData::send(target.get(), kUnmarkSupplyTargetTask, flag);
        UnitMessage message(kTargetDroppedEvent, 0, 0, target.get());
        dispatchNow(&message);
    }
    mSelectedPath.reset();
    std::vector<gannet::GNRetained<Unit>> targets;
    // Swapping the list out first means that a handler of the unmark tasks sees no targets and
    // cannot upset this loop by changing mTargets.
    targets.swap(mTargets);
    for (const auto& target : targets) {
        TaskData::send(target.get(), kUnmarkSupplyTargetTask, 0);
    }
    if (SupplyComponent* supply = mUnit->getSupplyComponent()) {
        supply->setOtherLayerTargets(false);
    }
    mTargetTiles.clear();
}

// A unit larger than one tile searches from each tile of its line. Without a map it falls back to
// its own tile, and off the map it has no origin and so finds nothing.
std::vector<HexTile*> UnitSupplier::originTiles() const {
    HexTile* own = mUnit->getTile();
    if (!own) {
        return {};
    }
    if (mUnit->getFootprintSize() <= 1 || !mMap) {
        return {own};
    }
    return mMap->getLineTiles(own, mUnit->getFootprintRadius(), mUnit->getFacing(), true);
}

// Needs the unit's supply component, which collectTargets tests before it or its helpers come
// here.
Unit* UnitSupplier::candidateOn(HexTile* tile) const {
    SupplyComponent* supply = mUnit->getSupplyComponent();
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> covering = tile->getFootprintUnits();
    units.insert(units.end(), covering.begin(), covering.end());
    Unit* found = nullptr;
    for (Unit* unit : units) {
        if (unit && !unit->isDead() && unit->getPlayer() == mUnit->getPlayer() &&
            supply->servesTemplateAnyRecord(unit->getTemplateId()) && supply->canSupply(unit)) {
            found = unit;
        }
    }
    if (found == mUnit || (found && found->isStationarySupplier())) {
        return nullptr;
    }
    return found;
}

bool UnitSupplier::registered(const Unit* unit) const {
    return std::any_of(mTargets.begin(), mTargets.end(),
                       [unit](const gannet::GNRetained<Unit>& held) { return held.get() == unit; });
}

// Keeps every tile a unit was found on but marks the unit once: one found on three tiles has one
// entry in mTargets and three in mTargetTiles. onUnitTapped later picks the nearest of those
// tiles.
void UnitSupplier::registerTarget(Unit* unit, HexTile* tile) {
    if (tile) {
        mTargetTiles[unit].push_back(tile);
    }
    if (!registered(unit)) {
        mTargets.emplace_back(unit);
        TaskData::send(unit, kMarkSupplyTargetTask, 0);
    }
}

// Returns whether there is any target. Old marks are cleared in every case, even when it then
// returns false. With checkOnly it stops at the first hit and marks nothing, so a caller that
// wants marks has to call again without it.
bool UnitSupplier::collectTargets(bool checkOnly, bool inSupplyMode) {
    clearTargets(0);
    SupplyComponent* supply = mUnit->getSupplyComponent();
    if (!supply || supply->getSupplyLoad() < 1 || !mMap) {
        return false;
    }
    const std::vector<HexTile*> origins = originTiles();
    // Suppliers that stay put need no path: an airfield looks at its landing tiles, while carriers
    // and other stationary suppliers take what lies within range.
    if (mUnit->isStationarySupplier() || mUnit->isCarrier()) {
        if (!supply->isAirfield() || mUnit->isCarrier()) {
            return collectTargetsInRange(checkOnly, origins);
        }
        return collectLandedAircraft(checkOnly);
    }
    const bool moves = hasMovement(mUnit);
    const int32_t range = supply->getSupplyRange();
    // A mobile unit looks as far as its range and action points together: range 2 with 3 points
    // searches out to 5, and the path test below then drops what it cannot really get to.
    const int32_t extra = moves ? mUnit->getActionPoints() : 0;
    bool found = false;
    for (HexTile* origin : origins) {
        std::vector<HexTile*> area;
        if (range == 1) {
            area = getReachableTiles(mUnit, 1, {});
        } else {
            const std::vector<int> ring =
                getTileRing(origin->getMapPositionX(), origin->getMapPositionY(), range + extra, -1);
            // Entry 0 is skipped and the rest are x, y pairs: 7 values give the pairs at 1-2, 3-4
            // and 5-6. A pair without a tile comes back null and is skipped below.
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                area.push_back(mMap->getTileAt(ring[i], ring[i + 1]));
            }
        }
        for (HexTile* tile : area) {
            if (!tile || (!tile->getUnit() && !tile->getFootprintUnit())) {
                continue;
            }
            Unit* candidate = candidateOn(tile);
            if (!candidate) {
                continue;
            }
            // Range 1 took its tiles from getReachableTiles, so it needs no path. From range 2 on
            // a moving unit must have one that fits its action points and, if it uses fuel, its
            // fuel: a remaining length of 3 with 2 fuel is refused. A moving unit with a range
            // below 1 finds nothing.
            bool reachable = !moves || range == 1;
            if (!reachable && range >= 2) {
                Path* path = Path::create(mUnit, tile->getMapPositionX(), tile->getMapPositionY(), false, true,
                                          false, 1, false);
                reachable = pathWithin(path, mUnit) &&
                            (!mUnit->usesFuel() || path->getRemainingLength() <= mUnit->getFuel());
            }
            if (!reachable) {
                continue;
            }
            if (checkOnly) {
                return true;
            }
            found = true;
            // All three cases count as found, but only the last marks the unit. A submerged unit
            // under a ground unit just has the tile noted, and can still be marked through another
            // of its tiles. A unit on another layer outside supply mode only raises the flag on
            // the supply component.
            if (candidate->getLayer() == kSubmergedLayer && tile->getUnitOnLayer(kGroundLayer)) {
                mTargetTiles[candidate].push_back(tile);
            } else if (!isSameLayer(candidate->getLayer(), mUnit->getLayer()) && !inSupplyMode) {
                supply->setOtherLayerTargets(true);
            } else {
                registerTarget(candidate, tile);
            }
        }
    }
    return found;
}

// Unlike the search of a mobile supplier, this one tests neither path nor layer. The supply
// component and the map must exist, as collectTargets has checked.
bool UnitSupplier::collectTargetsInRange(bool checkOnly, const std::vector<HexTile*>& origins) {
    const int32_t range = mUnit->getSupplyComponent()->getSupplyRange();
    bool found = false;
    for (HexTile* origin : origins) {
        const std::vector<int> ring =
            getTileRing(origin->getMapPositionX(), origin->getMapPositionY(), range, -1);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            HexTile* tile = mMap->getTileAt(ring[i], ring[i + 1]);
            if (!tile || (!tile->getUnit() && !tile->getFootprintUnit())) {
                continue;
            }
            Unit* candidate = candidateOn(tile);
            if (!candidate) {
                continue;
            }
            if (checkOnly) {
                return true;
            }
            registerTarget(candidate, tile);
            found = true;
        }
    }
    return found;
}

bool UnitSupplier::collectLandedAircraft(bool checkOnly) {
    SupplyComponent* supply = mUnit->getSupplyComponent();
    bool found = false;
    for (HexTile* tile : supply->getLandingTiles()) {
        if (!supply->isAirfield()) {
            break;
        }
        Unit* unit = tile ? tile->getUnit() : nullptr;
        if (!unit || unit == mUnit || !supply->servesTemplateAnyRecord(unit->getTemplateId()) ||
            unit->getPlayer() != mUnit->getPlayer() || !unit->getAirplaneComponent() ||
            unit->isStationarySupplier() || !supply->canSupply(unit)) {
            continue;
        }
        if (checkOnly) {
            return true;
        }
        // No tile is noted, so onUnitTapped has no nearest tile to fall back on for these
        // aircraft.
        registerTarget(unit, nullptr);
        found = true;
    }
    return found;
}

void UnitSupplier::onUnitTapped(Unit* unit) {
    if (!unit || !registered(unit)) {
        return;
    }
    Context* context = mUnit->getContext();
    SupplyComponent* supply = mUnit->getSupplyComponent();
    // clearTargets drops the references held here, so the unit needs one of its own until the
    // supply task has been sent.
    gannet::GNRetained<Unit> tapped(unit);
    // Second tap on the same unit: the supply starts if any load is left. Clearing the targets
    // drops mSelectedPath, but startSupply reads the path from the context under "unit.path".
    if (unit == mSelectedTarget.get()) {
        if (supply->getSupplyLoad() >= 1) {
            clearTargets(0);
            UnitInteractionTaskData start(kSupplyTask, mUnit, unit);
            mUnit->sendTask(&start);
        }
        context->setObject("selection.handled", Integer::create(1));
        return;
    }
    if (mSelectedTarget) {
        TaskData::send(mSelectedTarget.get(), kUnmarkSupplyTargetTask, 1);
        mSelectedTarget.reset();
    }
    mSelectedPath.reset();
    // The clicked tile comes before the unit's own, since a large unit can be tapped on any tile
    // it covers.
    auto* goal = dynamic_cast<HexTile*>(context->getObject("game.clicked.tile"));
    if (!goal) {
        goal = unit->getTile();
    }
    // The tapped tile is taken on the ground layer, so the first tile of the submerged unit
    // without a ground unit becomes the goal. If all are taken there is no goal, and thus no path.
    if (goal && unit->getLayer() == kSubmergedLayer && unit->isTargetMarked() && goal->getUnitOnLayer(kGroundLayer)) {
        HexTile* free = nullptr;
        if (mMap && unit->getTile()) {
            for (HexTile* tile :
                 mMap->getLineTiles(unit->getTile(), unit->getFootprintRadius(), unit->getFacing(), true)) {
                if (tile && !tile->getUnitOnLayer(kGroundLayer)) {
                    free = tile;
                    break;
                }
            }
        }
        goal = free;
    }
    Path* path = goal ? supplyPath(mUnit, goal) : nullptr;
    // When the tapped tile is too far, the tile listed for this unit that lies nearest to the
    // supplier is tried instead; with distances 4, 3 and 3 the first 3 wins. This is distance in
    // hexes, not path cost, so the new path is tested again below.
    if (goal && !pathWithin(path, mUnit)) {
        const auto listed = mTargetTiles.find(unit);
        HexTile* from = mUnit->getTile();
        if (listed != mTargetTiles.end() && from && !listed->second.empty()) {
            HexTile* nearest = nullptr;
            int32_t best = 0;
            for (HexTile* tile : listed->second) {
                const int32_t distance = getHexDistance(from->getMapPositionX(), from->getMapPositionY(),
                                                        tile->getMapPositionX(), tile->getMapPositionY());
                if (!nearest || distance < best) {
                    nearest = tile;
                    best = distance;
                }
            }
            path = supplyPath(mUnit, nearest);
        }
    }
    const bool moves = hasMovement(mUnit);
    // A supplier that walks needs a path within its points, which is stored for startSupply and
    // shown. Stationary suppliers and carriers choose the target without one. The airfield case
    // chooses nothing and starts the supply on this first tap.
    if (goal && pathWithin(path, mUnit) && !mUnit->isCarrier()) {
        mSelectedPath = path;
        mSelectedTarget = unit;
        context->setObject("unit.path", path);
        TaskData::send(unit, kMarkSupplyTargetTask, 1);
        path->showMarkers();
        context->setObject("game.clicked.tile", nullptr);
        UnitMessage message(kTargetChosenEvent, 0, 0, unit);
        dispatchNow(&message);
    } else if ((mUnit->isStationarySupplier() || mUnit->isCarrier()) &&
               (unit->getAirplaneComponent() || !moves || mUnit->isCarrier())) {
        mSelectedTarget = unit;
        TaskData::send(unit, kMarkSupplyTargetTask, 1);
        context->setObject("game.clicked.tile", nullptr);
        UnitMessage message(kTargetChosenEvent, 0, 0, unit);
        dispatchNow(&message);
    } else if (supply->isAirfield() && !supply->getLandingTiles().empty() && unit->getAirplaneComponent()) {
        UnitInteractionTaskData start(kSupplyTask, mUnit, unit);
        mUnit->sendTask(&start);
    }
    // Set even if no case above fitted, so the tap on a marked unit is used up either way.
    context->setObject("selection.handled", Integer::create(1));
}

void UnitSupplier::startSupply() {
    Unit* actor = mActor.get();
    SupplyComponent* supply = actor ? actor->getSupplyComponent() : nullptr;
    if (!supply || !mTarget) {
        abortSupply();
        return;
    }
    // Without landing tiles only an immobile supplier acts on the spot. With landing tiles
    // aircraft are also served on the spot, while a mobile supplier still walks to other units.
    const bool atOnce = supply->getLandingTiles().empty()
                            ? !isMobileSupplier()
                            : (mTarget->getAirplaneComponent() != nullptr || !isMobileSupplier());
    if (atOnce) {
        scheduleOnce(&UnitSupplier::performSupplyFrame);
        return;
    }
    Context* context = actor->getContext();
    auto* path = dynamic_cast<Path*>(context->getObject("unit.path"));
    // The path chosen by a tap is used if there is one; otherwise, for instance when the task did
    // not come from a tap, one is made to the clicked tile or the target's tile.
    const bool made = !path;
    if (made) {
        auto* goal = dynamic_cast<HexTile*>(context->getObject("game.clicked.tile"));
        if (!goal) {
            goal = mTarget->getTile();
        }
        path = goal ? supplyPath(actor, goal) : nullptr;
    }
    context->setObject("game.clicked.tile", nullptr);
    // Cost 0 means the supplier is already in place and acts on the next frame. With 4 action
    // points a path of cost 3 is walked first, and one of cost 5 aborts the supply.
    if (path && path->isFound() && path->getCost() <= 0) {
        scheduleOnce(&UnitSupplier::performSupplyFrame);
    } else if (pathWithin(path, actor)) {
        if (made) {
            context->setObject("unit.path", path);
        }
        // Set before the move is sent, because onMoveFinished ignores a move that ends without it.
        mApproaching = true;
        ActionTaskData::send(actor, kMoveTask, -1, 0, mReplayed);
    } else {
        abortSupply();
    }
}

void UnitSupplier::onMoveFinished(bool arrived) {
    if (!mApproaching) {
        return;
    }
    mApproaching = false;
    if (arrived) {
        scheduleOnce(&UnitSupplier::performSupplyFrame);
    } else {
        abortSupply();
    }
}

void UnitSupplier::performSupplyFrame(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitSupplier::performSupplyFrame), this);
    performSupply();
}

void UnitSupplier::performSupply() {
    if (!mActor || !mTarget) {
        return;
    }
    UnitInteractionMessage started(kSupplyStartsEvent, mActor.get(), mTarget.get(), 1);
    dispatchNow(&started);
    const float fade = speed() * 0.3f;
    // If just one of the two is invisible it is shown for the supply; if both are, they stay
    // hidden. The fade scales with the animation setting: 0.3 at 1.0, 0.6 at 2.0.
    if (mActor->isInvisible() != mTarget->isInvisible()) {
        (mActor->isInvisible() ? mActor : mTarget)->setForcedVisible(true, fade);
    }
    UnitInteractionTaskData effect(kResuppliedTask, mActor.get(), mTarget.get());
    mActor->sendTask(&effect);
    scheduleFinish();
}

void UnitSupplier::scheduleFinish() {
    // The values change now and only the ending waits, so stopping the delay early loses nothing.
    applySupply();
    mApplied = true;
    float delay = 0.0f;
    // Two invisible units need no wait. Otherwise, at a speed value of 0.5, the wait is 0.05, or
    // 0.5 in a replay or cutscene.
    if (!(mActor->isInvisible() && mTarget->isInvisible())) {
        const bool longWait = mReplayed || getGameContext()->getInt("cutscene.mode") != 0;
        delay = (longWait ? 1.0f : 0.1f) * speed();
    }
    gannet::GNAction* action = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay > 0.0f ? delay : FLT_MIN),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitSupplier::finishSupply)));
    action->setTag(kStepTag);
    mActor->runAction(action);
}

// Copies what the rules need from the live units into plain values, lets giveSupply work on a
// state holding just the target, and writes the refilled plane turns and both loads back to the
// components. Missing parts of the target, such as attacks or a supply component, go in as 0 with
// their flag false.
void UnitSupplier::applySupply() {
    Unit* target = mTarget.get();
    SupplyComponent* supply = mActor ? mActor->getSupplyComponent() : nullptr;
    if (!target || !supply) {
        return;
    }
    const int32_t templateId = target->getTemplateId();
    const UnitTemplate* targetTemplate = target->getTemplate();
    Supply given;
    given.targetId = target->getId();
    given.repairSteps = supply->getRepairSteps(templateId);
    given.fuelSteps = supply->getFuelSteps(templateId);
    given.ammoSteps = supply->getAmmoSteps(templateId);
    given.loadSteps = supply->getLoadSteps(templateId);
    given.healStep = targetTemplate ? targetTemplate->healStep : 0;
    given.maxHealth = target->getMaxHealth();
    given.usesFuel = target->usesFuel();
    given.fuelStep = target->getFuelResupplyStep();
    given.maxFuel = target->getMaxFuel();
    AttackHandlerComponent* attacks = target->getAttackHandler();
    given.hasAttacks = attacks != nullptr;
    given.ammoStep = attacks ? attacks->getAmmoResupplyStep() : 0;
    given.maxAmmo = attacks ? attacks->getMaxAmmo() : 0;
    const Player* owner = target->getPlayer();
    given.computerTarget = owner && owner->isComputer();
    AirplaneComponent* airplane = target->getAirplaneComponent();
    given.aircraft = airplane != nullptr;
    given.supplierLoad = supply->getSupplyLoad();
    given.supplierMaxLoad = supply->getMaxSupplyLoad();
    SupplyComponent* targetLoad = target->getSupplyComponent();
    given.targetCarriesLoad = targetLoad != nullptr;
    given.targetLoad = targetLoad ? targetLoad->getSupplyLoad() : 0;
    given.targetMaxLoad = targetLoad ? targetLoad->getMaxSupplyLoad() : 0;
    given.targetLoadStep = target->getSupplyLoadResupplyStep();
    given.handsLoadOver = mActor->isStationarySupplier() || mActor->isCarrier();
    BattleState state;
    state.addUnit(target->getState());
    const SupplyOutcome outcome = giveSupply(state, given);
    if (outcome.planeTurnsRefilled) {
        airplane->refillPlaneTurns();
    }
    if (outcome.supplierLoad != given.supplierLoad) {
        supply->setSupplyLoad(outcome.supplierLoad);
    }
    if (targetLoad && outcome.targetLoad != given.targetLoad) {
        targetLoad->setSupplyLoad(outcome.targetLoad);
    }
    // Sent last, when the new loads are in place: the actor's own handleTask reads the load on
    // this task and clears or refreshes its targets.
    TaskData::send(mActor.get(), kValuesChangedTask);
    TaskData::send(target, kValuesChangedTask);
}

void UnitSupplier::finishSupply() {
    // Local references keep both units alive through the tasks below. The members are reset only
    // after afterSupply, which still reads them, and a second call then finds no pair and returns.
    gannet::GNRetained<Unit> actor(mActor.get());
    gannet::GNRetained<Unit> target(mTarget.get());
    if (!actor || !target) {
        return;
    }
    UnitInteractionTaskData targetDone(kSupplyFinishedTask, actor.get(), target.get());
    target->sendTask(&targetDone);
    UnitInteractionTaskData actorDone(kSupplyFinishedTask, actor.get(), target.get());
    actor->sendTask(&actorDone);
    afterSupply();
    mActor.reset();
    mTarget.reset();
}

void UnitSupplier::afterSupply() {
    const float fade = speed() * 0.3f;
    mActor->setForcedVisible(false, fade);
    mTarget->setForcedVisible(false, fade);
    clearTargets(1);
    if (mUnit->isSelected()) {
        // Checked first and marked second, so that the targets flag is already 1 when the mark
        // tasks go out.
        if (collectTargets(true, mSupplyMode)) {
            setTargetsFlag(true);
            collectTargets(false, mSupplyMode);
        } else {
            setTargetsFlag(false);
        }
    }
    SupplyComponent* supply = mUnit->getSupplyComponent();
    // An empty supplier leaves supply mode through the same task as a button press, so its handler
    // also resets the mode and reports it.
    if (supply && supply->getSupplyLoad() == 0) {
        TaskData::send(mUnit, kButtonOffTask, kSupplyMode);
    }
    QuestEvents::reportSupply(mActor.get());
    GameEventDispatcher::sharedInstance()->queueEvent(
        new UnitInteractionMessage(kSupplyEndsEvent, mActor.get(), mTarget.get(), 1));
}

// Reached only before performSupply, so listeners get this end event, with 0 where a completed
// supply has 1, without a start event. Either unit may be null here.
void UnitSupplier::abortSupply() {
    const float fade = speed() * 0.3f;
    if (mActor) {
        mActor->setForcedVisible(false, fade);
    }
    if (mTarget) {
        mTarget->setForcedVisible(false, fade);
    }
    GameEventDispatcher::sharedInstance()->queueEvent(
        new UnitInteractionMessage(kSupplyEndsEvent, mActor.get(), mTarget.get(), 0));
}

} // namespace kestrelmoor
