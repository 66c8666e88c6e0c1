/*
 * Picks which of a unit's attacks answers a target or tile and turns taps into a preview and then
 * a combat start. Tasks sent to the unit arrive in handleTask, which passes them to the tap
 * methods, the current attack or the enabled attacks. A first tap selects and shows predictions; a
 * second on the same target sends kStartCombatTask to the unit, which comes back through
 * handleTask to the chosen attack. mCurrentAttack carries that choice between taps and is dropped
 * on selection, movement and mode changes, while mAttackMode turns taps into area aiming. Ammo
 * sits in the state shared with the unit, so init must link the two before tasks are served.
 */
#include "src/combat/AttackHandlerComponent.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/rules/HexGrid.h"
#include "src/units/UnitSaveData.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaMarker = 11;

// Kept apart from the list below because these two stay subscribed while the handler is disabled.
const int32_t kSaveTasks[] = {kWriteSaveDataTask, kApplySaveDataTask};
const int32_t kSubscribedTasks[] = {kStartCombatTask, kUnitTappedTask,   kTileTappedTask, kCombatOverTask,
                                    kSelectedTask,    kUnselectedTask,   kAircraftChangedTask,  kMoveStartedTask,
                                    kMoveEndedTask,   kCancelInteractionTask, kButtonOnTask,    kButtonOffTask,
                                    kFortifyDoneTask, kCarrierChangedTask,    kRefreshTargetsTask};

// Adds or removes the area marker on the tiles within one step. A null tile or missing map is a
// no-op, which onTileTapped relies on when there was no earlier aim.
void markAround(HexTile* tile, bool add) {
    HexMap* map = HexMap::currentMap;
    if (!map || !tile) {
        return;
    }
    for (HexTile* near : map->getTilesInRange(tile, 1, true)) {
        if (add) {
            near->addMarker(kAreaMarker, false);
        } else {
            near->removeMarker(kAreaMarker);
        }
    }
}

} // namespace

bool AttackHandlerComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    // Ammo collected so far, for example by addAttack, is copied into the unit's state before
    // mState is pointed at it. Swapping the two lines would lose that ammo.
    mUnit->getState()->ammo = mState->ammo;
    mState = mUnit->getState();
    for (int32_t task : kSaveTasks) {
        mUnit->subscribeTask(task, this);
    }
    enable();
    mUnit->setAttackHandler(this);
    return true;
}

void AttackHandlerComponent::enable() {
    if (mActive || !mUnit) {
        return;
    }
    for (int32_t task : kSubscribedTasks) {
        mUnit->subscribeTask(task, this);
    }
    Component::enable();
    for (const auto& attack : mAttacks) {
        attack->enable();
    }
}

// Stops the attacks and the play tasks, but leaves saving and loading working. Does nothing when
// already inactive.
void AttackHandlerComponent::disable() {
    if (!mActive || !mUnit) {
        return;
    }
    // Removal takes this handler off by object, not by task, and repeats until neither probe, one
    // from each task list, still finds it. The save tasks go too, so they are subscribed again at
    // the end.
    while (mUnit->hasTaskHandler(this, kWriteSaveDataTask) || mUnit->hasTaskHandler(this, kStartCombatTask)) {
        mUnit->removeTaskHandler(this);
    }
    Component::disable();
    for (const auto& attack : mAttacks) {
        attack->disable();
    }
    for (int32_t task : kSaveTasks) {
        mUnit->subscribeTask(task, this);
    }
}

void AttackHandlerComponent::cleanup() {
    mCurrentAttack = nullptr;
    mAttacks.clear();
    mContainsAreaAttack = false;
}

// Takes an attack once; null and duplicates are ignored. Limits are the maximum over the attacks,
// not their sum: attacks with 4 and 6 max ammo give 6. Order matters, because the first one added
// is the fallback in getAttackForTarget.
void AttackHandlerComponent::addAttack(AbstractAttack* attack) {
    if (!attack || std::any_of(mAttacks.begin(), mAttacks.end(), [attack](const auto& held) { return held == attack; })) {
        return;
    }
    mAttacks.emplace_back(attack);
    mContainsAreaAttack = mContainsAreaAttack || attack->isAreaAttack();
    // A new maximum also fills the ammo up. Adding an attack with 4 after one with 6 changes
    // neither value.
    if (attack->getMaxAmmo() > mMaxAmmo) {
        mMaxAmmo = attack->getMaxAmmo();
        mState->ammo = mMaxAmmo;
    }
    mAmmoResupplyStep = std::max(mAmmoResupplyStep, attack->getAmmoResupplyStep());
    if (attack->getAttacksPerTurn() > mAttacksPerTurn) {
        mAttacksPerTurn = attack->getAttacksPerTurn();
        mAttacksLeft = mAttacksPerTurn;
    }
}

std::vector<AbstractAttack*> AttackHandlerComponent::getAttacks() const {
    std::vector<AbstractAttack*> attacks;
    for (const auto& attack : mAttacks) {
        attacks.push_back(attack);
    }
    return attacks;
}

void AttackHandlerComponent::setAmmo(int32_t ammo) {
    const Player* owner = mUnit ? mUnit->getPlayer() : nullptr;
    // A computer player's unit is set to full ammo whatever was asked. Otherwise, with a maximum
    // of 6, 9 becomes 6 and -1 becomes 0. The inner max keeps the upper bound from falling below
    // 0, which std::clamp requires.
    mState->ammo = owner && owner->isComputer() ? mMaxAmmo : std::clamp(ammo, 0, std::max(mMaxAmmo, 0));
}

bool AttackHandlerComponent::hasAreaAttack() const {
    return std::any_of(mAttacks.begin(), mAttacks.end(), [](const auto& attack) { return attack->isAreaAttack(); });
}

// Range limits are inclusive. An attack is listed once per matching distance, so range 1 to 2 with
// distances 1 and 2 lists it twice; this doesn't alter the choice in bestAgainstCategory, which
// needs a strictly higher value to switch.
std::vector<AbstractAttack*> AttackHandlerComponent::inRangeCandidates(const std::vector<int32_t>& distances) const {
    std::vector<AbstractAttack*> candidates;
    for (const auto& attack : mAttacks) {
        for (int32_t distance : distances) {
            if (attack->getMinRange() <= distance && distance <= attack->getMaxRange()) {
                candidates.push_back(attack);
            }
        }
    }
    return candidates;
}

// Ranks by base damage times the category factor: 40 at 0.5 gives 20 and loses to 25 at 1.0. Ties
// keep the earlier attack, and the first candidate is taken even at value 0, so null comes back
// only for an empty list.
AbstractAttack* AttackHandlerComponent::bestAgainstCategory(const std::vector<AbstractAttack*>& candidates,
                                                            int32_t category) const {
    AbstractAttack* best = nullptr;
    float bestValue = 0.0f;
    for (AbstractAttack* attack : candidates) {
        const float value = static_cast<float>(attack->getBaseDamage()) * attack->getDamageFactor(category);
        if (!best || value > bestValue) {
            best = attack;
            bestValue = value;
        }
    }
    return best;
}

// Gives the area attack with the highest base damage that reaches the tile. If none reaches it,
// the first area attack is returned all the same, so a result doesn't prove the tile is in range;
// null means there is no area attack.
AbstractAttack* AttackHandlerComponent::getAttackForTile(const HexTile* tile) const {
    AbstractAttack* firstArea = nullptr;
    for (const auto& attack : mAttacks) {
        if (attack->isAreaAttack()) {
            firstArea = attack;
            break;
        }
    }
    if (!tile || !mUnit) {
        return firstArea;
    }
    const int32_t distance =
        getHexDistance(mUnit->getColumn(), mUnit->getRow(), tile->getMapPositionX(), tile->getMapPositionY());
    AbstractAttack* best = nullptr;
    for (AbstractAttack* attack : inRangeCandidates({distance})) {
        if (attack->isAreaAttack() && (!best || attack->getBaseDamage() > best->getBaseDamage())) {
            best = attack;
        }
    }
    return best ? best : firstArea;
}

// Chooses by expected damage among the attacks in range. As with tiles, the fallback is the first
// attack even when nothing reaches, so callers must test the range themselves. Null comes back
// when there are no attacks, or from the area choice.
AbstractAttack* AttackHandlerComponent::getAttackForTarget(const Unit* target, int32_t templateIndex) const {
    AbstractAttack* first = mAttacks.empty() ? nullptr : mAttacks.front().get();
    if (!target || !mUnit) {
        return first;
    }
    // In attack mode the unit is treated as a tile to aim at, and its category plays no part.
    if (mContainsAreaAttack && mAttackMode) {
        return getAttackForTile(target->getTile());
    }
    // The choice below always ends on the only attack there is.
    if (mAttacks.size() == 1) {
        return first;
    }
    int32_t category = target->getUnitCategory();
    // A template index of 0 or more rates the attacks against that template's category instead of
    // the target's own; an unknown template keeps the target's.
    if (templateIndex >= 0) {
        const UnitTemplate* planned = UnitTemplate::getById(templateIndex);
        category = planned ? planned->unitCategory : category;
    }
    // A submerged target seen from another layer is judged on damage alone: distance is not looked
    // at, and all attacks compete.
    if (mUnit->getLayer() != kSubmergedLayer && target->getLayer() == kSubmergedLayer) {
        return bestAgainstCategory(getAttacks(), category);
    }
    std::vector<int32_t> distances;
    HexMap* map = HexMap::currentMap;
    // A target with a footprint of 2 or more covers several tiles, and an attack qualifies if it
    // reaches any one of them. Without a map only the target's own position counts.
    if (target->getFootprintSize() < 2 || !map) {
        distances.push_back(getHexDistance(mUnit->getColumn(), mUnit->getRow(), target->getColumn(), target->getRow()));
    } else {
        for (HexTile* tile :
             map->getLineTiles(target->getTile(), target->getFootprintRadius(), target->getFacing(), true)) {
            distances.push_back(
                getHexDistance(mUnit->getColumn(), mUnit->getRow(), tile->getMapPositionX(), tile->getMapPositionY()));
        }
    }
    const std::vector<AbstractAttack*> candidates = inRangeCandidates(distances);
    return candidates.empty() ? first : bestAgainstCategory(candidates, category);
}

void AttackHandlerComponent::clearButtonFlags() {
    mUnit->setHasUnmarkedTargets(false);
    mUnit->setHasButtonTargets(false);
}

// Walks a copy of the list, so an attack added or dropped while a task is handled can't upset the
// loop. The copied pointers don't keep the attacks alive.
void AttackHandlerComponent::forward(TaskData* task) {
    for (AbstractAttack* attack : getAttacks()) {
        if (attack->isEnabled()) {
            attack->handleTask(task);
        }
    }
}

// First tap on a marked target selects it and shows predictions, a second tap on the same one
// starts the combat. Taps that return early leave "selection.handled" unset, so another component
// may still take them.
void AttackHandlerComponent::onUnitTapped(Unit* tapped) {
    AbstractAttack* attack = mCurrentAttack;
    // The current attack is kept when this unit is already its selected target, so the second tap
    // fires the attack that was previewed rather than a fresh choice.
    if (!attack || attack->getSelectedTarget() != tapped) {
        attack = getAttackForTarget(tapped, -1);
        mCurrentAttack = attack;
    }
    if (!attack) {
        return;
    }
    if (!attack->isMarkedTarget(tapped)) {
        auto* transportable = mUnit->getComponentByName("transportable");
        // An unmarked unit can still stand on a tile worth aiming at, so an area attack passes the
        // tap on as a tile tap, unless this unit has a "transportable" component.
        if (attack->isAreaAttack() && !transportable) {
            onTileTapped(tapped->getColumn(), tapped->getRow());
        }
        return;
    }
    if (attack->getSelectedTarget() == tapped) {
        // The selection is cleared before the start is sent, so the next tap on this unit counts
        // as a first tap again.
        attack->clearTargetSelection(false);
        if (attack->isAreaAttack()) {
            markAround(tapped->getTile(), false);
        }
        CombatTaskData start(kStartCombatTask, mUnit, tapped, false, false);
        mUnit->sendTask(&start);
    } else {
        sendTaskTo(mUnit, kCancelInteractionTask);
        attack = getAttackForTarget(tapped, -1);
        mCurrentAttack = attack;
        attack->setSelectedTarget(tapped);
        if (!attack->isAreaAttack()) {
            sendTaskTo(tapped, kMarkAttackTargetTask, 1, mUnit->getLayer() == kSubmergedLayer ? 1 : 0);
            CombatTaskData preview(kShowPredictionTask, mUnit, tapped, false, false);
            tapped->sendTask(&preview);
            dispatchUnitMessage(kTargetChosenEvent, tapped);
            // The acting unit gets a prediction of its own only if the tapped unit passes the
            // attack test against it.
            if (canAttackUnit(tapped, mUnit, true, false, nullptr)) {
                const int32_t loss = calculateDamageWithHealthLoss(mUnit, tapped, false, false, 0, true);
                CombatTaskData counter(kShowPredictionTask, mUnit, tapped, false, false, loss, 0);
                mUnit->sendTask(&counter);
            }
        } else {
            HexTile* aim = attack->aimTileFor(mUnit, tapped, false);
            // The aim has to be set before the targets are collected. It comes from aimTileFor and
            // need not be the tapped unit's tile.
            attack->setTargetTile(aim);
            attack->collectAreaTargets();
            for (Unit* unit : attack->getAreaTargets()) {
                // Invisible units remain in the attack's target list but get no mark, prediction
                // or message.
                if (!unit->isInvisible()) {
                    sendTaskTo(unit, kMarkAttackTargetTask, 1, 0);
                    CombatTaskData preview(kShowPredictionTask, mUnit, unit, false, false);
                    unit->sendTask(&preview);
                    dispatchUnitMessage(kTargetChosenEvent, unit);
                }
            }
            markAround(aim, true);
        }
        // The aim served only to collect targets. Left in place, it would make a later tap on that
        // tile look like the second one in onTileTapped and start the attack.
        attack->setTargetTile(nullptr);
    }
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

// Works in attack mode only. The first tap aims at the tile and previews the units in the area; a
// tap on the tile already aimed at starts the attack.
void AttackHandlerComponent::onTileTapped(int32_t column, int32_t row) {
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map ? map->getTileAt(column, row) : nullptr;
    if (!tile || !mAttackMode) {
        return;
    }
    AbstractAttack* chosen = getAttackForTile(tile);
    if (mCurrentAttack && mCurrentAttack != chosen) {
        mCurrentAttack->cancelTargeting(false);
    }
    if (!chosen) {
        return;
    }
    chosen->cancelTargeting(false);
    if (!mCurrentAttack) {
        mCurrentAttack = chosen;
    }
    AbstractAttack* attack = mCurrentAttack;
    // Needed because getAttackForTile may have handed back its out-of-range fallback.
    if (!attack->isTileInRange(tile)) {
        return;
    }
    // Read before the selection is cleared, so the comparison below doesn't depend on what the
    // clearing leaves.
    HexTile* previous = attack->getTargetTile();
    attack->clearTargetSelection(false);
    if (previous == tile) {
        attack->setTargetTile(nullptr);
        // There is no target unit here; the column and row travel as the task's two parameters,
        // and the kStartCombatTask case reads the tile back from them.
        CombatTaskData start(kStartCombatTask, mUnit, nullptr, false, false, column, row);
        mUnit->sendTask(&start);
    } else {
        // The old markers must come off while the attack still holds the old tile, as
        // setTargetTile below replaces it.
        markAround(attack->getTargetTile(), false);
        attack = getAttackForTile(tile);
        mCurrentAttack = attack;
        attack->setTargetTile(tile);
        attack->collectAreaTargets();
        for (Unit* unit : attack->getAreaTargets()) {
            if (!unit->isInvisible()) {
                sendTaskTo(unit, kMarkAttackTargetTask, 0, 0);
                CombatTaskData preview(kShowPredictionTask, mUnit, unit, false, false);
                unit->sendTask(&preview);
                dispatchUnitMessage(kTargetChosenEvent, unit);
            }
        }
        markAround(attack->getTargetTile(), true);
    }
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

void AttackHandlerComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Only taps ask whether another component took the tap already.
    const auto tapHandled = [this] { return mUnit->getContext()->getObject("selection.handled") != nullptr; };
    switch (task->getId()) {
    case kWriteSaveDataTask:
    case kApplySaveDataTask:
        if (auto* storage = dynamic_cast<UnitSorageTaskData*>(task); storage && storage->getSaveData()) {
            UnitSaveData* record = storage->getSaveData();
            if (task->getId() == kWriteSaveDataTask) {
                record->ammo = mState->ammo;
                record->attacksLeft = mAttacksLeft;
            } else {
                // Restored as saved, without the limits and the computer player's refill that
                // setAmmo applies.
                mState->ammo = record->ammo;
                mAttacksLeft = record->attacksLeft;
            }
        }
        break;
    case kSelectedTask:
    case kMoveEndedTask:
    case kCarrierChangedTask:
        // Flags are cleared before the attacks see the task; the other order would wipe any flag
        // an attack raised while handling it.
        clearButtonFlags();
        forward(task);
        mCurrentAttack = nullptr;
        break;
    // These end attack mode without telling the attacks.
    case kUnselectedTask:
    case kMoveStartedTask:
    case kAircraftChangedTask:
        mAttackMode = false;
        mCurrentAttack = nullptr;
        break;
    case kUnitTappedTask:
        if (!tapHandled()) {
            auto* tap = dynamic_cast<ObjectTaskData*>(task);
            if (auto* tapped = tap ? tap->getObject() : nullptr) {
                onUnitTapped(tapped);
            }
        }
        break;
    case kTileTappedTask:
        if (!tapHandled()) {
            onTileTapped(task->getParam1(), task->getParam2());
        }
        break;
    case kStartCombatTask: {
        auto* combat = dynamic_cast<CombatTaskData*>(task);
        if (!combat) {
            break;
        }
        AbstractAttack* attack = mCurrentAttack;
        // With no attack chosen by a tap, the choice is made from the task: for a target unit the
        // attacker named in it is asked, otherwise the parameters are taken as a tile for an area
        // attack.
        if (!attack) {
            auto* attacker = combat->getUnit();
            auto* target = combat->getTargetUnit();
            if (target) {
                attack = attacker ? attacker->getAttackFor(target) : nullptr;
            } else {
                HexMap* map = HexMap::currentMap;
                HexTile* tile = map ? map->getTileAt(combat->getParam1(), combat->getParam2()) : nullptr;
                attack = tile ? getAttackForTile(tile) : nullptr;
            }
        }
        if (attack) {
            mCurrentAttack = attack;
            // Holds a reference until handleTask returns, since the combat may lead to cleanup or
            // a change of mCurrentAttack while the attack is still running.
            gannet::GNRetained<AbstractAttack> held(attack);
            attack->handleTask(task);
        }
        break;
    }
    case kCombatOverTask:
        mAttackMode = false;
        clearButtonFlags();
        forward(task);
        mCurrentAttack = nullptr;
        break;
    case kFortifyDoneTask:
        mCurrentAttack = nullptr;
        break;
    case kButtonOffTask:
        if (task->getParam1() == kAttackMode) {
            // Every area attack's aim goes, whichever tile it was on.
            for (AbstractAttack* attack : getAttacks()) {
                if (attack->isAreaAttack()) {
                    attack->cancelTargeting(false);
                }
            }
        }
        // Switching attack mode off first drops the area aims above, then shares the rest with
        // switching on.
        [[fallthrough]];
    case kButtonOnTask:
        if (task->getParam1() == kAttackMode) {
            // The attack button switches attack mode with its own tasks.
            mAttackMode = task->getId() == kButtonOnTask;
            clearButtonFlags();
            // Unlike forward, this reaches disabled attacks too, and each loses its selection
            // before it sees the task. mAttackMode already has its new value by then.
            for (AbstractAttack* attack : getAttacks()) {
                attack->clearTargetSelection(true);
                attack->handleTask(task);
            }
            mCurrentAttack = nullptr;
        } else {
            // Other buttons leave attack mode as it is but still drop the chosen attack.
            clearButtonFlags();
            forward(task);
            mCurrentAttack = nullptr;
        }
        break;
    // A refresh keeps the current attack and the mode, so a selection in progress survives in this
    // handler.
    case kRefreshTargetsTask:
        clearButtonFlags();
        forward(task);
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
