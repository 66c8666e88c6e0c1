/*
 * Answers for a single map tile: which units stand on it or cover it, what a step onto it costs,
 * what its terrain does and which players have explored it. Units are stored as ids and looked up
 * at each question, so an id whose unit is gone is passed over. Terrain answers are read from the
 * record of the tile's current type, so changing the type changes them all at once. Exploration is
 * a bit set numbered by each player's place in the shared player list.
 */
#include "src/map/TileState.h"

#include "gannet/base/GNArray.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool listsId(const std::vector<int32_t>& ids, const Unit* unit) {
    return unit && std::find(ids.begin(), ids.end(), unit->getId()) != ids.end();
}

// The first unit of the ids that exists and passes the test, or null.
template <typename Test> Unit* firstUnit(const std::vector<int32_t>& ids, Test test) {
    for (const int32_t id : ids) {
        Unit* unit = Unit::getUnitById(id);
        if (unit && test(unit)) {
            return unit;
        }
    }
    return nullptr;
}

// A field of the tile type's record; zero when the type table is empty.
template <typename Value> Value terrainField(const TileTemplate* terrain, Value TileTemplate::*field) {
    return terrain ? terrain->*field : Value{};
}

} // namespace

std::vector<Unit*> TileState::unitsOf(const std::vector<int32_t>& ids) {
    std::vector<Unit*> units;
    units.reserve(ids.size());
    for (const int32_t id : ids) {
        if (Unit* unit = Unit::getUnitById(id)) {
            units.push_back(unit);
        }
    }
    return units;
}

// Units with no health left are passed over even while their id is still listed; the earliest
// listed living unit wins.
Unit* TileState::getUnit() const {
    return firstUnit(unitIds, [](const Unit* unit) { return unit->getHealth() > 0; });
}

Unit* TileState::getUnitOnLayer(int32_t layer) const {
    return firstUnit(unitIds, [layer](const Unit* unit) { return unit->getLayer() == layer && unit->getHealth() > 0; });
}

bool TileState::containsUnit(const Unit* unit) const {
    return listsId(unitIds, unit);
}

Unit* TileState::getMine() const {
    return mineId == kNoUnit ? nullptr : Unit::getUnitById(mineId);
}

Unit* TileState::getFootprintUnit() const {
    return firstUnit(footprintUnitIds, [](const Unit* unit) { return unit->getHealth() > 0; });
}

bool TileState::hasFootprintUnit(const Unit* unit) const {
    return listsId(footprintUnitIds, unit);
}

// Health is not tested here, so a unit at zero health is still returned as long as it is
// registered.
Unit* TileState::getFootprintUnitOnLayer(int32_t layer) const {
    return firstUnit(footprintUnitIds, [layer](const Unit* unit) { return unit->getLayer() == layer; });
}

// Keeps each id at most once, which is why removeFootprintUnit can stop after erasing one entry.
void TileState::addFootprintUnit(int32_t unitId) {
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

bool TileState::hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const {
    if (!unit) {
        // With no unit to leave out, the list alone decides: both flags are ignored, and an id
        // without a registered unit counts too.
        return !footprintUnitIds.empty();
    }
    return firstUnit(footprintUnitIds, [&](const Unit* other) {
               if (other == unit) {
                   return false;
               }
               // The layer rule is one-sided: a ground unit also meets units on the low air layer,
               // but a low-air unit asking the same question does not meet ground units.
               if (sameLayerOnly && !(other->getLayer() == unit->getLayer() ||
                                      (unit->getLayer() == kGroundLayer && other->getLayer() == kLowAirLayer))) {
                   return false;
               }
               return countInvisible || !other->isInvisible();
           }) != nullptr;
}

// Adding twice keeps one entry, so a single removal undoes any number of adds.
void TileState::addViewer(int32_t unitId, bool add) {
    const auto found = std::find(viewerIds.begin(), viewerIds.end(), unitId);
    if (add && found == viewerIds.end()) {
        viewerIds.push_back(unitId);
    } else if (!add && found != viewerIds.end()) {
        viewerIds.erase(found);
    }
}

const TileTemplate* TileState::getTerrain() const {
    return TileTemplate::getById(type);
}

// A unit brings its own cost for the tile type; without one the terrain's base cost is used, or 0
// if the type has no record.
int32_t TileState::getStepCost(const Unit* unit) const {
    if (unit) {
        return unit->getMovementCost(type);
    }
    const TileTemplate* terrain = getTerrain();
    return terrain ? terrain->baseCost : 0;
}

// Reads the template's first movement only. A missing template or movement gives 0, while a type
// outside the table gives -1: with 12 entries, type 12 does. A negative type turns into a huge
// index in the cast and ends there too.
int32_t TileState::getMovementCost(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate || unitTemplate->movements.empty()) {
        return 0;
    }
    const std::vector<int>& costs = unitTemplate->movements.front().costTable;
    return static_cast<size_t>(type) < costs.size() ? costs[static_cast<size_t>(type)] : -1;
}

// Differs from getMovementCost only for a template that is missing or has no movement: -1 instead
// of 0, so it reads as blocked rather than free.
int32_t TileState::getMovementCostOrBlocked(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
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

// The index doubles as the player's bit number in exploredBits, so the order of the list must not
// change while those bits are in use. A null player, a missing list and an unlisted player all
// give -1.
int32_t TileState::getPlayerListIndex(const Player* player) {
    if (!player) {
        return -1;
    }
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players) {
        return -1;
    }
    for (uint32_t i = 0; i < players->count(); ++i) {
        if (players->objectAtIndex(i) == player) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void TileState::setExploredBy(const Player* player, bool explored) {
    setExploredByIndex(getPlayerListIndex(player), explored);
}

void TileState::setExploredByIndex(int32_t playerIndex, bool explored) {
    // Catches the -1 of an unknown player, and keeps the shift below within the 32 bits, beyond
    // which it would be undefined.
    if (playerIndex < 0 || playerIndex >= 32) {
        return;
    }
    // Index 3 gives bit value 8: setting it turns 2 into 10, and clearing it turns 10 back into 2,
    // leaving the other players' bits alone.
    const uint32_t bit = uint32_t{1} << playerIndex;
    exploredBits = explored ? (exploredBits | bit) : (exploredBits & ~bit);
}

bool TileState::isExploredBy(const Player* player) const {
    const int32_t index = getPlayerListIndex(player);
    return index >= 0 && index < 32 && (exploredBits & (uint32_t{1} << index)) != 0;
}

// 2 is in view now, 1 explored earlier, 0 never seen. The viewer count is not split by player, so
// while it is above zero the answer is 2 whoever is passed, even null.
int32_t TileState::getVisibilityState(const Player* player) const {
    if (viewerCount > 0) {
        return 2;
    }
    return isExploredBy(player) ? 1 : 0;
}

} // namespace kestrelmoor
