/*
 * Turns range display, taps and the end of combat into marks, previews and finally the start of a
 * fight for one attack. showInRange fills mMarked from the fire range, and a tapped unit can be
 * chosen only while it is in that list: a first tap stores it in mSelected and shows predictions,
 * a second on the same unit clears the choice and sends kStartCombatTask. An area attack can also
 * aim at a tile, which is kept in the attack's mTargetTile beside its mAreaTargets. The choice is
 * therefore spread over both objects, and cancel and clear have to undo it in each.
 */
#include "src/combat/AttackTargeting.h"

#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <utility>

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaMarker = 11;

// Layers 10 and 8 count as one: sameLayer(10, 8) compares 8 with 8 and is true, while
// sameLayer(10, 12) compares 8 with 12 and is false.
bool sameLayer(int32_t a, int32_t b) {
    const auto normal = [](int32_t layer) { return layer == 10 ? 8 : layer; };
    return normal(a) == normal(b);
}

int32_t submergedFlag(const Unit* unit) {
    return unit->getLayer() == kSubmergedLayer ? 1 : 0;
}

// No guard: no living unit of the target's owner next to it that is neither flying nor capturable.
bool isGuarded(const Unit* target) {
    HexMap* map = HexMap::currentMap;
    HexTile* tile = target->getTile();
    // Without a map or a tile there are no neighbours to look at, and the target counts as
    // unguarded.
    if (!map || !tile) {
        return false;
    }
    for (HexTile* near : map->getTilesInRange(tile, 1, true)) {
        for (Unit* unit : near->getUnits()) {
            if (unit == target || unit->isDead()) {
                continue;
            }
            const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
            if (unit->getPlayer() == target->getPlayer() && unit->getLayer() != 12 &&
                !(unitTemplate && unitTemplate->isCapturable)) {
                return true;
            }
            break;
        }
    }
    return false;
}

} // namespace

// Gives an empty list when there is no current map or no tile, so the two marker loops below then
// do nothing.
std::vector<HexTile*> AttackTargeting::areaTiles(HexTile* tile) {
    HexMap* map = HexMap::currentMap;
    return map && tile ? map->getTilesInRange(tile, 1, true) : std::vector<HexTile*>();
}

void AttackTargeting::showAreaMarkers(HexTile* tile) {
    for (HexTile* near : areaTiles(tile)) {
        near->addMarker(kAreaMarker, false);
    }
}

void AttackTargeting::hideAreaMarkers(HexTile* tile) {
    for (HexTile* near : areaTiles(tile)) {
        near->removeMarker(kAreaMarker);
    }
}

bool AttackTargeting::isMarked(const Unit* unit) const {
    return std::any_of(mMarked.begin(), mMarked.end(),
                       [unit](const gannet::GNRetained<Unit>& marked) { return marked.get() == unit; });
}

// markAll comes out true in a single case: the attack has no move component, its unit has an area
// attack, and this attack is not an area attack itself.
void AttackTargeting::refresh() {
    const bool markAll =
        mAttack.hasMoveComponent() ? false : mAttack.unitHasAreaAttack() ? !mAttack.isAreaAttack() : false;
    showInRange(markAll);
}

void AttackTargeting::showInRange(bool markAll) {
    Unit* owner = mAttack.mUnit;
    if (!owner || !owner->isOwnedByActivePlayer()) {
        return;
    }
    // The task goes out first because the range is read from the owner's context right after it;
    // if no array is found there, nothing is marked.
    sendTaskTo(owner, kFireRangeTask, 2, mAttack.mId);
    auto* range = dynamic_cast<gannet::GNArray*>(owner->getContext()->getObject("fire.range"));
    if (!range) {
        return;
    }
    const UnitTemplate* own = UnitTemplate::getById(owner->getTemplateId());
    for (uint32_t i = 0; i < range->count(); ++i) {
        auto* tile = dynamic_cast<HexTile*>(range->objectAtIndex(i));
        if (!tile) {
            continue;
        }
        // Should a unit turn up both here and among the footprint units, or on several tiles, the
        // isMarked test below keeps it from being marked twice.
        std::vector<Unit*> units = tile->getUnits();
        const std::vector<Unit*> footprint = tile->getFootprintUnits();
        units.insert(units.end(), footprint.begin(), footprint.end());
        for (Unit* unit : units) {
            if (isMarked(unit) || !canAttackUnit(owner, unit, false, false, &mAttack) || !unit->isAttackable()) {
                continue;
            }
            const UnitTemplate* theirs = UnitTemplate::getById(unit->getTemplateId());
            const bool capture = theirs && theirs->isCapturable && own && own->canCapture && !isGuarded(unit) &&
                                 unit->getPlayer() != owner->getPlayer();
            const bool occupy = theirs && theirs->isOccupyable && own && own->canOccupy && !unit->getPlayer();
            // An ordinary target in the owner's layer is marked at once. What is left, a capture,
            // an occupation or a target in another layer, raises the button flag and can be chosen
            // by a tap only if markAll is set.
            if (!capture && !occupy && sameLayer(unit->getLayer(), owner->getLayer())) {
                mMarked.emplace_back(unit);
                sendTaskTo(unit, kMarkAttackTargetTask, 0, submergedFlag(owner));
                continue;
            }
            owner->setHasButtonTargets(true);
            if (markAll) {
                mMarked.emplace_back(unit);
                sendTaskTo(unit, kMarkAttackTargetTask, 0, submergedFlag(owner));
            }
        }
    }
}

// Sends the owner a prediction with the counter flag set, provided the target could attack it in
// turn. The result for the owner's own attack is worked out first and travels in the task.
void AttackTargeting::showCounterPreview(Unit* target) {
    Unit* owner = mAttack.mUnit;
    if (canAttackUnit(target, owner, false, false, nullptr)) {
        const int32_t loss = calculateDamageWithHealthLoss(owner, target, false, false, 0, true);
        CombatTaskData preview(kShowPredictionTask, owner, target, true, false, loss, 0);
        owner->sendTask(&preview);
    }
}

void AttackTargeting::selectUnit(Unit* target) {
    Unit* owner = mAttack.mUnit;
    if (!target || !owner) {
        return;
    }
    if (isMarked(target)) {
        if (target == mSelected.get()) {
            clear(false);
            CombatTaskData start(kStartCombatTask, owner, target, false, false);
            owner->sendTask(&start);
        } else {
            sendTaskTo(owner, kCancelInteractionTask);
            // Changed only after the cancel task has been sent, so that whatever reads mSelected
            // while handling it still finds the former choice.
            mSelected = target;
            sendTaskTo(target, kMarkAttackTargetTask, 1, 0);
            CombatTaskData preview(kShowPredictionTask, owner, target, false, false);
            target->sendTask(&preview);
            dispatchUnitMessage(kTargetChosenEvent, target);
            showCounterPreview(target);
        }
    }
    owner->getContext()->setObject("selection.handled", Integer::create(1));
}

// Relies on mAreaTargets having been collected for the present aim. Invisible units are passed
// over, since a mark or prediction would give their presence away. selectArea passes mark 1 for a
// chosen unit and 0 for an aimed tile.
void AttackTargeting::showAreaPreview(Unit* owner, int32_t mark) {
    for (Unit* unit : mAttack.mAreaTargets) {
        if (!unit->isInvisible()) {
            sendTaskTo(unit, kMarkAttackTargetTask, mark, 0);
            CombatTaskData preview(kShowPredictionTask, owner, unit, false, false);
            unit->sendTask(&preview);
            dispatchUnitMessage(kTargetChosenEvent, unit);
        }
    }
}

void AttackTargeting::selectArea(Unit* target, HexTile* tile) {
    Unit* owner = mAttack.mUnit;
    if (!owner) {
        return;
    }
    // A reference to the attack's own member: resetting it here changes the attack's aim, not a
    // local copy.
    gannet::GNRetained<HexTile>& aimed = mAttack.mTargetTile;
    if (target && isMarked(target)) {
        if (target == mSelected.get()) {
            // clear drops the references in mSelected and mMarked; this one keeps the target alive
            // for the marker and task calls that follow.
            gannet::GNRetained<Unit> held(target);
            clear(false);
            hideAreaMarkers(target->getTile());
            CombatTaskData start(kStartCombatTask, owner, target, false, false);
            owner->sendTask(&start);
        } else {
            sendTaskTo(owner, kCancelInteractionTask);
            mSelected = target;
            // The tile has to be set before the area targets are collected and shown. It is let go
            // at the end, so this choice is represented by mSelected, and clear finds the markers
            // through the selected unit's tile.
            mAttack.setTargetTile(target->getTile());
            mAttack.collectAreaTargets();
            showAreaPreview(owner, 1);
            showAreaMarkers(aimed);
            aimed.reset();
        }
        owner->getContext()->setObject("selection.handled", Integer::create(1));
        return;
    }
    const AttackHandlerComponent* handler = owner->getAttackHandler();
    const UnitTemplate* own = UnitTemplate::getById(owner->getTemplateId());
    // Aiming at a tile needs attack mode, unless the unit's template lists no movements.
    const bool canAim = (handler && handler->isAttackMode()) || (own && own->movements.empty());
    if (!mAttack.isTileInRange(tile) || !canAim) {
        aimed.reset();
        return;
    }
    if (tile == aimed.get()) {
        aimed.reset();
        sendTaskTo(owner, kCancelInteractionTask);
        // There is no target unit for an aimed tile, so the task carries the tile's map position
        // instead.
        CombatTaskData start(kStartCombatTask, owner, nullptr, false, false, tile->getMapPositionX(),
                             tile->getMapPositionY());
        owner->sendTask(&start);
        return;
    }
    // Has to come before the area targets are collected for the new tile, because it takes the
    // marks off the units listed for the previous aim.
    clear(false);
    if (aimed) {
        hideAreaMarkers(aimed);
    }
    mAttack.setTargetTile(tile);
    mAttack.collectAreaTargets();
    showAreaPreview(owner, 0);
    showAreaMarkers(tile);
}

// Undoes the current choice but leaves mMarked alone, so the units in range can still be tapped;
// clear is the one that empties that list. Does nothing when neither a unit nor a tile is chosen.
void AttackTargeting::cancel(bool releaseTargetTile) {
    Unit* owner = mAttack.mUnit;
    if (!owner) {
        return;
    }
    gannet::GNRetained<HexTile>& aimed = mAttack.mTargetTile;
    gannet::GNRetained<Unit> selected = mSelected;
    if (selected) {
        sendTaskTo(selected, kRemoveMarksTask, 1, 0);
        sendTaskTo(owner, kHidePredictionTask);
        sendTaskTo(selected, kHidePredictionTask);
    } else if (!aimed) {
        return;
    }
    if (mAttack.isAreaAttack()) {
        // A chosen unit left no aimed tile behind, so its tile is put back as the aim here. It
        // stays set afterwards unless releaseTargetTile is true.
        if (selected) {
            mAttack.setTargetTile(selected->getTile());
        }
        for (Unit* unit : mAttack.mAreaTargets) {
            if (!unit->isInvisible()) {
                sendTaskTo(unit, kRemoveMarksTask, 1, 0);
                sendTaskTo(unit, kHidePredictionTask);
                dispatchUnitMessage(kTargetDroppedEvent, unit);
            }
        }
        hideAreaMarkers(selected ? selected->getTile() : aimed.get());
    }
    if (releaseTargetTile) {
        aimed.reset();
    }
    mSelected.reset();
}

// Ends the whole choice: selection, marks, predictions and area markers. keepOwnerPreview spares
// just the prediction shown on the owner.
void AttackTargeting::clear(bool keepOwnerPreview) {
    Unit* owner = mAttack.mUnit;
    if (!owner) {
        return;
    }
    if (!keepOwnerPreview) {
        sendTaskTo(owner, kHidePredictionTask);
    }
    gannet::GNRetained<HexTile>& aimed = mAttack.mTargetTile;
    if (mAttack.isAreaAttack()) {
        if (aimed) {
            hideAreaMarkers(aimed);
            aimed.reset();
        } else if (mSelected) {
            hideAreaMarkers(mSelected->getTile());
        }
    }
    if (mSelected) {
        // Moved out before the tasks are sent, so a handler that comes back here finds no
        // selection, while the local reference keeps the unit alive.
        gannet::GNRetained<Unit> selected = std::move(mSelected);
        sendTaskTo(selected, kRemoveMarksTask);
        sendTaskTo(selected, kHidePredictionTask);
        dispatchUnitMessage(kTargetDroppedEvent, selected);
    }
    // The same order for the marks: the member is empty before the first task goes out. The
    // explicit clear is needed because a moved-from vector has no guaranteed content.
    std::vector<gannet::GNRetained<Unit>> marked = std::move(mMarked);
    mMarked.clear();
    for (const auto& unit : marked) {
        sendTaskTo(unit, kRemoveMarksTask);
        sendTaskTo(unit, kHidePredictionTask);
    }
    // Loops over a copy, so a handler that changes the attack's list cannot invalidate the
    // iteration.
    for (Unit* unit : std::vector<Unit*>(mAttack.mAreaTargets)) {
        sendTaskTo(unit, kRemoveMarksTask);
        sendTaskTo(unit, kHidePredictionTask);
    }
}

void AttackTargeting::onButtonOn(int32_t mode) {
    if (mode == kAttackMode) {
        showInRange(mAttack.hasMoveComponent() || !mAttack.unitHasAreaAttack() ? true : mAttack.isAreaAttack());
        if (mAttack.isAreaAttack()) {
            sendTaskTo(mAttack.mUnit, kFireRangeTask, 1, 0);
        }
    } else if (mode == 0 || mode == 1 || mode == 6 || mode == 7) {
        // Marks already set are kept; showInRange skips those units and adds the ones newly found.
        refresh();
    } else {
        clear(false);
    }
}

void AttackTargeting::onTap(TaskData* task) {
    // A tap already marked as handled is ignored, so one tap is not acted on again by another
    // attack sharing this context.
    if (mAttack.mUnit->getContext()->getObject("selection.handled")) {
        return;
    }
    // A tap without a unit leaves tapped null: selectUnit then returns at once, while selectArea
    // can still aim at the tile found from the two map coordinates.
    auto* tap = dynamic_cast<ObjectTaskData*>(task);
    auto* tapped = tap ? tap->getObject() : nullptr;
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map ? map->getTileAt(task->getParam1(), task->getParam2()) : nullptr;
    if (mAttack.isAreaAttack()) {
        selectArea(tapped, tile);
    } else {
        selectUnit(tapped);
    }
}

// Predictions on show are stale once the unit has fortified. For a chosen unit both sides are
// hidden and worked out again; for an aimed tile the owner's is just hidden.
void AttackTargeting::onFortifyDone() {
    Unit* owner = mAttack.mUnit;
    if (mAttack.isAreaAttack()) {
        if (mAttack.mTargetTile) {
            sendTaskTo(owner, kHidePredictionTask);
        }
    } else if (mSelected) {
        gannet::GNRetained<Unit> target = mSelected;
        sendTaskTo(owner, kHidePredictionTask);
        sendTaskTo(target, kHidePredictionTask);
        CombatTaskData preview(kShowPredictionTask, owner, target, false, false);
        target->sendTask(&preview);
        showCounterPreview(target);
    }
}

void AttackTargeting::onCombatOrMoveEnded(TaskData* task) {
    // Comes before the selection test below, so the marks go even when the owner is no longer the
    // selected unit.
    clear(false);
    Unit* owner = mAttack.mUnit;
    bool showMoves = true;
    if (task->getId() == kCombatOverTask) {
        if (auto* combat = dynamic_cast<CombatTaskData*>(task)) {
            auto* first = combat->getUnit();
            auto* second = combat->getTargetUnit();
            // The movement range is not shown again after a fight in which the owner's opponent
            // died, whichever of the two had attacked.
            if ((first == owner && second && second->isDead()) || (second == owner && first && first->isDead())) {
                showMoves = false;
            }
        }
    }
    if (getGameContext()->getObject("active.selection") != owner) {
        return;
    }
    if (showMoves) {
        sendTaskTo(owner, kMovementRangeTask, 1, 0);
    }
    const int32_t mode = owner->getContext()->getInt("unit.interactionmode");
    if (mode == -1) {
        showInRange(!mAttack.hasMoveComponent() && !mAttack.isAreaAttack());
    } else if (mode == kAttackMode) {
        showInRange(mAttack.hasMoveComponent() || !mAttack.unitHasAreaAttack() ? true : !mAttack.isAreaAttack());
    }
}

} // namespace kestrelmoor
