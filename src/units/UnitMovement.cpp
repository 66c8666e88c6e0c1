/*
 * Walks a unit tile by tile along the path stored as "unit.path" in its context, and marks the
 * tiles it could reach. Tasks come in through handleTask; a move runs from canStartMove and
 * startMove into moveToTile, whose animation ends in onStepFinished. That method books the unit
 * onto the tile, pays for the step, tells the listeners and then either starts the next step or
 * calls finishMove. A large unit may have to turn first: the walk then pauses until the turn's end
 * task leads to resumeAfterRotation. The path must be advanced before moveToTile, which reads the
 * tile after the one being entered.
 */
#include "src/units/UnitMovement.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "service/audio/AudioPlayer.h"
#include "src/audio/SoundFadeAction.h"
#include "src/audio/SoundSystem.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/ActionTaskData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/HumanPlayer.h"
#include "src/players/Player.h"
#include "src/rules/BattleState.h"
#include "src/rules/HexGrid.h"
#include "src/rules/TakeMoveStep.h"
#include "src/units/QuestEvents.h"
#include "src/units/GameQueries.h"
#include "src/units/AchievementReports.h"
#include "src/util/AnalyticsEvents.h"
#include "src/sprite/SpriteTileComponent.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitRotation.h"
#include "src/util/IBattleScript.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kStepActionTag = 3;
constexpr int32_t kRangeMarker = 1;
// The aircraft's range: tiles near the end of its reach, beyond it, and landing spots.
constexpr int32_t kReachEndMarker = 36;
constexpr int32_t kOutOfReachMarker = 37;
constexpr int32_t kLandingMarker = 38;
// Width of the band at the end of the reach. With a reach of 12, tiles whose trip out and home
// takes 10, 11 or 12 hexes get the end marker, and 9 still counts as near.
constexpr int32_t kReachMargin = 3;
// Marks the delayed landing pick, so that showing the range again while one is pending does not
// queue another.
constexpr int32_t kSelectLandingActionTag = 31;
constexpr float kSelectLandingDelay = 0.1f;

const int32_t kSubscribedTasks[] = {kFinishNowTask,     kStopMoveTask,      kMoveTask,         kMovementRangeTask,
                                    kSelectedTask,      kUnselectedTask,    kSelectedTouchBeganTask,
                                    kSelectedTouchEndedTask, kCapturedTask, kTurnFinishedTask, kEnemySightedTask,
                                    kButtonOnTask,      kButtonOffTask,     kCargoUnloadEndedTask, kMineExplodedTask};

// Null when no active player is set or the object is of another type.
Player* activePlayer() {
    return dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
}

// Decided by the component alone, so an aircraft counts as one whether it is flying or landed.
bool isAircraft(const Unit* unit) {
    return unit->getAirplaneComponent() != nullptr;
}

// The message lives on the stack and is gone when this returns, so a receiver must copy what it
// needs instead of keeping the pointer.
void dispatchUnitMessage(int32_t id, int32_t param1, int32_t param2, Unit* unit) {
    UnitMessage message(id, param1, param2, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// Compares the owners only, so an ally's unit counts as another player's too. A null unit gives
// false, which lets callers pass an empty layer's result straight in.
bool belongsToAnotherPlayer(const Unit* unit, const Unit* other) {
    return other && other->getPlayer() != unit->getPlayer();
}

// The step's action points and fuel, paid on the unit's record.
MoveStepOutcome payStep(Unit* unit, const HexTile* entered) {
    // The rule works on a battle state, so one holding just this unit's record is built for the
    // call. Moves made by a script burn no fuel, and a computer player's tank is kept full.
    MoveStep step;
    step.unitId = unit->getId();
    step.tileType = entered->getTileType();
    step.burnsFuel = unit->usesFuel() && !unit->isScriptMoving();
    step.maxFuel = unit->getMaxFuel();
    const Player* owner = unit->getPlayer();
    step.keepsTankFull = owner && owner->isComputer();
    BattleState state;
    state.addUnit(unit->getState());
    return takeMoveStep(state, step);
}

} // namespace

UnitMovement::UnitMovement() {
    mTypeId = kUnitMovementTypeId;
}

// An end sound can still be playing with this object as its listener; without clearing it, the
// player would call back into a destroyed component.
UnitMovement::~UnitMovement() {
    if (mMoveSound) {
        mMoveSound->setCompletionListener(nullptr, nullptr);
    }
}

bool UnitMovement::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    setAbilityTasks(kSubscribedTasks);
    enable();
    return true;
}

// Does nothing when already active or without a unit. The fade time set here is the one
// stopMoveSound uses for everything but landed aircraft.
void UnitMovement::enable() {
    if (mActive || !mUnit) {
        return;
    }
    mSoundFadeTime = 0.65f;
    UnitAbilityComponent::enable();
}

void UnitMovement::disable() {
    if (!mActive || !mUnit) {
        return;
    }
    UnitAbilityComponent::disable();
    // The range shown for the unit goes with the movement.
    mUnit->getContext()->setObject("movement.range", nullptr);
}

void UnitMovement::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    const int32_t param1 = task->getParam1();
    switch (task->getId()) {
    // The parameter picks the action: 2 only computes the range, 0 hides it, 1 shows it, and -1
    // passes both lower checks, so it hides and then shows again as a refresh. A unit that stands
    // on no tile ignores the task.
    case kMovementRangeTask:
        if (mUnit->getTile()) {
            if (param1 == 2) {
                computeMovementRange();
            }
            if (param1 <= 0) {
                hideMovementRange();
            }
            if (param1 == 1 || param1 == -1) {
                showMovementRange();
            }
        }
        break;
    case kSelectedTask:
    // In rotate mode the range stays as it is. If another unit is the selection by now, the task
    // is handed on to that one, unless the second parameter is 5.
    case kSelectedTouchEndedTask: {
        if (mUnit->getContext()->getInt("unit.interactionmode") == kRotateMode) {
            break;
        }
        Context* mapContext = mMap ? mMap->getContext() : mUnit->getContext();
        auto* selection = dynamic_cast<Unit*>(mapContext->getObject("active.selection"));
        if (selection == mUnit && mUnit->isOwnedByActivePlayer()) {
            showMovementRange();
        } else if (selection && selection != mUnit && task->getParam2() != 5) {
            TaskData::send(selection, kSelectedTask);
        }
        break;
    }
    case kUnselectedTask:
    case kSelectedTouchBeganTask:
        hideMovementRange();
        break;
    // A first parameter of -1 asks for an interaction at the goal, and a second of 0 turns on the
    // checks that can end the walk early. The old sound has to go first, because startMoveSound
    // does nothing while one is still held. A refused move cancels the pending interaction
    // instead.
    case kMoveTask:
        if (canStartMove()) {
            releaseMoveSound(mMoveSound.get());
            startMove(param1 == -1, task->getParam2() == 0, ActionTaskData::isReplayed(task));
        } else {
            TaskData::send(mUnit, kCancelInteractionTask);
        }
        break;
    // With 1 the walk ends after the running step, whatever else stands there; any other value
    // lets it go on until the unit has a tile to itself.
    case kStopMoveTask:
        if (param1 == 1) {
            mStopNow = true;
        } else {
            mStopAtNextFreeTile = true;
        }
        break;
    case kTurnFinishedTask:
        // Turns that no walk is waiting for are ignored. The pending flag covers the frame until
        // the callback runs, so that finishAtOnce can still tell that the unit has not entered the
        // next tile.
        if (mWaitingForRotation) {
            mWaitingForRotation = false;
            mResumePending = true;
            // The turn's own handlers finish first; the walk goes on next frame.
            mUnit->runAction(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitMovement::resumeAfterRotation)));
        }
        break;
    case kEnemySightedTask:
        onEnemySighted(task);
        break;
    case kCapturedTask:
        if (mUnit->isOwnedByActivePlayer() && getGameContext()->getObject("active.selection") == mUnit) {
            // Hiding first clears markers from tiles that may no longer belong to the new range.
            hideMovementRange();
            showMovementRange();
        }
        break;
    case kFinishNowTask:
        finishAtOnce();
        break;
    case kButtonOnTask: {
        static constexpr int32_t kHidingModes[] = {3, 4, 10, 12, 13, 14, 15, 16, 17};
        if (std::find(std::begin(kHidingModes), std::end(kHidingModes), param1) != std::end(kHidingModes)) {
            hideMovementRange();
        }
        // Sent for every button, also for those that leave the range visible.
        TaskData::send(mUnit, kCancelInteractionTask);
        break;
    }
    case kButtonOffTask:
        if (param1 != 8 && param1 != 11) {
            showMovementRange();
        }
        break;
    case kMineExplodedTask:
        showMovementRange();
        break;
    default:
        break;
    }
}

void UnitMovement::computeMovementRange() {
    gannet::GNArray* range = gannet::GNArray::create();
    for (HexTile* tile : getMovementRange(mUnit)) {
        range->addObject(tile);
    }
    mUnit->getContext()->setObject("movement.range", range);
}

// Clearing the hidden flag also allows a delayed landing pick to go through; hideMovementRange
// sets it again and so calls the pick off.
void UnitMovement::showMovementRange() {
    mRangeHidden = false;
    computeMovementRange();
    if (isAircraft(mUnit)) {
        showAircraftRange();
        return;
    }
    markRange();
}

void UnitMovement::markRange() {
    auto* range = dynamic_cast<gannet::GNArray*>(mUnit->getContext()->getObject("movement.range"));
    const HexTile* own = mUnit->getTile();
    for (uint32_t i = 0; range && i < range->count(); ++i) {
        auto* tile = static_cast<HexTile*>(range->objectAtIndex(i));
        if (tile != own) {
            tile->addMarker(kRangeMarker);
        }
    }
}

// Marks tiles by the length of the trip there and on to a landing tile. With 2 action points left,
// 2 plane turns and 5 points per turn the reach is 12: a tile 4 away from the unit and 5 from home
// needs 9 and stays plain, 10 to 12 is the end of the reach, 13 is beyond it. If the plane must
// land, this turn's points do not count and everything above 10 is out of reach.
void UnitMovement::showAircraftRange() {
    auto* range = dynamic_cast<gannet::GNArray*>(mUnit->getContext()->getObject("movement.range"));
    AirplaneComponent* airplane = mUnit->getAirplaneComponent();
    if (!range) {
        return;
    }
    HexTile* home = airplane->getLandingTile();
    if (!home) {
        markRange();
        return;
    }
    const HexTile* own = mUnit->getTile();
    const int32_t perTurn = mUnit->getMaxActionPoints();
    const int32_t planeTurns = airplane->getPlaneTurns();
    const int32_t reach = mUnit->getActionPoints() + planeTurns * perTurn;
    // With several bases each tile measures the way home to its own nearest one; the free landing tiles
    // are the same for every tile, so they are gathered once.
    const bool homePerTile = airplane->getLandingBaseCount() >= 2 && home != own;
    const std::vector<HexTile*> landingTiles = homePerTile ? airplane->getFreeLandingTiles() : std::vector<HexTile*>();
    for (uint32_t i = 0; i < range->count(); ++i) {
        auto* tile = static_cast<HexTile*>(range->objectAtIndex(i));
        if (tile != own) {
            tile->addMarker(kRangeMarker);
        }
        const int32_t column = tile->getMapPositionX();
        const int32_t row = tile->getMapPositionY();
        const int32_t there = getHexDistance(mUnit->getColumn(), mUnit->getRow(), column, row);
        if (homePerTile) {
            // This overwrites the home found above. A tile for which no landing tile is found
            // keeps just its plain range marker.
            home = AirplaneComponent::nearestLandingTile(landingTiles, tile);
            if (!home) {
                continue;
            }
        }
        const int32_t distance = there + getHexDistance(home->getMapPositionX(), home->getMapPositionY(), column, row);
        const bool landingSpot = tile->canLandHere(mUnit);
        // A landing spot shows the landing marker in both outer bands, so it stays recognisable
        // there. Nearer in, it gets the marker only if the tile is seen and its ground layer is
        // empty.
        if (distance > reach || (airplane->isMustLand() && distance > planeTurns * perTurn)) {
            tile->addMarker(landingSpot ? kLandingMarker : kOutOfReachMarker);
        } else if (distance > reach - kReachMargin) {
            tile->addMarker(landingSpot ? kLandingMarker : kReachEndMarker);
        } else if (landingSpot && !tile->isUnseen(nullptr) && !tile->getUnitOnLayer(kGroundLayer)) {
            tile->addMarker(kLandingMarker);
        }
    }
    // The loop may have left the last tile's nearest base in home, or null. The unit's own landing
    // tile is looked up again before it is used below.
    if (airplane->getLandingBaseCount() > 1) {
        home = airplane->findLandingTile(nullptr);
        if (!home) {
            return;
        }
    }
    if (shouldPickLandingTile(home)) {
        // Stored even when a pick is already pending, so that one goes to the newest landing tile.
        mLandingColumn = home->getMapPositionX();
        mLandingRow = home->getMapPositionY();
        if (!mUnit->getActionByTag(kSelectLandingActionTag)) {
            gannet::GNAction* pick = gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(kSelectLandingDelay),
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitMovement::selectLandingTile)));
            pick->setTag(kSelectLandingActionTag);
            mUnit->runAction(pick);
        }
    }
}

// Tells whether the landing tile should be tapped on the player's behalf: the plane must land, has
// at most one plane turn left, can reach the tile, belongs to a human player and has no path yet.
// The tile must not be null.
bool UnitMovement::shouldPickLandingTile(HexTile* home) const {
    const AirplaneComponent* airplane = mUnit->getAirplaneComponent();
    bool reachable = home->isInSelectionArea();
    // For a landing on a carrier it is enough that some tile next to it lies in the selection
    // area; the carrier's own tile need not.
    if (airplane->isCarrierLanding() && mMap) {
        reachable = false;
        for (const HexTile* next : getNeighbourTiles(home, mMap.get())) {
            reachable = reachable || next->isInSelectionArea();
        }
    }
    if (!reachable || airplane->getPlaneTurns() > 1 || !airplane->isMustLand()) {
        return false;
    }
    // Carriers can stand on the tile or cover it with their footprint, so both lists are searched.
    // One that takes this template is enough. The pick is refused only if carriers were found and
    // none takes it; a tile without a carrier passes.
    if (airplane->isCarrierLanding()) {
        std::vector<Unit*> standing = home->getUnits();
        const std::vector<Unit*> footprint = home->getFootprintUnits();
        standing.insert(standing.end(), footprint.begin(), footprint.end());
        bool carrierFound = false;
        bool carrierTakes = false;
        for (const Unit* other : standing) {
            if (other->isCarrier()) {
                carrierFound = true;
                const TransportComponent* transport = other->getTransportComponent();
                carrierTakes = carrierTakes || (transport && transport->canTransport(mUnit->getTemplateId()));
            }
        }
        if (carrierFound && !carrierTakes) {
            return false;
        }
    }
    const Player* owner = mUnit->getPlayer();
    return owner && !owner->isComputer() && !mUnit->getContext()->getObject("unit.path");
}

// Runs after the short delay and acts as if the player had tapped the landing tile. If the range
// was hidden in the meantime, the pick is dropped.
void UnitMovement::selectLandingTile() {
    if (mRangeHidden) {
        return;
    }
    mUnit->stopActionByTag(kSelectLandingActionTag);
    mUnit->getContext()->setObject("selection.handled", nullptr);
    TaskData::send(mUnit, kTileTappedTask, mLandingColumn, mLandingRow);
}

// Removes the markers only; the computed range stays in the unit's context for others to read.
void UnitMovement::hideMovementRange() {
    mRangeHidden = true;
    if (auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"))) {
        path->hideMarkers();
    }
    if (mMap) {
        for (const int32_t marker : {kRangeMarker, kReachEndMarker, kOutOfReachMarker, kLandingMarker}) {
            mMap->removeMarkerFromAllTiles(marker);
        }
    }
}

void UnitMovement::revealHiddenUnitsOn(const std::vector<HexTile*>& tiles) {
    for (HexTile* tile : tiles) {
        for (Unit* unit : tile->getUnits()) {
            if (belongsToAnotherPlayer(mUnit, unit) && unit->isInvisible()) {
                TaskData::send(unit, kRevealTask);
            }
        }
    }
}

// Decides whether a move task may start, and reveals hidden units when they are the reason for a
// refusal. The path needs at least one tile left, which startMove relies on when it takes the
// first one.
bool UnitMovement::canStartMove() {
    auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"));
    if (!path || !path->isFound() || path->getRemainingLength() < 1) {
        return false;
    }
    // A script may move a unit that has neither action points nor fuel.
    if (!mUnit->isScriptMoving() &&
        (mUnit->getActionPoints() < 1 || (mUnit->usesFuel() && mUnit->getFuel() <= 0))) {
        return false;
    }
    const int32_t layer = isAircraft(mUnit) ? kFlyingLayer : mUnit->getLayer();
    const std::vector<HexTile*> remaining = path->getRemainingTiles();
    // The unit needs at least one tile on the way where its own layer is free, or it would have
    // nowhere to stop. If there is none, the hidden units in the way show themselves and the move
    // is refused.
    const bool anyFree = std::any_of(remaining.begin(), remaining.end(),
                                     [layer](const HexTile* tile) { return !tile->getUnitOnLayer(layer); });
    if (!anyFree) {
        revealHiddenUnitsOn(remaining);
        return false;
    }
    HexTile* destination = path->getDestination();
    Unit* standing = destination->getUnit();
    // Only a unit concealed at the goal needs the checks below. One in plain view does not refuse
    // the move here; decideStop deals with it during the walk.
    if (!standing || !standing->isHiddenByCamouflage()) {
        return true;
    }
    if (isAircraft(mUnit)) {
        Unit* ground = destination->getUnitOnLayer(8);
        UnitCamouflage* camouflage = ground ? ground->getCamouflageComponent() : nullptr;
        if (camouflage && camouflage->isHiddenFromAircraft() && destination->hidesFromAircraft()) {
            return true;
        }
    }
    // The walk may still start if some tile on the way holds no unit, since it can end there, or
    // if the goal has a unit on the submerged layer. Otherwise the concealed unit is revealed and
    // the move refused.
    const bool anyEmpty = std::any_of(remaining.begin(), remaining.end(),
                                      [](const HexTile* tile) { return !tile->getUnit(); });
    if (anyEmpty || destination->getUnitOnLayer(kSubmergedLayer)) {
        return true;
    }
    TaskData::send(standing, kRevealTask);
    return false;
}

// Asked for the first turn of a walk. Turns between two steps are forced by instant mode alone.
bool UnitMovement::isForcedMove() const {
    IBattleScript* scripts = IBattleScript::current();
    return mInstant || mReplayed || (scripts && scripts->isScriptRunning());
}

// Returns true if the walk has to wait for a turn. The caller must then leave without advancing
// the path, because resumeAfterRotation takes the same tile from it again. Units with a footprint
// below 2, units already facing that way and units without an enabled rotation go on at once.
bool UnitMovement::turnTowards(HexTile* next, bool forced) {
    const int32_t direction = mCurrentTile ? mCurrentTile->getDirectionTo(next) : -1;
    UnitRotation* rotation = mUnit->getRotationComponent();
    const int32_t facing = UnitRotation::getMirroredDirection(direction);
    if (mUnit->getFootprintSize() < 2 || direction < 0 || facing == mUnit->getFacing() || !rotation ||
        !rotation->isEnabled()) {
        return false;
    }
    Player* owner = mUnit->getPlayer();
    const bool computerTurn = owner && owner->isComputer() && mUnit->isOwnedByActivePlayer();
    // Nobody needs to watch these turns, so the facing is set directly and the walk does not wait.
    if (forced || computerTurn || mUnit->isInvisible()) {
        mUnit->setFacing(facing);
        TaskData::send(mUnit, kRotationChangedTask);
        return false;
    }
    // Set before the task goes out: if the turn ends while the task is still being handled, its
    // end task must already find the flag.
    mWaitingForRotation = true;
    TaskData::send(mUnit, kTurnTask, 0, facing);
    return true;
}

void UnitMovement::startMove(bool interactAtGoal, bool stopChecks, bool replayed) {
    mInteractAtGoal = interactAtGoal;
    mStopChecks = stopChecks;
    mReplayed = replayed;
    mPath = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"));
    mCameraFollowing = false;
    mCurrentTile = mUnit->getTile();
    if (mCurrentTile) {
        mCurrentTile->hideOccupiedSprite();
    }
    // Cleared before the start task and event go out, so that a stop or a sighting raised by their
    // handlers is not lost.
    mSightedUnit = nullptr;
    mStopAtNextFreeTile = false;
    mStopNow = false;
    mWaitingForRotation = false;
    mResumePending = false;
    TaskData::send(mUnit, kMoveStartedTask);
    dispatchUnitMessage(kMoveStartsEvent, mUnit->getColumn(), mUnit->getRow(), mUnit);
    hideMovementRange();
    if (!mPath) {
        // The move's own start handlers dropped it.
        return;
    }
    HexTile* next = mPath->getCurrentTile();
    mLastDirection = mCurrentTile && next ? mCurrentTile->getDirectionTo(next) : -1;
    if (turnTowards(next, isForcedMove())) {
        return;
    }
    // Moves the path past the tile about to be entered; moveToTile then finds the following tile
    // in it and can tell whether the route bends.
    mPath->advance();
    moveToTile(next, true);
}

// Starts the step onto the tile. The unit's map position stays on the old tile until
// onStepFinished, so anything asking the unit for its tile during the glide gets the one it is
// leaving.
void UnitMovement::moveToTile(HexTile* tile, bool firstStep) {
    mCurrentTile = tile;
    updateZOrder(1);
    const float speed = mUnit->getContext()->getFloat("animation.speed");
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    const float moveSpeed =
        unitTemplate && !unitTemplate->movements.empty() ? unitTemplate->movements.front().movementFloat : 0.0f;
    // A template without speed walks at the turn's pace rather than dividing by zero.
    const float duration = moveSpeed > 0.0f ? speed / moveSpeed : speed;
    // Units of other players fade as they enter or leave the fog. A step shorter than the
    // animation speed has no time for a fade: with a template speed of 2 the unit vanishes at
    // once, with 1 it fades over 0.3 of the animation speed.
    if (!mUnit->isOwnedByActivePlayer()) {
        if (tile->isUnseen(mUnit)) {
            const bool atOnce = mUnit->isInvisible() || duration < speed;
            mUnit->setHiddenByFog(true, atOnce ? 0.0f : 0.3f * speed);
        } else {
            mUnit->setHiddenByFog(false, 0.3f * speed);
        }
    }
    const gannet::GNPoint position = mMap ? mMap->getTilePosition(tile->getMapPositionX(), tile->getMapPositionY())
                                          : tile->getPosition();
    if (unitTemplate && !unitTemplate->spriteTiles.empty()) {
        if (auto* spriteTile = dynamic_cast<SpriteTileComponent*>(mUnit->getComponentByName("spriteTile"))) {
            spriteTile->updateForTile(tile, mInstant, duration);
        }
    }
    // Without an animation the step ends here, and onStepFinished calls back into this method, so
    // the rest of the path is walked in nested calls before the first one returns.
    if (mInstant) {
        mUnit->setPosition(position);
        onStepFinished();
        return;
    }
    const bool invisibleBefore = mUnit->isInvisible();
    startMoveSound();
    HexTile* next = mPath ? mPath->getCurrentTile() : nullptr;
    const int32_t nextDirection = next ? tile->getDirectionTo(next) : -1;
    // The unit glides evenly along straight stretches and slows down where the route bends or
    // ends, as the end gives direction -1. For directions 1, 1, 2 the first step eases in, the
    // second eases out before the bend, and the third, started from rest, eases both in and out.
    mDirectionChanged = nextDirection != mLastDirection;
    mLastDirection = nextDirection;
    gannet::GNActionInterval* move = gannet::GNMoveTo::create(duration, position);
    if (mDirectionChanged && firstStep) {
        move = gannet::GNEaseSineInOut::create(move);
    } else if (mDirectionChanged) {
        move = gannet::GNEaseSineOut::create(move);
    } else if (firstStep) {
        move = gannet::GNEaseSineIn::create(move);
    }
    gannet::GNAction* step = gannet::GNSequence::createWithTwoActions(
        move, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitMovement::onStepFinished)));
    step->setTag(kStepActionTag);
    mUnit->runAction(step);
    followWithCamera(tile, duration, invisibleBefore);
}

// Keeps a walking unit in view. It does nothing for a unit that is invisible before and after the
// step, nor for a move with neither stop checks nor replay.
void UnitMovement::followWithCamera(HexTile* tile, float duration, bool invisibleBefore) {
    if (!mMap || (invisibleBefore && mUnit->isInvisible()) || (!mStopChecks && !mReplayed)) {
        return;
    }
    const gannet::GNPoint p = tile->convertToWorldSpace(gannet::GNPointZero);
    const gannet::GNSize tileSize = tile->getContentSize();
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float banner = HexMap::getBannerHeight();
    // Cut to whole pixels: a radius of 50 at scale 0.75 gives 37.
    const float reach = static_cast<float>(static_cast<int32_t>(static_cast<float>(mUnit->getFootprintRadius()) *
                                                                mMap->getScaleX()));
    const bool nearEdge = p.x < tileSize.width || p.y < 1.5f * tileSize.height || p.x > window.width - tileSize.width ||
                          p.y > window.height - banner - tileSize.height - reach;
    if (!nearEdge && !mCameraFollowing) {
        return;
    }
    // The first pan to a tile still on screen takes 0.8 seconds and starts the following; later
    // pans last as long as the step. Quick steps shorten that first pan: a step of 0.2 is below
    // 0.8 / 3, so it takes 0.4.
    const bool outside = p.x < 0 || p.y < 0 || p.x > window.width || p.y > window.height;
    float focusTime = duration;
    if (!outside && !mCameraFollowing) {
        mCameraFollowing = true;
        focusTime = 0.8f;
    }
    if (duration < focusTime / 3.0f) {
        focusTime *= 0.5f;
    }
    if (gannet::GNAction* focus = mMap->createFocusAction(tile, focusTime)) {
        mMap->runAction(focus);
    }
}

// Called before the unit is moved to its new tile, so the reports still see it on the one it
// leaves.
void UnitMovement::reportTileMoved() const {
    const Player* owner = mUnit->getPlayer();
    if (dynamic_cast<HumanPlayer*>(activePlayer()) && owner && !owner->isComputer()) {
        reportSubmarineMove(mUnit);
    }
    QuestEvents::reportMove(mUnit);
}

// Counts a tile only while camouflage mode 1 is active. Steps of a computer player's unit replayed
// in a cutscene are left out.
void UnitMovement::reportSilentRunTile() const {
    const UnitCamouflage* camouflage = mUnit->getCamouflageComponent();
    if (!camouflage || !camouflage->isCamouflageModeActive() || camouflage->getCamouflageMode() != 1) {
        return;
    }
    const Player* owner = mUnit->getPlayer();
    const bool replayedCutscene = getGameContext()->getInt("cutscene.mode") == 1 && mReplayed;
    if (!(replayedCutscene && owner && owner->isComputer())) {
        trackSilentRunMove();
    }
}

void UnitMovement::onStepFinished() {
    if (!mCurrentTile) {
        return;
    }
    // The walk may end in a handler below; the unit stays alive until this step is done.
    gannet::GNRetained<Unit> keepUnit(mUnit);
    gannet::GNRetained<UnitMovement> keepSelf(this);
    reportTileMoved();
    const int32_t oldColumn = mUnit->getColumn();
    const int32_t oldRow = mUnit->getRow();
    HexTile* oldTile = mUnit->getTile();
    // The footprint and the old tile's entry go while the unit still has its old position, and the
    // new ones are added after it has changed. If the unit is already on the tile, nothing is
    // registered twice.
    if (oldTile != mCurrentTile) {
        mUnit->removeFootprint();
        if (oldTile) {
            oldTile->removeUnit(mUnit);
        }
        mUnit->setMapPosition(mCurrentTile->getMapPositionX(), mCurrentTile->getMapPositionY());
        mCurrentTile->addUnit(mUnit);
        mUnit->addFootprint();
    }
    // This only announces the empty tank; whether the walk ends for it is decided in decideStop.
    if (payStep(mUnit, mCurrentTile).outOfFuel) {
        dispatchUnitMessage(kOutOfFuelEvent, 0, 0, mUnit);
    }
    TaskData::send(mUnit, kUnitPlacedTask);
    // -1 means there is no reason to stop; decideStop leaves it so when the walk goes on.
    mMoveResult = -1;
    reportSilentRunTile();
    TaskData::send(mUnit, kEnteredTileTask, oldColumn, oldRow);
    dispatchUnitMessage(kMoveStepEvent, oldColumn, oldRow, mUnit);

    HexTile* next = mPath ? mPath->getCurrentTile() : nullptr;
    decideStop(next);
    // The end of the path outranks the other reasons: a stop asked for during the last step is
    // still reported as having reached the end.
    if (!next) {
        mMoveResult = kReachedEnd;
        finishMove();
        return;
    }
    if (mMoveResult != -1) {
        finishMove();
        return;
    }
    // Read again from the unit, because the handlers called above have run since the tile was set.
    mCurrentTile = mUnit->getTile();
    if (turnTowards(next, mInstant)) {
        return;
    }
    mPath->advance();
    moveToTile(next, mDirectionChanged);
}

// Sets the move result if the walk has to end on this tile. An immediate stop counts even for
// moves without stop checks; all other reasons need them.
void UnitMovement::decideStop(HexTile* next) {
    if (mStopNow) {
        mMoveResult = kStoppedByTask;
        return;
    }
    if (!mStopChecks || !next) {
        return;
    }
    if (mStopAtNextFreeTile) {
        // The walking unit is itself in the list, so more than one means the tile is shared. It
        // may not stop there and goes on to the next tile, where this is asked again.
        if (mCurrentTile->getUnits().size() > 1 || mCurrentTile->getFootprintUnits().size() > 1) {
            return;
        }
        mMoveResult = kStoppedEarly;
        if (mSightedUnit && mMap) {
            // Shows the player what stopped the unit by centring on the point halfway between the
            // two.
            const gannet::GNPoint middle = (mUnit->getPosition() + mSightedUnit->getPosition()) * 0.5f;
            const gannet::GNPoint place = mMap->getMapPositionAt(middle.x, middle.y);
            if (HexTile* focus = mMap->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y))) {
                if (gannet::GNAction* focusAction = mMap->createFocusAction(focus, 1.0f)) {
                    mMap->runAction(focusAction);
                }
            }
        }
        return;
    }
    if (next->isOccupied() || next->getFootprintUnit()) {
        const int32_t layer = isAircraft(mUnit) ? kFlyingLayer : mUnit->getLayer();
        Unit* standing = next->getUnitOnLayer(layer);
        // Another player's unit on the same layer blocks the way. If either of the two is an
        // aircraft, it does so only while invisible, since visible ones can be passed.
        if (belongsToAnotherPlayer(mUnit, standing) &&
            (standing->isInvisible() || (!isAircraft(mUnit) && !isAircraft(standing)))) {
            mMoveResult = kStoppedEarly;
        }
        // Passing over others is fine as long as a tile with a free layer is still ahead; without
        // one the unit stops here and the hidden units in the way are revealed.
        if (isAircraft(mUnit) || (standing && isAircraft(standing))) {
            const std::vector<HexTile*> remaining = mPath->getRemainingTiles();
            const bool anyFree = std::any_of(remaining.begin(), remaining.end(),
                                             [layer](const HexTile* tile) { return !tile->getUnitOnLayer(layer); });
            if (!anyFree) {
                mMoveResult = kStoppedEarly;
                revealHiddenUnitsOn(remaining);
            }
        }
        return;
    }
    if (mUnit->usesFuel() && mUnit->getFuel() <= 0 && !mUnit->isScriptMoving()) {
        mMoveResult = kOutOfFuel;
    }
}

// Turns a sighting into a request to stop at the next free tile. The first accepted one wins, as
// the camera in decideStop uses it, and sightings made by other units are ignored.
void UnitMovement::onEnemySighted(TaskData* task) {
    auto* sighting = dynamic_cast<UnitInteractionTaskData*>(task);
    auto* sighted = sighting ? sighting->getTargetUnit() : nullptr;
    if (mStopAtNextFreeTile || !sighted || (sighting->getUnit() && sighting->getUnit() != mUnit)) {
        return;
    }
    bool accepted = false;
    // An aircraft stops for other aircraft and for units with an attack that can damage its
    // category; a submerged unit stops for submerged ones only.
    if (isAircraft(mUnit)) {
        const UnitTemplate* sightedTemplate = UnitTemplate::getById(sighted->getTemplateId());
        const int32_t category = mUnit->getUnitCategory();
        accepted = isAircraft(sighted) ||
                   (sightedTemplate &&
                    std::any_of(sightedTemplate->attacks.begin(), sightedTemplate->attacks.end(),
                                [category](const AttackRecord& attack) { return attack.getDamageFactor(category) > 0.0f; }));
    } else if (mUnit->isSubmerged()) {
        accepted = sighted->isSubmerged();
    } else {
        accepted = true;
    }
    if (accepted) {
        mSightedUnit = sighted;
        mStopAtNextFreeTile = true;
    }
}

void UnitMovement::finishMove() {
    if (mMoveResult == kReachedEnd && mInteractAtGoal) {
        mMoveResult = kReachedInteraction;
    }
    HexTile* tile = mUnit->getTile();
    // Settles the fog without a fade, in case a fade from the last step is not finished.
    mUnit->setHiddenByFog(tile && tile->isUnseen(mUnit) && !mUnit->isOwnedByActivePlayer(), 0.0f);
    if (tile) {
        tile->showOccupiedSprite();
    }
    updateZOrder(0);
    if (mUnit->isOwnedByActivePlayer() && getGameContext()->getObject("active.selection") == mUnit) {
        TaskData::send(mUnit, kMovementRangeTask, 1);
    }
    stopMoveSound();
    // Dropped before the end task goes out, so that a new move started by its handlers does not
    // lose its path here.
    mPath.reset();
    mWaitingForRotation = false;
    mResumePending = false;
    TaskData::send(mUnit, kMoveEndedTask, mMoveResult);
    dispatchUnitMessage(kMoveEndsEvent, mUnit->getColumn(), mUnit->getRow(), mUnit);
}

void UnitMovement::resumeAfterRotation() {
    mResumePending = false;
    if (!mPath) {
        return;
    }
    // A stop asked for during the turn ends the walk on the tile where the unit stands, before the
    // next one is entered.
    if (mStopAtNextFreeTile || mStopNow) {
        finishMove();
        return;
    }
    HexTile* next = mPath->getCurrentTile();
    if (!next) {
        return;
    }
    mCurrentTile = mUnit->getTile();
    mPath->advance();
    moveToTile(next, true);
}

// Completes the walk within this call. Instant mode makes every further step and turn immediate,
// while the stop rules still apply, so the unit may end short of its goal.
void UnitMovement::finishAtOnce() {
    releaseMoveSound(mMoveSound.get());
    if (!mPath) {
        return;
    }
    gannet::GNRetained<UnitMovement> keepSelf(this);
    // This also removes a resume still waiting for the next frame, which would otherwise walk on a
    // second time.
    mUnit->stopAllActions();
    mInstant = true;
    if (mWaitingForRotation || mResumePending) {
        // The unit still stands on the tile it paid for: its turn ends at once and the walk goes on from
        // there, so no tile is entered twice.
        const bool turning = mWaitingForRotation;
        // Cleared before the turn is finished, so that its end task does not schedule another
        // resume; the one below is called directly.
        mWaitingForRotation = false;
        if (turning && mUnit->getRotationComponent()) {
            TaskData finishTurn(kFinishNowTask);
            mUnit->getRotationComponent()->handleTask(&finishTurn);
        }
        resumeAfterRotation();
    } else if (mCurrentTile) {
        mUnit->setPosition(mMap ? mMap->getTilePosition(mCurrentTile->getMapPositionX(), mCurrentTile->getMapPositionY())
                                : mCurrentTile->getPosition());
        onStepFinished();
    }
    mInstant = false;
}

// An offset of 1 lifts the unit above its layer while it walks, and finishMove puts it back with
// 0. It works from the current tile, so that has to be set first.
void UnitMovement::updateZOrder(int32_t offset) {
    if (!mMap || !mCurrentTile) {
        return;
    }
    const int32_t z = mMap->getZOrderAtMapPosition(mCurrentTile->getMapPositionX(), mCurrentTile->getMapPositionY(),
                                                   mUnit->getLayer() + offset);
    TaskData::send(mUnit, kReorderTask, 1, mUnit->getLayer() + z);
}

void UnitMovement::startMoveSound() {
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    // A sound already held plays on, so a walk of several steps starts it once.
    if (!sounds || mUnit->getContext()->getFloat("animation.speed") == 0.0f || mMoveSound) {
        return;
    }
    const HexTile* here = mUnit->getTile();
    const HexTile* next = mPath ? mPath->getCurrentTile() : nullptr;
    // A hidden unit makes no sound while both its tile and the next are unseen, as the noise would
    // give it away. A missing next tile counts as unseen.
    if (mUnit->isInvisible() && here && here->isUnseen(mUnit) && (!next || next->isUnseen(mUnit))) {
        return;
    }
    mMoveSound = sounds->getSound(mUnit->getContext()->getString(Context::kMovementSound));
    if (mMoveSound) {
        mMoveSound->setVolume(1.0f);
        mMoveSound->play();
    }
}

void UnitMovement::stopMoveSound() {
    if (!mMoveSound) {
        return;
    }
    AirplaneComponent* airplane = mUnit->getAirplaneComponent();
    const float fadeTime = airplane && airplane->isLanded() ? 1.2f : mSoundFadeTime;
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    if (sounds) {
        sounds->runAction(SoundFadeAction::createFadeOut(mMoveSound.get(), true, fadeTime));
    }
    const std::string endSound = mUnit->getContext()->getString(Context::kMovementEndSound);
    const HexTile* tile = mUnit->getTile();
    // Without an end sound, or on an unseen tile, the component just lets go of the player.
    if (endSound.empty() || !sounds || (tile && tile->isUnseen(mUnit))) {
        mMoveSound.reset();
        return;
    }
    if (mvutil::AudioPlayer* player = sounds->getSound(endSound)) {
        mMoveSound = player;
        player->setVolume(1.0f);
        player->setCompletionListener(this, mvutil::AudioPlayer::completionSelector(&UnitMovement::releaseMoveSound));
        player->play();
        // If playback did not start, no completion would follow to release the player, so it is
        // let go here.
        if (player->getState() != mvutil::AudioPlayer::kStatePlaying) {
            player->setCompletionListener(nullptr, nullptr);
            mMoveSound.reset();
        }
        return;
    }
    // The end sound could not be loaded, so the movement sound is kept until its fade is over and
    // released then.
    mUnit->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(fadeTime),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitMovement::releaseMoveSoundLater))));
}

// Also serves as the completion listener of the end sound. The held player is cleared only if it
// is the one passed in, so a call for an older sound leaves the current one alone. The listener
// goes before the reset, while the player is still held.
void UnitMovement::releaseMoveSound(mvutil::AudioPlayer* player) {
    if (!player) {
        return;
    }
    player->stop();
    if (player == mMoveSound.get()) {
        player->setCompletionListener(nullptr, nullptr);
        mMoveSound.reset();
    }
}

void UnitMovement::releaseMoveSoundLater() {
    releaseMoveSound(mMoveSound.get());
}

} // namespace kestrelmoor
