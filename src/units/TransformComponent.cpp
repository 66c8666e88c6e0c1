/*
 * Turns a unit into another template, or lets it make an additional unit beside itself, according
 * to one transform record of its template. Tasks drive it: the button marks the possible places, a
 * first tap chooses one, a second tap confirms it and walks there if needed, and transform() does
 * the work. A transform task skips the choice and names tile and unit id itself. Range 0 or less
 * acts on the unit's own tile at once. When the old unit boards the new one, the finish waits for
 * the end of loading.
 */
#include "src/units/TransformComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/support/GNLog.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/map/PlayedBattle.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/ActionTaskData.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/TaskData4.h"
#include "src/object/TransformMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/CarryOverTransform.h"
#include "src/rules/FindTransformPlaces.h"
#include "src/units/SortedTemplateLists.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kTransformMarker = 48;
constexpr int32_t kChosenMarker = 13;
constexpr float kFadeInSeconds = 0.5f;
constexpr float kGoldPotShare = 0.9f;
const gannet::gnColor3B kGreyedOut = {100, 100, 100};
const gannet::gnColor3B kWhite = {255, 255, 255};

// Callers pass messages built on the stack, so a receiver may use one only during the call.
void dispatch(Message* message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

void dispatchTile(int32_t id, const HexTile* tile) {
    Message message(id, tile->getMapPositionX(), tile->getMapPositionY());
    dispatch(&message);
}

bool holds(const std::vector<int>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The templates the owner may field in this battle: its faction's list in multiplayer, the level's
// purchasable units otherwise.
std::vector<int32_t> purchasableTemplates(const Unit* unit, const HexMap* map) {
    const int32_t gameMode = getGameContext()->getInt("game.mode");
    if (gameMode == 1 || gameMode == 2) {
        const Player* owner = unit->getPlayer();
        // A unit without a player asks for faction -1 and gets an empty list, which makes
        // canTransform refuse.
        return SortedTemplateLists::getSortedTemplateIds(owner ? owner->getFaction() : -1);
    }
    const LevelData* level = map ? LevelData::getLevelById(map->getLevelId()) : nullptr;
    return level ? std::vector<int32_t>(level->getPurchasableUnitIds().begin(), level->getPurchasableUnitIds().end())
                 : std::vector<int32_t>();
}

bool holdsCargo(const Unit* unit) {
    const TransportComponent* hold = unit->getTransportComponent();
    return hold && !hold->isEmpty();
}

} // namespace

TransformComponent::TransformComponent() {
    mTypeId = kTransformTypeId;
}

TransformComponent::~TransformComponent() {
    // Named with its class because a virtual call from a destructor would not reach a derived
    // override anyway. The input block is released separately, as cleanup() leaves it in place;
    // otherwise a component destroyed while waiting for boarding would keep the input blocked.
    TransformComponent::cleanup();
    releaseInputBlock();
}

TransformComponent* TransformComponent::create(GameObject* owner, int32_t priority, const char* name,
                                               int32_t index) {
    return gannet::gnCreateAutoreleased<TransformComponent>(
        [&](TransformComponent* made) { return made->init(owner, priority, name, index); });
}

bool TransformComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t index) {
    if (!UnitAbilityComponent::init(owner, priority, name, index)) {
        return false;
    }
    // Remembered for kTransformedEvent, which reports the id the unit had when this component was
    // set up. The base init has to set mUnit first.
    mOldUnitId = mUnit->getId();
    // Every case in handleTask has its id in this list, so a new case needs an entry here as well.
    setAbilityTasks({kStopMoveTask, kTileTappedTask, kSelectedTask, kUnselectedTask, kButtonOnTask,
                     kButtonOffTask, kCancelInteractionTask, kMoveEndedTask, kCargoLoadEndedTask,
                     kCarrierChangedTask, kTransportChangedTask, kTransformTask, kFinishNowTask,
                     kTurnBeginsTask, kButtonsShownTask, kTransformationDoneTask});
    enable();
    return true;
}

// The component's id doubles as the index into the template's transforms, so a unit can carry one
// component for each record. Null for an index outside the list; the getters below then fall back
// to false, -1 or 0.
const TransformRecord* TransformComponent::getRecord() const {
    const UnitTemplate* type = mUnit ? mUnit->getTemplate() : nullptr;
    const int32_t index = getId();
    return type && index >= 0 && static_cast<size_t>(index) < type->transforms.size()
               ? &type->transforms[static_cast<size_t>(index)]
               : nullptr;
}

// Decides more than the name says: when true, transform() makes an additional unit and the old one
// stays, and canTransform allows this once a turn. Whether the player has to pick a tile depends
// on getRange() instead.
bool TransformComponent::needsTargetTile() const {
    const TransformRecord* record = getRecord();
    return record && record->needsTargetTile;
}

int32_t TransformComponent::getTargetTemplateId() const {
    const TransformRecord* record = getRecord();
    return record ? record->transformValue1 : -1;
}

int32_t TransformComponent::getRange() const {
    const TransformRecord* record = getRecord();
    return record ? record->transformValue2 : 0;
}

int32_t TransformComponent::getGoldCost() const {
    const TransformRecord* record = getRecord();
    return record ? record->transformValue3 : 0;
}

void TransformComponent::createButtons() {
    if (!mButton) {
        const TransformRecord* record = getRecord();
        InteractionButton::Look look;
        // The tag carries the record's index, so kButtonOnTask can tell this button from those of
        // the unit's other transformations.
        look.tag = kModeBase + getId();
        look.inactiveFrame = record ? record->transformText1.c_str() : "";
        look.activeFrame = record ? record->transformText2.c_str() : "";
        look.scaleIcon = record && record->transformFlag2;
        look.controllerHint = false;
        look.badge = getGoldCost() > 0 ? InteractionButton::Badge::Gold : InteractionButton::Badge::None;
        look.price = getGoldCost();
        mButton = InteractionButton::create(
            look, [](MenuButton* sender) { InteractionButtonHandler::sharedInstance()->onTransformButton(sender); });
        mIconToggle = InteractionButton::getIcon(mButton.get());
    }
}

void TransformComponent::releaseButtons() {
    mButton.reset();
    mIconToggle = nullptr;
}

void TransformComponent::cleanup() {
    if (mUnit) {
        gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    }
    // Has to run before the map and tiles are let go, as it still takes the markers off the tiles.
    // The whole method may run twice, by itself and again from the destructor.
    clearMarks();
    mTargetTile.reset();
    mTargetPath.reset();
    mMap.reset();
    mButton.reset();
    mIconToggle = nullptr;
}

MenuButtonToggleSprite* TransformComponent::getActiveSelectionButton(int32_t index) {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    TransformComponent* transform = unit ? unit->getTransformComponent(index) : nullptr;
    return transform && transform->isEnabled() ? transform->mButton.get() : nullptr;
}

// With queryOnly the first possible place is enough and the marks stay as they are. Otherwise
// every place is appended to mMarkedTiles, so callers clear the marks first to avoid duplicates.
// With range 0 or less nothing is marked in either case.
bool TransformComponent::canTransform(bool queryOnly) {
    const TransformRecord* record = getRecord();
    HexTile* base = mUnit ? mUnit->getTile() : nullptr;
    if (!record || (record->needsTargetTile && mTransformsThisTurn > 0)) {
        return false;
    }
    // Despite its name the list holds tile types here: the unit may not transform while standing
    // on one of them, and the search below receives the same list as its exclusions.
    if (base && holds(record->transformTemplateIds, base->getTileType())) {
        return false;
    }
    const std::vector<int32_t> purchasable = purchasableTemplates(mUnit, mMap.get());
    if (std::find(purchasable.begin(), purchasable.end(), getTargetTemplateId()) == purchasable.end()) {
        return false;
    }
    // Without a range there is no place to look for, so the map is not needed either.
    if (getRange() <= 0) {
        return true;
    }
    const std::vector<int32_t> excluded(record->transformTemplateIds.begin(), record->transformTemplateIds.end());
    if (!mMap) {
        return false;
    }
    TransformSite site;
    if (base) {
        site.column = base->getMapPositionX();
        site.row = base->getMapPositionY();
    }
    site.targetTemplateId = getTargetTemplateId();
    site.reachable = getReachablePlaces(mUnit, getRange(), excluded);
    // Only known mines are reported to the rule, since marking or leaving out a tile because of a
    // hidden one would give it away. tapTile deals with hidden mines when the tile is chosen.
    const auto knownMineAt = [this](int32_t column, int32_t row) {
        return UnitMine::isKnownMineOn(mMap->getTileAt(column, row));
    };
    bool found = false;
    for (const TilePlace& place : findTransformPlaces(getPlayedBattle(), site, knownMineAt)) {
        HexTile* tile = mMap->getTileAt(place.first, place.second);
        if (!tile) {
            continue;
        }
        if (queryOnly) {
            return true;
        }
        mMarkedTiles.emplace_back(tile);
        found = true;
    }
    return found;
}

void TransformComponent::showTransformSprites() {
    const TransformRecord* record = getRecord();
    if (mMap && record) {
        mMap->getContext()->setString("transform.sprite", record->transformText3);
    }
    for (const auto& tile : mMarkedTiles) {
        tile->addMarker(kTransformMarker);
    }
}

void TransformComponent::clearMarks() {
    for (const auto& tile : mMarkedTiles) {
        tile->removeMarker(kTransformMarker);
    }
    mMarkedTiles.clear();
}

void TransformComponent::cancelTarget() {
    if (mTargetTile) {
        // The member is emptied before the event goes out, so a receiver that calls back in finds
        // no target left; the local reference keeps the tile alive until its marker is gone.
        gannet::GNRetained<HexTile> tile = mTargetTile;
        mTargetTile.reset();
        dispatchTile(kTileDroppedEvent, tile.get());
        tile->removeMarker(kChosenMarker);
    }
    if (mTargetPath) {
        mTargetPath->hideMarkers();
        mTargetPath.reset();
    }
    mMovingToTarget = false;
}

void TransformComponent::scheduleTransform() {
    // Leaves the work to the scheduler instead of doing it in the middle of a task. The interval
    // of 0 would repeat, but transform() unschedules itself as its first step.
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gannet::gnScheduleSelector(&TransformComponent::transform), this, 0.0f, false);
}

// Only disables. The way back is kTransportChangedTask, which restores colour and button once the
// hold is empty.
void TransformComponent::greyOutWhileCarrying(bool onlyWithTransport) {
    if (onlyWithTransport && !mUnit->getTransportComponent()) {
        return;
    }
    if (holdsCargo(mUnit) && mButton) {
        if (mIconToggle) {
            mIconToggle->setColor(kGreyedOut);
        }
        mButton->setEnabled(false);
    }
}

void TransformComponent::releaseInputBlock() {
    if (mInputBlocked) {
        // The flag pairs each unblockInput with one blockInput, so this may be called at any time
        // and more than once.
        mInputBlocked = false;
        unblockInput();
    }
}

void TransformComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Transforming can take the unit out of play during this call, so the component holds on to
    // itself until the switch is done.
    gannet::GNRetained<TransformComponent> keepSelf(this);
    switch (task->getId()) {
    case kTurnBeginsTask:
        mTransformsThisTurn = 0;
        break;
    case kSelectedTask:
        clearMarks();
        break;
    case kUnselectedTask:
        clearMarks();
        cancelTarget();
        break;
    case kTileTappedTask:
        // Something else has already used this tap, so it must not choose a place as well. With a
        // range below 1 taps are ignored, because the button alone starts the transformation.
        if (mUnit->getContext()->getInt("selection.handled") != 0) {
            clearMarks();
        } else if (getRange() >= 1) {
            tapTile(mMap ? mMap->getTileAt(task->getParam1(), task->getParam2()) : nullptr);
        }
        break;
    case kMoveEndedTask:
        clearMarks();
        // A walk started by tapTile ends here and goes on to the transformation. After any other
        // move the marks no longer fit the unit's position, so a button still switched on is
        // activated again.
        if (mMovingToTarget) {
            mMovingToTarget = false;
            scheduleTransform();
        } else if (mButton && mButton->isToggled()) {
            mButton->activate();
        }
        break;
    case kStopMoveTask:
        // Without this, the end of a halted walk would still set off the transformation.
        mMovingToTarget = false;
        break;
    case kCargoLoadEndedTask:
        if (mAwaitingBoarding) {
            // Copied and cleared before the event is sent, so receivers see the transformation as
            // finished and the input free.
            Unit* made = mNewUnit;
            mAwaitingBoarding = false;
            mNewUnit = nullptr;
            releaseInputBlock();
            UnitMessage done(kTransformedEvent, getId(), mOldUnitId, made);
            dispatch(&done);
        }
        break;
    case kCarrierChangedTask:
    case kTransformationDoneTask:
        greyOutWhileCarrying(false);
        break;
    case kButtonsShownTask:
        greyOutWhileCarrying(true);
        break;
    case kTransportChangedTask:
        if (mUnit->getTransportComponent() && !holdsCargo(mUnit) && mButton) {
            if (mIconToggle) {
                mIconToggle->setColor(kWhite);
            }
            mButton->setEnabled(true);
        }
        break;
    case kFinishNowTask:
        if (mAwaitingBoarding) {
            gannet::GNRetained<Unit> made(mNewUnit);
            // Cleared before the task is passed on, so a loading end reported during that call
            // does not enter the kCargoLoadEndedTask branch again.
            mAwaitingBoarding = false;
            if (made) {
                TaskData::send(made.get(), kFinishNowTask);
            }
            mNewUnit = nullptr;
            releaseInputBlock();
        }
        // A requested transformation may still be waiting for the scheduler; it runs now, and
        // transform() takes the pending call back.
        if (mTargetFromTask) {
            transform();
        }
        break;
    case kButtonOnTask:
        if (task->getParam1() == kModeBase + getId()) {
            clearMarks();
            if (getRange() > 0) {
                canTransform(false);
                showTransformSprites();
            } else if (HexTile* own = mUnit->getTile()) {
                // With no range the own tile is the only place, and tapping it transforms at once
                // without a second tap.
                mMarkedTiles.emplace_back(own);
                tapTile(own);
            }
        }
        break;
    case kButtonOffTask:
        clearMarks();
        cancelTarget();
        // Leaving the mode brings back the movement range of a selected unit, except on a change
        // to mine detection.
        if (task->getParam1() != kDetectMinesMode && mUnit->isSelected()) {
            TaskData::send(mUnit, kMovementRangeTask, 1, 0);
        }
        break;
    case kTransformTask:
        // Value 3 names the record, so of several transform components on a unit only the matching
        // one reacts. Value 4 is the id the new unit should get; a negative one asks for a fresh
        // id.
        if (auto* request = dynamic_cast<TaskData4*>(task); request && request->getValue3() == getId()) {
            HexTile* tile = mMap ? mMap->getTileAt(request->getParam1(), request->getParam2()) : nullptr;
            if (tile) {
                mTargetFromTask = true;
                clearMarks();
                mTargetTile = tile;
                mRequestedUnitId = request->getValue4();
                scheduleTransform();
            }
        }
        break;
    default:
        break;
    }
}

// Works in two taps: the first on a marked tile chooses it and shows the path, the second on the
// same tile confirms. A tap outside the marks drops the choice.
void TransformComponent::tapTile(HexTile* tile) {
    if (!tile) {
        return;
    }
    const bool marked = std::any_of(mMarkedTiles.begin(), mMarkedTiles.end(),
                                    [tile](const gannet::GNRetained<HexTile>& held) { return held.get() == tile; });
    if (getRange() > 0 && !marked) {
        cancelTarget();
        return;
    }
    if (getRange() <= 0) {
        mTargetTile = tile;
        transform();
        return;
    }
    // The tile may be held by the marks alone, and those are cleared below while it is still in
    // use.
    gannet::GNRetained<HexTile> held(tile);
    // A mine on the tapped tile is revealed instead of being built upon. The places are then
    // searched again, because the mine is now known and may change the result; the tap is used up
    // by this.
    if (Unit* mine = tile->getMine(); mine && mine->getMineComponent()) {
        mine->getMineComponent()->reveal();
        UnitMessage found(kMineRevealedEvent, 0, 0, mine);
        dispatch(&found);
        UnitMessage finder(kHiddenMineFoundEvent, 0, 0, mUnit);
        dispatch(&finder);
        clearMarks();
        canTransform(false);
        showTransformSprites();
    } else if (Path* path = Path::create(mUnit, tile->getMapPositionX(), tile->getMapPositionY(), true, true, false,
                                         0, false);
               path && path->isFound()) {
        if (tile == mTargetTile.get()) {
            if (mTargetPath) {
                mTargetPath->hideMarkers();
            }
            // No way left to go means the unit is close enough to transform right away.
            if (path->getRemainingLength() <= 0) {
                transform();
            } else {
                if (mUnit->isOwnedByActivePlayer() && mUnit->getContext()->getInt("cutscene.mode") != 1 &&
                    !mUnit->isSelected()) {
                    TaskData::send(mUnit, kDeselectTask, -1, -1);
                }
                // Set, like the path in the context, before the move task is sent, so that a move
                // ending within that call still leads to the transformation.
                mMovingToTarget = true;
                mUnit->getContext()->setObject("unit.path", path);
                // Only a tap walks to the place; a recording plays the walk's steps itself.
                ActionTaskData::send(mUnit, kMoveTask, -1, -1, false);
            }
        } else {
            TaskData::send(mUnit, kCancelInteractionTask);
            // Comes before the new target is stored, since it would otherwise wipe that one along
            // with the old.
            cancelTarget();
            mTargetTile = tile;
            mTargetPath = path;
            path->showMarkers();
            tile->addMarker(kChosenMarker);
            dispatchTile(kTileChosenEvent, tile);
        }
    } else {
        // An unreachable tile leaves the tap unhandled and an earlier choice untouched.
        return;
    }
    // Tells others who look at this tap, such as another transform component of the unit, that it
    // has been used.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

int32_t TransformComponent::newUnitIdFor(int32_t requested) const {
    if (requested < 0) {
        return Unit::nextUnitId();
    }
    // A recorded or scripted id must never take over a unit that is still in play.
    if (Unit::getUnitById(requested)) {
        gannet::gnLogError("Refused transformation: the requested unit id %d names a unit in play", requested);
        return -1;
    }
    // Moves the counter up so that later fresh ids do not run into this one. With the counter at
    // 40, a request for 45 raises it to 45, while a free 30 leaves it at 40.
    if (requested > Unit::getUnitIdCounter()) {
        Unit::setUnitIdCounter(requested);
    }
    return requested;
}

void TransformComponent::carryOver(Unit* old, Unit* made, bool additional) {
    // Stand-alone keys instead of the real ids, because a unit transformed in place has the same
    // id as its successor and the two would clash in one battle state.
    constexpr int32_t kOldKey = 1;
    constexpr int32_t kMadeKey = 2;
    AttackHandlerComponent* oldAttacks = old->getAttackHandler();
    AttackHandlerComponent* madeAttacks = made->getAttackHandler();
    TransformCarryOver carry;
    carry.oldId = kOldKey;
    carry.madeId = kMadeKey;
    carry.madeMaxActionPoints = made->getMaxActionPoints();
    carry.bothAttack = oldAttacks && madeAttacks;
    carry.oldAttacksLeft = oldAttacks ? oldAttacks->getAttacksLeft() : 0;
    carry.madeAttacksLeft = madeAttacks ? madeAttacks->getAttacksLeft() : 0;
    carry.additional = additional;
    BattleState pair;
    pair.addUnit(kOldKey, old->getState());
    pair.addUnit(kMadeKey, made->getState());
    // Attacks left are kept by the attack handler, so the outcome has to be written there by hand.
    // The made handler is used unchecked: the rule may set attacks only when bothAttack is true.
    if (const TransformCarryOverOutcome outcome = carryOverTransform(pair, carry); outcome.attacksSet) {
        madeAttacks->setAttacksLeft(outcome.attacksLeft);
    }
}

// Checks come first, then the old unit leaves its tile if it is to be replaced, the new one is
// spawned, and only after success are count, gold and carried values touched. Each early return
// drops the target.
void TransformComponent::transform(float /*dt*/) {
    // This method is also called directly; a scheduled call still pending would otherwise
    // transform a second time.
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&TransformComponent::transform), this);
    gannet::GNRetained<TransformComponent> keepSelf(this);
    Unit* old = mUnit;
    HexTile* target = mTargetTile.get();
    // Both request fields are used up before the first return, so a failed request cannot pass its
    // unit id on to the next transformation.
    const int32_t requested = mRequestedUnitId;
    mRequestedUnitId = -1;
    mTargetFromTask = false;
    const int32_t targetTemplate = getTargetTemplateId();
    if (!old || !target || !UnitTemplate::getById(targetTemplate)) {
        // Nothing can be made: the old unit stays where it is.
        cancelTarget();
        return;
    }
    gannet::GNRetained<Unit> keepOld(old);
    Player* owner = old->getPlayer();
    const int32_t playerId = owner ? owner->getPlayerId() : -1;
    const int32_t column = target->getMapPositionX();
    const int32_t row = target->getMapPositionY();
    const bool additional = needsTargetTile();
    HexTile* oldTile = old->getTile();
    // A replacement takes over the old unit's id; an additional unit gets its own below.
    int32_t newId = old->getId();
    if (additional) {
        newId = newUnitIdFor(requested);
        if (newId < 0) {
            cancelTarget();
            return;
        }
    } else {
        if (old->isSelected()) {
            TaskData::send(old, kDeselectTask, 0, 0);
        }
        // Id and tile have to be free before the new unit is spawned under the same id, possibly
        // on the same tile. A failed spawn undoes these two steps further down.
        Unit::unregisterUnit(newId);
        if (oldTile) {
            oldTile->removeUnit(old);
        }
        TaskData::send(old, kUnitRemovedTask);
        UnitMessage left(kUnitKilledEvent, 1, 0, old);
        dispatch(&left);
    }
    TransformMessage starts(kTransformStartsEvent, old->getTemplateId(), targetTemplate, getId(), column, row, newId,
                            old);
    dispatch(&starts);
    Unit* made = UnitFactory::sharedInstance()->spawnUnitOrLoad(newId, targetTemplate, playerId, column, row,
                                                                old->getSquadId(), -1, -1);
    if (!made) {
        gannet::gnLogError("Transformation of unit %d into template %d failed", old->getId(), targetTemplate);
        if (!additional) {
            // The old unit takes its place and id again.
            Unit::registerUnit(old, newId);
            if (oldTile) {
                oldTile->addUnit(old);
            }
        }
        cancelTarget();
        return;
    }
    gannet::GNRetained<Unit> keepMade(made);
    ++mTransformsThisTurn;
    const bool replaying = ActionRecorder::isReplaying();
    // A replay changes no gold. Otherwise the owner pays the full cost and 90 percent of it goes
    // to the gold pot: a cost of 200 adds 180.
    if (!replaying && owner) {
        owner->addGold(-getGoldCost());
        GlobalHud* hud = GlobalHud::current();
        if (hud && hud->getScene()) {
            hud->getScene()->addToGoldPot(static_cast<float>(getGoldCost()) * kGoldPotShare);
        }
    }
    clearMarks();
    // Hidden at once and then revealed over half a second, which gives the new unit its fade-in.
    made->setHiddenByFog(true, 0.0f);
    made->setHiddenByFog(false, kFadeInSeconds);
    // Still possible for a unit that stays in play; one being replaced was deselected before it
    // left its tile.
    if (old->isSelected()) {
        TaskData::send(old, kDeselectTask, 0, 0);
    }
    UnitMessage changed(kUnitButtonsChangedEvent, 0, 0, old);
    dispatch(&changed);
    carryOver(old, made, additional);
    if (additional) {
        TransportComponent* hold = made->getTransportComponent();
        // If the new unit can carry the old one, the old one boards it. The input stays blocked
        // and kTransformedEvent is held back until kCargoLoadEndedTask arrives.
        if (hold && hold->canTransport(old->getTemplateId())) {
            blockInput();
            // The waiting state is complete before the load task is sent, because loading may
            // already end inside that call.
            mInputBlocked = true;
            mAwaitingBoarding = true;
            mNewUnit = made;
            UnitInteractionTaskData board(kLoadTask, made, old);
            made->sendTask(&board.setReplayed(replaying));
            ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
            const bool computerTurn = owner && owner->isComputer() && old->isOwnedByActivePlayer();
            // True for a replayed action that is not visible or is being played back, where nobody
            // needs to watch the boarding.
            const bool quietReplay =
                recorder && recorder->isReplayMode() && (!recorder->isCurrentActionVisible() || recorder->isPlayingBack());
            // Asked again because the load task may have finished already. On a computer's turn or
            // in a quiet replay, boarding is cut short so that play does not wait for it.
            if (mAwaitingBoarding && (computerTurn || quietReplay)) {
                TaskData::send(made, kFinishNowTask);
            }
        } else {
            // Nothing boards, so nothing would end the transformation later.
            UnitMessage done(kTransformedEvent, getId(), mOldUnitId, made);
            dispatch(&done);
        }
    } else {
        TaskData::send(made, kTransformationDoneTask);
        TaskData::send(old, kTransformationDoneTask);
        UnitMessage done(kTransformedEvent, getId(), mOldUnitId, made);
        dispatch(&done);
    }
    // In a replay neither the placing task nor the handled mark is needed from here.
    if (!replaying) {
        TaskData::send(made, kUnitPlacedTask);
        old->getContext()->setObject("selection.handled", Integer::create(1));
    }
    // Left to the end because it lets go of the target tile; it also reports the tile as dropped
    // and removes its marker and path.
    cancelTarget();
}

} // namespace kestrelmoor
