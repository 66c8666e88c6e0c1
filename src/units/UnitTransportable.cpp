/*
 * Finds the holders a selected unit can board, and takes the unit off the map and back on when the
 * shared transport steps call for it. Tasks pass through the base class first; then selection,
 * movement, supply and button changes start a new search. A search fills the candidate list and
 * the base's tile map together, and clearing the selection empties both. Loading removes the unit
 * from its tile, glides it and then takes its node out of the scene, while unloading goes the
 * other way. The glide's end point is kept in mMoveTarget, so that an early finish can put the
 * unit there.
 */
#include "src/units/UnitTransportable.h"

#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kValuesChangedTask = 22;
constexpr int32_t kBoardedEvent = 109;
constexpr int32_t kLeftEvent = 108;
// Multiplied by the "animation.speed" setting this gives the glide's length in seconds: a setting
// of 2 makes 0.6. The calls that hide and show the unit get the same length, so they keep step
// with the glide.
constexpr float kGlideShare = 0.3f;

// A battle-wide setting: unit contexts hold no copy.
float animationSpeed() {
    return getGameContext()->getFloat("animation.speed");
}

bool isInfantry(const Unit* unit) {
    return unit->getUnitCategoryName() == "UNIT_CAT_INFANTRY";
}

// The first unit holding cargo among the tile's units, then among those covering it.
Unit* holderOn(const HexTile* tile) {
    // A holder standing on the tile wins over one that merely covers it. The caller tests the
    // returned unit alone, so if it is full the tile is passed over, even with another holder
    // there.
    for (Unit* unit : tile->getUnits()) {
        if (unit && unit->getTransportComponent()) {
            return unit;
        }
    }
    for (Unit* unit : tile->getFootprintUnits()) {
        if (unit && unit->getTransportComponent()) {
            return unit;
        }
    }
    return nullptr;
}

} // namespace

UnitTransportable::~UnitTransportable() {
    // A search still waiting for its frame would call into this object, so it is cancelled here.
    if (gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler()) {
        scheduler->unscheduleSelector(gannet::gnScheduleSelector(&UnitTransportable::onTransportersFrame), this);
    }
}

bool UnitTransportable::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitTransport::init(owner, priority, name, id)) {
        return false;
    }
    keepTasks({kSilentRunToggledTask});
    return true;
}

void UnitTransportable::cleanup() {
    if (mSound) {
        // The listener comes off before the reference is let go, so a sound that ends later cannot
        // call back into a component already cleaned up.
        mSound->setCompletionListener(nullptr, nullptr);
        mSound.reset();
    }
    UnitTransport::cleanup();
}

std::vector<Unit*> UnitTransportable::getTransporterCandidates() const {
    std::vector<Unit*> units;
    for (const auto& unit : mTransporterCandidates) {
        units.push_back(unit.get());
    }
    return units;
}

void UnitTransportable::refreshTargetsFlag() {
    // The first pass stops at the first match and lists nothing; it only answers the flag. The
    // second applies the same tests to all reachable tiles and does the listing and marking.
    const bool any = findTransporters(true);
    mUnit->getContext()->setInt("unit.mobile.transporter.targets", any ? 1 : 0);
    findTransporters(false);
}

void UnitTransportable::onTransportersFrame(float /*dt*/) {
    // An interval of 0 would repeat this in each frame. Taking the selector off first makes it a
    // single search for each time it is scheduled.
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&UnitTransportable::onTransportersFrame), this);
    findTransporters(false);
}

void UnitTransportable::handleTask(TaskData* task) {
    UnitTransport::handleTask(task);
    // Tested after the base has had the task, because everything below reads mUnit.
    if (!mUnit) {
        return;
    }
    // Holds the component until the method returns, whatever the tasks sent and the sound released
    // below lead to.
    gannet::GNRetained<UnitTransportable> keepSelf(this);
    Context* context = mUnit->getContext();
    switch (task->getId()) {
    case kUnitBuiltNextTask:
    case kCombatOverTask:
        // A fight or a new unit can change who stands on the tiles nearby, so the search is
        // repeated, but only for a selected unit of the active player and outside a replay.
        if (!isTransporter() && !ActionRecorder::isReplaying() && mUnit->isOwnedByActivePlayer() &&
            mUnit->isSelected()) {
            findTransporters(false);
        }
        break;
    case kSelectedTask:
        if (!isTransporter()) {
            refreshTargetsFlag();
        }
        break;
    case kUnitTappedTask:
        if (!context->getObject("selection.handled") && !isTransporter()) {
            // A tapped object that is not a Unit reaches selectLoadTarget as null through the
            // inner cast.
            if (auto* data = dynamic_cast<ObjectTaskData*>(task)) {
                selectLoadTarget(dynamic_cast<Unit*>(data->getObject()), getTransporterCandidates());
            }
        }
        break;
    case kMoveEndedTask:
        if (isTransporter() || task->getParam1() == -1) {
            break;
        }
        // In loading mode the search runs alone and the flag keeps its value. Otherwise the flag
        // is renewed as well, except in attack mode, where neither is touched.
        if (isInLoadingMode()) {
            findTransporters(false);
        } else if (context->getInt("unit.interactionmode") != kAttackMode) {
            refreshTargetsFlag();
        }
        break;
    case kSupplyFinishedTask:
    case kButtonOffTask:
        if (!isTransporter()) {
            findTransporters(false);
        }
        break;
    case kSilentRunToggledTask:
        if (!isTransporter()) {
            if (task->getParam1() == 0) {
                clearSelection();
            }
            findTransporters(false);
        }
        break;
    case kFinishNowTask:
        if (task->getParam1() == 1) {
            // Stopping the actions leaves the unit wherever the glide had got to, so it is then
            // put on the glide's end point.
            mUnit->stopAllActions();
            mUnit->setPosition(mMoveTarget);
        }
        // Lets the sound go by the same way as its own completion does, for either value of the
        // parameter.
        onSoundFinished(mSound.get());
        break;
    case kButtonOnTask:
        if (!isTransporter() && task->getParam1() == kLoadingMode) {
            gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
                gannet::gnScheduleSelector(&UnitTransportable::onTransportersFrame), this, 0.0f, false);
        }
        break;
    default:
        break;
    }
}

// Tests each reachable tile for a holder that would take this unit, and builds the path last, once
// the simpler tests have passed. With countOnly it returns at the first match and changes no list
// or mark. Otherwise matches are added to those already listed; clearSelection is what empties the
// lists.
bool UnitTransportable::findTransporters(bool countOnly) {
    Unit* unit = mUnit;
    if (!unit->isOwnedByActivePlayer()) {
        return false;
    }
    SupplyComponent* supply = unit->getSupplyComponent();
    bool found = false;
    for (HexTile* tile : getReachableTiles(unit, 1, {})) {
        if (!tile || (!tile->getFootprintUnit() && !tile->isOccupied())) {
            continue;
        }
        Unit* candidate = holderOn(tile);
        if (!candidate || candidate == unit) {
            continue;
        }
        const bool neutral = candidate->getPlayer() == nullptr;
        // Holders of the same player and those without a player pass this test; the latter must
        // also be open to occupation by this unit, which is tested further down.
        if ((!neutral && candidate->getPlayer() != unit->getPlayer()) || candidate->isInvisible() ||
            !unit->hasNoUnloadsThisTurn()) {
            continue;
        }
        TransportComponent* hold = candidate->getTransportComponent();
        if (!hold->canTransport(unit->getTemplateId()) || !hold->hasFreeSpace()) {
            continue;
        }
        if (neutral && !(candidate->isOccupyable() && unit->canOccupy())) {
            continue;
        }
        Path* path = Path::create(unit, tile->getMapPositionX(), tile->getMapPositionY(), false, true, false, 1,
                                  false);
        // Action points must cover the cost and, for a unit that uses fuel, fuel must cover the
        // length. With 4 points and 2 fuel, a path of cost 4 and length 3 passes the first test
        // and fails the second.
        if (!path || !path->isFound() || path->getCost() > unit->getActionPoints() ||
            (unit->usesFuel() && path->getRemainingLength() > unit->getFuel())) {
            continue;
        }
        if (supply && supply->servesTemplateAnyRecord(candidate->getTemplateId())) {
            // A holder that this unit can supply right now is left out, so a tap on it is not
            // taken as a wish to board.
            if (supply->canSupply(candidate)) {
                continue;
            }
            if (countOnly) {
                return true;
            }
        } else if (countOnly) {
            return true;
        }
        targetTiles()[candidate].push_back(tile);
        mTransporterCandidates.emplace_back(candidate);
        // The lists are filled for an unselected unit too; only the marks depend on the selection.
        if (unit->isSelected()) {
            TaskData::send(candidate, kMarkLoadTargetTask);
        }
        found = true;
    }
    return found;
}

void UnitTransportable::clearSelection() {
    // The chosen target keeps its mark in this loop. The base's part runs last, so
    // getSelectedTarget still names that unit while the others are unmarked.
    for (const auto& candidate : mTransporterCandidates) {
        if (candidate.get() != getSelectedTarget()) {
            TaskData::send(candidate.get(), kUnmarkLoadTargetTask);
        }
    }
    mTransporterCandidates.clear();
    // The map's keys are bare pointers that the candidate list keeps alive, so neither may be
    // emptied without the other.
    targetTiles().clear();
    UnitTransport::clearSelection();
}

void UnitTransportable::playTransportSound(const std::string& name) {
    SoundSystem::playKept(name, mSound, this,
                          mvutil::AudioPlayer::completionSelector(&UnitTransportable::onSoundFinished));
}

void UnitTransportable::onSoundFinished(mvutil::AudioPlayer* player) {
    SoundSystem::releaseKept(player, mSound);
}

// Updates the unit's own records in any case and adds glide, sound and event only when animated.
// The result is the glide's length, or 0 without animation.
float UnitTransportable::onLoaded(bool animate, Unit* transporter) {
    Unit* unit = mUnit;
    // Fetched before the position is cleared, because the tile is needed again at the end to hide
    // its occupied sprite.
    HexTile* left = unit->getTile();
    if (left) {
        left->removeUnit(unit);
    }
    unit->setMapPosition(-1, -1);
    unit->setTransporter(transporter);
    if (unit->isFortified()) {
        TaskData::send(unit, kUnfortifyTask, 1);
    }
    if (unit->isCamouflaged()) {
        TaskData::send(unit, kRevealTask, 1);
    }
    TaskData::send(unit, kValuesChangedTask);
    float seconds = 0.0f;
    if (animate) {
        const float speed = animationSpeed();
        seconds = kGlideShare * speed;
        if (!transporter->isOccupyable()) {
            playTransportSound(isInfantry(unit) ? "sfx_load_inf" : "sfx_load_artillery");
        }
        unit->setHiddenByTransport(true, seconds);
        // An aircraft lands where it stands.
        mMoveTarget = transporter->isCarrier() ? unit->getPosition() : transporter->getPosition();
        unit->runAction(gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(seconds, mMoveTarget)));
        // The event carries -1, -1 because the unit no longer has a place on the map.
        UnitMessage boarded(kBoardedEvent, -1, -1, unit);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&boarded);
        TaskData::send(unit, kCargoLoadEndedTask);
    }
    if (left) {
        left->hideOccupiedSprite();
    }
    return seconds;
}

void UnitTransportable::afterLoaded() {
    // Actions of a node off the map never end and would keep it, and with it the map, alive.
    mUnit->stopAllActions();
    // The node leaves the scene but stays usable: onUnloaded adds it to the map again.
    mUnit->removeFromParentAndCleanup(false);
    if (AirplaneComponent* airplane = mUnit->getAirplaneComponent()) {
        airplane->land();
    }
}

float UnitTransportable::onUnloaded(bool animate, Unit* transporter, HexTile* tile) {
    Unit* unit = mUnit;
    // Undoes the removal in afterLoaded. A unit that still has a parent is not added twice.
    if (!unit->getParent() && getHexMap()) {
        getHexMap()->addChild(unit);
    }
    // Read before the new position is set, since the event at the end reports the old one, which
    // is -1, -1 after a load.
    const int32_t oldColumn = unit->getColumn();
    const int32_t oldRow = unit->getRow();
    tile->addUnit(unit);
    unit->setMapPosition(tile->getMapPositionX(), tile->getMapPositionY());
    unit->setPosition(tile->getPosition());
    const int32_t layer = unit->getLayer();
    // The order is asked for one layer higher while the unit glides; afterUnloaded sends the task
    // again with the plain layer.
    if (getHexMap()) {
        TaskData::send(unit, kReorderTask, 1,
               layer + getHexMap()->getZOrderAtMapPosition(tile->getMapPositionX(), tile->getMapPositionY(),
                                                           layer + 1));
    }
    if (unit->getAirplaneComponent()) {
        TaskData::send(unit, kTakeOffTask);
    }
    unit->setTransporter(nullptr);
    // The node starts fully transparent, and the calls below that show the unit are given the
    // glide's length.
    if (BaseVisualComponent* drawable = unit->getDrawable()) {
        if (gannet::GNNodeRGBA* node = drawable->getMainNode()) {
            node->setOpacity(0);
        }
    }
    // The transporter's side has put the cargo down in the records, its action points and unloads included.
    TransportComponent* hold = transporter->getTransportComponent();
    // Cargo of a ship transport keeps its attacks. A holder without a TransportComponent counts as
    // one that is not a ship.
    if (!hold || !hold->isShipTransport()) {
        AttackHandlerComponent* attacks = unit->getAttackHandler();
        if (transporter->isOccupyable()) {
            transporter->setPlayer(nullptr);
            AttackHandlerComponent* bunkerAttacks = transporter->getAttackHandler();
            if (bunkerAttacks && bunkerAttacks->getAttacksLeft() == 0 && attacks) {
                attacks->setAttacksLeft(0);
            }
        }
        if (attacks) {
            attacks->setAttacksLeft(0);
        }
    }
    TaskData::send(unit, kValuesChangedTask);
    const float seconds = kGlideShare * animationSpeed();
    unit->setHiddenByTransport(false, seconds);
    unit->setHiddenByFog(tile->isUnseen(unit), seconds);
    if (!animate) {
        return 0.0f;
    }
    const bool aircraft = unit->getAirplaneComponent() != nullptr;
    if (!transporter->isOccupyable()) {
        if (isInfantry(unit)) {
            playTransportSound("sfx_unload_inf");
        } else if (unit->getUnitCategoryName() != "UNIT_CAT_AIR") {
            playTransportSound("sfx_unload_artillery");
        }
    }
    // The unit already stands on its new tile, so that point becomes the glide's end and the unit
    // is then moved back to the transporter to start. An aircraft is not moved back, so its glide
    // covers no distance.
    mMoveTarget = unit->getPosition();
    if (!aircraft) {
        unit->setPosition(transporter->getPosition());
    }
    unit->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(0.0f),
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(seconds, mMoveTarget))));
    UnitMessage left(kLeftEvent, oldColumn, oldRow, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&left);
    return seconds;
}

void UnitTransportable::afterUnloaded() {
    Unit* unit = mUnit;
    // Renewed from the tile, so that finishing at once with parameter 1 puts the unit where it now
    // belongs.
    if (HexTile* tile = unit->getTile()) {
        mMoveTarget = tile->getPosition();
    }
    const int32_t layer = unit->getLayer();
    if (getHexMap()) {
        TaskData::send(unit, kReorderTask, 1,
               layer + getHexMap()->getZOrderAtMapPosition(unit->getColumn(), unit->getRow(), layer));
    }
}

} // namespace kestrelmoor
