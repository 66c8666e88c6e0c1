/*
 * Makes a unit act as a mine: it stays hidden from other players, watches units being placed,
 * moved, turned and unloaded, and goes off under one that springs it. Events reach onGameEvent,
 * which asks springOn whether the unit sets the mine off; checkVictim then stops that unit and
 * sends kMineTriggeredEvent. A camouflaged victim may have to be revealed first, and
 * mPendingVictim remembers it until kCamouflageEndedEvent arrives. mTriggered shuts out further
 * victims meanwhile. After the combat, afterCombat takes the mine off its tile and has the factory
 * destroy it.
 */
#include "src/units/UnitMine.h"

#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/hud/HUDComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/object/CombatTaskData.h"
#include "src/object/InteractingUnits.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 0.3f;
// The outline an enemy's revealed mine gets (red in the lowest byte).
constexpr uint32_t kRevealedColour = 0x7588FF;

// Uses the first of the template's mine records; null when the unit, its template or the records
// are missing, so callers must test the result.
const MineRecord* mineRecordOf(const Unit* unit) {
    const UnitTemplate* type = unit ? unit->getTemplate() : nullptr;
    return type && !type->mines.empty() ? &type->mines.front() : nullptr;
}

void dispatchMineHit(Unit* mine, Unit* victim, bool immediate) {
    if (immediate) {
        UnitInteractionMessage message(kMineTriggeredEvent, mine, victim, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    } else {
        // A queued message is delivered after this call has returned, so it is allocated on the
        // heap, unlike the stack message of the immediate path.
        GameEventDispatcher::sharedInstance()->queueEvent(new UnitInteractionMessage(kMineTriggeredEvent, mine, victim, 0));
    }
}

} // namespace

UnitMine* UnitMine::create(GameObject* owner) {
    return gannet::gnCreateAutoreleased<UnitMine>([owner](UnitMine* mine) { return mine->init(owner, 0, "mine", 0); });
}

UnitMine::~UnitMine() {
    // The dispatcher would otherwise go on calling a receiver that no longer exists.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

bool UnitMine::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    mUnit->setLayer(kMineLayer);
    // The unit's state carries a copy of mRevealed; setRevealed keeps the two equal from here on.
    mUnit->getState()->mineRevealed = mRevealed;
    keepTasks({kFinishNowTask, kUnitCreatedTask, kStartCombatTask, kCombatOverTask, kTurnBeginsTask,
               kShowMineMarkerTask, kHideMineMarkerTask, kDeathAnimationFinishedTask});
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (int32_t event : {kUnitsPlacedEvent, kUnitPlacedEvent, kMoveStepEvent, kTurnedEvent, kUnloadingEndsEvent,
                          kMoveEndsEvent}) {
        dispatcher->addReceiver(this, event, 200);
    }
    dispatcher->addReceiver(this, kCamouflageEndedEvent, 50);
    // A victim that dies while the mine waits for it lets the mine go.
    dispatcher->addReceiver(this, kUnitKilledEvent, 200);
    dispatcher->addReceiver(this, kUnitRemovedEvent, 200);

    const MineRecord* record = mineRecordOf(mUnit);
    if (record && !record->mineText1.empty()) {
        mMarkerSprite = gannet::GNSprite::createWithSpriteFrameName(record->mineText1.c_str());
    }
    if (mMarkerSprite) {
        // Starts invisible and appears when kShowMineMarkerTask arrives. Without a record or a
        // frame name there is no marker, which showMarker and hideMarker allow for.
        mMarkerSprite->setVisible(false);
        mUnit->addChild(mMarkerSprite.get());
        const gannet::GNSize size = mUnit->getContentSize();
        mMarkerSprite->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.5f));
    }
    return true;
}

// Changes the flag and its copy in the unit's state but not the picture; reveal also refreshes
// that.
void UnitMine::setRevealed(bool revealed) {
    mRevealed = revealed;
    if (mUnit) {
        mUnit->getState()->mineRevealed = revealed;
    }
}

void UnitMine::reveal() {
    setRevealed(true);
    updateVisibility();
}

// What is shown depends on whose turn it is, so kTurnBeginsTask runs this again. An unrevealed
// mine is hidden unless the active player owns it. A revealed one is visible to both sides and
// outlined just for a player who does not own it.
void UnitMine::updateVisibility() {
    if (!mUnit) {
        return;
    }
    if (!mRevealed) {
        mUnit->setHiddenAsMine(!mUnit->isOwnedByActivePlayer(), kFadeSeconds);
        return;
    }
    mUnit->setHiddenAsMine(false, kFadeSeconds);
    mUnit->setHighlight(!mUnit->isOwnedByActivePlayer(), gannet::gnColor3B{0xFF, 0xFF, 0xFF}, kRevealedColour, 6, 1, 2,
                        0.3f);
}

void UnitMine::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kUnitCreatedTask: {
        const MineRecord* record = mineRecordOf(mUnit);
        // Without a mine record the unit cannot be attacked.
        mUnit->setIsAttackable(record && record->mineFlag);
        if (Component* hud = mUnit->getComponentByName("hud")) {
            hud->disable();
        }
        updateVisibility();
        break;
    }
    case kTurnBeginsTask:
        updateVisibility();
        break;
    case kDeathAnimationFinishedTask: {
        // Keeps the unit alive while its tile and then the factory let go of it, as mUnit is still
        // used between and after those calls.
        gannet::GNRetained<Unit> held(mUnit);
        if (HexTile* tile = mUnit->getTile()) {
            tile->removeUnit(mUnit);
        }
        mUnit->stopAllActions();
        if (UnitFactory* factory = UnitFactory::sharedInstance()) {
            factory->removeUnit(mUnit);
        }
        break;
    }
    case kShowMineMarkerTask:
        showMarker();
        break;
    case kHideMineMarkerTask:
        hideMarker();
        break;
    case kStartCombatTask: {
        auto* combat = dynamic_cast<CombatTaskData*>(task);
        HexTile* tile = mUnit->getTile();
        HexMap* map = mUnit->getMap();
        // Applies when the mine is the attacker and its tile is unseen. mFogLifted records the
        // lifting so that afterCombat makes the closing fog call for this case and no other.
        if (combat && combat->getUnit() == mUnit && tile && map && tile->isUnseen(mUnit)) {
            map->revealFogOfWar(mUnit->getColumn(), mUnit->getRow(), 0, false, false);
            mFogLifted = true;
        }
        break;
    }
    case kCombatOverTask:
        afterCombat(task);
        break;
    default:
        break;
    }
}

void UnitMine::showMarker() {
    if (!mMarkerSprite) {
        return;
    }
    // A hideMarker still in progress ends in GNHide, which would make the marker vanish again
    // after it had been shown.
    mMarkerSprite->stopAllActions();
    mMarkerSprite->setVisible(true);
    mMarkerSprite->runAction(gannet::GNFadeTo::create(kFadeSeconds, 255));
    // Pulses between full size and 0.85, one second each way, until hideMarker stops all actions.
    // The fade above runs beside it as a separate action.
    mMarkerSprite->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(1.0f, 0.85f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(1.0f, 1.0f)))));
}

void UnitMine::hideMarker() {
    if (!mMarkerSprite) {
        return;
    }
    mMarkerSprite->stopAllActions();
    // The sprite is hidden after the fade has run its 0.3 seconds; hiding it first would cut the
    // fade off.
    mMarkerSprite->runAction(
        gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(kFadeSeconds, 0), gannet::GNHide::create()));
}

// Collects what the rule in springMine needs to know about this mine and the unit, and returns its
// verdict. A null unit, or one the mine does not lie under, gets the default outcome.
MineSpringOutcome UnitMine::springOn(const Unit* unit) const {
    if (!unit) {
        return {};
    }
    BattleState& battle = getPlayedBattle();
    MineSpring spring;
    spring.mineId = mUnit->getId();
    spring.unitId = unit->getId();
    // The harm is asked of the mine's attack only for a unit it lies under: a mine still being built hears
    // of its own placement before it has an attack.
    if (!mineLiesUnder(battle, spring.mineId, spring.unitId)) {
        return {};
    }
    spring.canDamage = canDamageUnit(mUnit, unit, nullptr);
    spring.unitCamouflaged = unit->isCamouflaged();
    return springMine(battle, spring);
}

void UnitMine::checkVictim(Unit* unit, bool immediate) {
    // One victim at a time: while one is awaited, others are ignored.
    if (mPendingVictim) {
        return;
    }
    const MineSpringOutcome outcome = springOn(unit);
    if (!outcome.springs) {
        return;
    }
    // Set before any task is sent, so that an event raised by stopping or revealing the unit is
    // turned away in onGameEvent and does not spring the mine twice.
    mTriggered = true;
    sendTaskTo(unit, kStopMoveTask, 1);
    if (outcome.waitsForReveal) {
        // Both members are set before kRevealTask goes out; if the camouflage ends during that
        // call, onGameEvent already has to recognise the victim.
        mWaitingForUncamouflage = true;
        mPendingVictim = unit;
        sendTaskTo(unit, kRevealTask);
        Player* owner = unit->getPlayer();
        // A computer player's unit in its own turn is also told to finish what it is doing at
        // once.
        if (owner && owner->isComputer() && unit->isOwnedByActivePlayer()) {
            sendTaskTo(unit, kFinishNowTask);
        }
        return;
    }
    dispatchMineHit(mUnit, unit, immediate);
}

// Handles the mine itself being put down where units already stand. Plain and footprint units are
// tried in that order, and the first that springs the mine takes the hit; the rest are not tried.
void UnitMine::triggerOnPlacement() {
    HexTile* tile = mUnit->getTile();
    if (!tile) {
        return;
    }
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> footprint = tile->getFootprintUnits();
    units.insert(units.end(), footprint.begin(), footprint.end());
    // Every unit listed on the mine's tile stands on it.
    for (Unit* unit : units) {
        if (springOn(unit).springs) {
            sendTaskTo(unit, kStopMoveTask, 1);
            dispatchMineHit(mUnit, unit, true);
            return;
        }
    }
}

// Acts just for the awaited unit. Clearing mTriggered along with the wait arms the mine again, so
// a later unit can still set it off.
void UnitMine::forgetVictim(const Unit* unit) {
    if (!unit || unit != mPendingVictim.get()) {
        return;
    }
    mPendingVictim.reset();
    mWaitingForUncamouflage = false;
    mTriggered = false;
}

void UnitMine::onGameEvent(Message* message) {
    // Nothing is triggered from here during a replay.
    if (!mUnit || ActionRecorder::isReplaying()) {
        return;
    }
    const int32_t id = message->getId();
    if (id == kUnitKilledEvent || id == kUnitRemovedEvent) {
        if (auto* gone = dynamic_cast<UnitMessage*>(message)) {
            forgetVictim(gone->getUnit());
        }
        return;
    }
    if (id == kCamouflageEndedEvent) {
        auto* ended = dynamic_cast<UnitMessage*>(message);
        Unit* victim = ended ? ended->getUnit() : nullptr;
        if (victim && victim == mPendingVictim.get() && !victim->isDead() && mWaitingForUncamouflage) {
            mWaitingForUncamouflage = false;
            // Holds the victim past the reset of mPendingVictim, since the dispatch still uses it.
            // Clearing the wait first means that a kUnitKilledEvent raised by the hit no longer
            // matches in forgetVictim, and the mine stays triggered.
            gannet::GNRetained<Unit> held(victim);
            mPendingVictim.reset();
            dispatchMineHit(mUnit, victim, true);
        }
        return;
    }
    if (id == kUnitPlacedEvent) {
        auto* placed = dynamic_cast<UnitMessage*>(message);
        // The mine's own placement is a separate case: it looks for units on its tile instead of
        // testing itself as a victim.
        if (placed && placed->getUnit() == mUnit) {
            triggerOnPlacement();
            return;
        }
    }
    // This test has to follow the cases above: a mine waiting for its victim already has
    // mTriggered set, yet must still hear of that unit's death, removal or lost camouflage.
    if (mTriggered) {
        return;
    }
    switch (id) {
    case kUnitPlacedEvent:
        if (auto* placed = dynamic_cast<UnitMessage*>(message)) {
            // Placements queue the hit, while the ends of moves, turns and unloading below
            // dispatch it at once.
            checkVictim(placed->getUnit(), false);
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            checkVictim(placed->getUnit(), false);
        }
        break;
    case kMoveStepEvent:
        if (auto* step = dynamic_cast<UnitMessage*>(message)) {
            Unit* unit = step->getUnit();
            // Partway through a move the unit is just told to stop. mTriggered stays false, so
            // that the kMoveEndsEvent that follows can pass the test above and let checkVictim
            // deliver the hit.
            if (!mPendingVictim && springOn(unit).springs) {
                sendTaskTo(unit, kStopMoveTask, 1);
            }
        }
        break;
    case kMoveEndsEvent:
    case kTurnedEvent:
        if (auto* moved = dynamic_cast<UnitMessage*>(message)) {
            checkVictim(moved->getUnit(), true);
        }
        break;
    case kUnloadingEndsEvent:
        if (auto* unloaded = dynamic_cast<InteractingUnits*>(message)) {
            checkVictim(unloaded->getTargetUnit(), true);
        }
        break;
    default:
        break;
    }
}

void UnitMine::afterCombat(TaskData* task) {
    auto* combat = dynamic_cast<CombatTaskData*>(task);
    if (!combat) {
        return;
    }
    // The tile and the factory let go of the unit below, and the function needs it until the end.
    gannet::GNRetained<Unit> held(mUnit);
    Unit* attacker = combat->getUnit();
    Unit* target = combat->getTargetUnit();
    // Whichever side the mine was on, the other unit loses its remaining action points.
    if (attacker == mUnit && target) {
        target->setActionPoints(0);
        sendTaskTo(target, kUnitPlacedTask);
        Player* owner = target->getPlayer();
        // The movement range is sent outside replays and for units no computer player owns; a unit
        // without an owner counts as such.
        if (!ActionRecorder::isReplaying() && !(owner && owner->isComputer())) {
            sendTaskTo(target, kMovementRangeTask, 0, 0);
        }
    } else if (target == mUnit && attacker) {
        attacker->setActionPoints(0);
    }
    // Deselects while the unit is still on its tile and registered.
    if (mUnit->isSelected()) {
        sendTaskTo(mUnit, kDeselectTask);
    }
    mUnit->stopAllActions();
    if (mFogLifted) {
        if (HexMap* map = mUnit->getMap()) {
            map->revealFogOfWar(mUnit->getColumn(), mUnit->getRow(), 0, true, true);
        }
        mFogLifted = false;
    }
    if (HexTile* tile = mUnit->getTile()) {
        // The mine leaves its tile before the factory destroys it, so the tile does not go on
        // listing a destroyed unit.
        tile->removeUnit(mUnit);
        tile->hideOccupiedSprite();
    }
    if (UnitFactory* factory = UnitFactory::sharedInstance()) {
        factory->destroyUnit(mUnit);
    }
}

// Answers for the active player: their own mines are known, others once revealed. The same tile
// can therefore give a different answer after the turn changes. A null tile or one without a mine
// gives false.
bool UnitMine::isKnownMineOn(const HexTile* tile) {
    Unit* mine = tile ? tile->getMine() : nullptr;
    if (!mine) {
        return false;
    }
    UnitMine* component = mine->getMineComponent();
    return mine->isOwnedByActivePlayer() || (component && component->isRevealed());
}

} // namespace kestrelmoor
