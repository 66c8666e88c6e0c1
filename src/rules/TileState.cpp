/*
 * Answers questions about one tile by turning the ids it stores into battle records, and its type
 * into a terrain record, each time it is asked. No record pointer is kept in the tile, so a unit
 * that has left the battle simply drops out of the answers. The unit searches go through firstUnit
 * and differ in their test, while the terrain rules go through terrainField. The viewer ids and
 * the viewer count are separate state: addViewer changes the ids alone, and getVisibilityState
 * reads the count alone.
 */
#include "src/rules/TileState.h"

#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/rules/BattleState.h"
#include "src/rules/UnitState.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool listsId(const std::vector<int32_t>& ids, int32_t unitId) {
    return std::find(ids.begin(), ids.end(), unitId) != ids.end();
}

// The first record of the ids that the battle holds and that passes the test, or null.
template <typename Test>
const UnitState* firstUnit(const BattleState& battle, const std::vector<int32_t>& ids, Test test) {
    for (const int32_t id : ids) {
        const UnitState* unit = battle.getUnit(id);
        // The test runs on a found record alone, so the lambdas below need no null check.
        if (unit && test(unit)) {
            return unit;
        }
    }
    return nullptr;
}

// A field of the tile type's record; zero when the type table is empty.
template <typename Value> Value terrainField(const TileTemplate* terrain, Value TileTemplate::*field) {
    // Value{} is 0 for the modifiers and false for the flags, so a tile without a terrain record
    // blocks nothing and permits nothing.
    return terrain ? terrain->*field : Value{};
}

} // namespace

std::vector<const UnitState*> TileState::unitsOf(const BattleState& battle, const std::vector<int32_t>& ids) {
    std::vector<const UnitState*> units;
    units.reserve(ids.size());
    for (const int32_t id : ids) {
        // Ids without a record leave no gap, so a position in the result need not match the
        // position in the ids.
        if (const UnitState* unit = battle.getUnit(id)) {
            units.push_back(unit);
        }
    }
    return units;
}

const UnitState* TileState::getUnit(const BattleState& battle) const {
    // A unit whose health is gone may still be listed; passing over it lets isOccupied report the
    // tile as free.
    return firstUnit(battle, unitIds, [](const UnitState* unit) { return unit->health > 0; });
}

const UnitState* TileState::getUnitOnLayer(const BattleState& battle, int32_t layer) const {
    // Both conditions must hold for the same unit, so a dead one on the layer does not hide a
    // living one listed after it.
    return firstUnit(battle, unitIds,
                     [layer](const UnitState* unit) { return unit->layer == layer && unit->health > 0; });
}

bool TileState::containsUnit(int32_t unitId) const {
    return listsId(unitIds, unitId);
}

const UnitState* TileState::getMine(const BattleState& battle) const {
    return mineId == kNoUnit ? nullptr : battle.getUnit(mineId);
}

const UnitState* TileState::getFootprintUnit(const BattleState& battle) const {
    return firstUnit(battle, footprintUnitIds, [](const UnitState* unit) { return unit->health > 0; });
}

bool TileState::hasFootprintUnit(int32_t unitId) const {
    return listsId(footprintUnitIds, unitId);
}

const UnitState* TileState::getFootprintUnitOnLayer(const BattleState& battle, int32_t layer) const {
    return firstUnit(battle, footprintUnitIds, [layer](const UnitState* unit) { return unit->layer == layer; });
}

void TileState::addFootprintUnit(int32_t unitId) {
    // Keeping each id at most once here is what lets removeFootprintUnit erase a single occurrence
    // and be done.
    if (std::find(footprintUnitIds.begin(), footprintUnitIds.end(), unitId) == footprintUnitIds.end()) {
        footprintUnitIds.push_back(unitId);
    }
}

void TileState::removeFootprintUnit(int32_t unitId) {
    const auto found = std::find(footprintUnitIds.begin(), footprintUnitIds.end(), unitId);
    if (found != footprintUnitIds.end()) {
        footprintUnitIds.erase(found);
    }
}

bool TileState::hasOtherFootprintUnit(const BattleState& battle, const UnitState* unit, bool sameLayerOnly,
                                      bool countInvisible) const {
    if (!unit) {
        // Here the ids are counted without a lookup, so one without a record counts too, unlike in
        // the search below.
        return !footprintUnitIds.empty();
    }
    return firstUnit(battle, footprintUnitIds, [&](const UnitState* other) {
               // Records are compared by address: the caller must pass the battle's own record,
               // since a copy would find its original as another unit.
               if (other == unit) {
                   return false;
               }
               // The rule works one way. A ground unit also meets units on the low air layer, but
               // a low air unit asking meets its own layer and not the ground.
               if (sameLayerOnly && !(other->layer == unit->layer ||
                                      (unit->layer == kGroundLayer && other->layer == kLowAirLayer))) {
                   return false;
               }
               return countInvisible || !other->isInvisible();
           }) != nullptr;
}

void TileState::addViewer(int32_t unitId, bool add) {
    const auto found = std::find(viewerIds.begin(), viewerIds.end(), unitId);
    // Adding a listed viewer or removing an absent one changes nothing, so repeated calls do no
    // harm to the list.
    if (add && found == viewerIds.end()) {
        viewerIds.push_back(unitId);
    } else if (!add && found != viewerIds.end()) {
        viewerIds.erase(found);
    }
}

const TileTemplate* TileState::getTerrain() const {
    return TileTemplate::getById(type);
}

int32_t TileState::getStepCost() const {
    const TileTemplate* terrain = getTerrain();
    return terrain ? terrain->baseCost : 0;
}

int32_t TileState::getMovementCost(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate || unitTemplate->movements.empty()) {
        return 0;
    }
    const std::vector<int>& costs = unitTemplate->movements.front().costTable;
    // The cast makes a negative type a huge index, so it fails the size test like any type past
    // the end: with 5 costs, type 7 and type -1 both give -1, the cost of a tile that cannot be
    // entered.
    return static_cast<size_t>(type) < costs.size() ? costs[static_cast<size_t>(type)] : -1;
}

int32_t TileState::getMovementCostOrBlocked(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    // The test is made here as well because getMovementCost answers 0 in this case, which could
    // not be told from a tile that costs nothing.
    if (!unitTemplate || unitTemplate->movements.empty()) {
        return -1;
    }
    return getMovementCost(templateId);
}

float TileState::getAttackModifier() const {
    return terrainField(getTerrain(), &TileTemplate::attackModifier);
}

float TileState::getDefenseModifier() const {
    return terrainField(getTerrain(), &TileTemplate::defenseModifier);
}

int32_t TileState::getSightBonus() const {
    return terrainField(getTerrain(), &TileTemplate::sightBonus);
}

bool TileState::blocksFire() const {
    return terrainField(getTerrain(), &TileTemplate::blocksFire);
}

bool TileState::blocksSight() const {
    return terrainField(getTerrain(), &TileTemplate::blocksSight);
}

bool TileState::isElevated() const {
    return terrainField(getTerrain(), &TileTemplate::isElevated);
}

bool TileState::canCamouflage() const {
    return terrainField(getTerrain(), &TileTemplate::canCamouflage);
}

bool TileState::canFortify() const {
    return terrainField(getTerrain(), &TileTemplate::canFortify);
}

bool TileState::isAirfield() const {
    return terrainField(getTerrain(), &TileTemplate::isAirfield);
}

bool TileState::hidesFromAircraft() const {
    return terrainField(getTerrain(), &TileTemplate::hidesFromAircraft);
}

bool TileState::hasAlternateImpact() const {
    return terrainField(getTerrain(), &TileTemplate::hasAlternateImpact);
}

bool TileState::acceptsPlacement() const {
    return terrainField(getTerrain(), &TileTemplate::acceptsPlacement);
}

bool TileState::blocksHumanUnits() const {
    return terrainField(getTerrain(), &TileTemplate::blocksHumanUnits);
}

void TileState::setExploredByIndex(int32_t playerIndex, bool explored) {
    // The bits are 32 wide, and shifting by a negative number or by 32 and more is undefined in
    // C++, so the range is tested before the shift.
    if (playerIndex < 0 || playerIndex >= 32) {
        return;
    }
    const uint32_t bit = uint32_t{1} << playerIndex;
    // Index 3 gives the bit 8; setting or clearing it leaves the other players' bits as they were.
    exploredBits = explored ? (exploredBits | bit) : (exploredBits & ~bit);
}

bool TileState::isExploredByIndex(int32_t playerIndex) const {
    return playerIndex >= 0 && playerIndex < 32 && (exploredBits & (uint32_t{1} << playerIndex)) != 0;
}

int32_t TileState::getVisibilityState(int32_t playerIndex) const {
    // A current view outranks exploration. The count belongs to the active player, so playerIndex
    // plays no part until the tile is in fog.
    if (viewerCount > 0) {
        return 2;
    }
    return isExploredByIndex(playerIndex) ? 1 : 0;
}

} // namespace kestrelmoor
