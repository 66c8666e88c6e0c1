/*
 * Answers fire range questions for a unit from where it stands, without changing it. Each query
 * picks an attack through attackFor, checks the handler's ammunition through armed, builds the
 * list of reachable tiles and looks over the units on them for one of another player. canFireAt
 * and hasEnemyInRange share the tile walk in anyTileOf, while canAttackFromHere builds its own
 * ring with getFireRing. An unplaced unit, with column or row -1, reaches nothing in all three.
 */
#include "src/units/UnitFireRange.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/UnitLineOfSight.h"
#include "src/units/Unit.h"

#include <vector>

namespace kestrelmoor {

namespace {

// The tiles the attack reaches from the unit (as the map's ring list); empty when it reaches none.
std::vector<int> tilesInFireRange(const Unit& unit, const AbstractAttack* attack) {
    if (attack->getMaxRange() <= 0 || unit.getColumn() == -1 || unit.getRow() == -1) {
        return {};
    }
    std::vector<int> tiles =
        getTileRing(unit.getColumn(), unit.getRow(), attack->getMaxRange(), attack->getMinRange());
    // A direct fire attack keeps just those ring tiles that the line of sight lets through, in the
    // same list layout, so callers need not know which kind of attack made the list.
    if (attack->isDirectFire()) {
        tiles = getTilesInLineOfSight(&unit, attack->getMaxRange(), static_cast<float>(unit.getColumn()),
                                      static_cast<float>(unit.getRow()), tiles, false, attack->getMinRange());
    }
    return tiles;
}

// Calls visit for the listed tiles in order and stops at the first one it accepts. Coordinates
// start at index 1 as column and row pairs: in a list of five values the pairs are (1, 2) and (3,
// 4). The bound i + 1 < size keeps an empty list or a half pair from being read.
template <typename Visit> bool anyTileOf(const Unit& unit, const AbstractAttack* attack, Visit&& visit) {
    const std::vector<int> tiles = tilesInFireRange(unit, attack);
    HexTile* own = unit.getTile();
    // A unit without a tile falls back to the current map; with no map at all the loop does not
    // run and the answer is false.
    HexMap* map = own ? own->getMap() : HexMap::currentMap;
    for (size_t i = 1; map && i + 1 < tiles.size(); i += 2) {
        HexTile* tile = map->getTileAt(tiles[i], tiles[i + 1]);
        if (tile && visit(tile)) {
            return true;
        }
    }
    return false;
}

// The handler, when it holds at least the rounds.
const AttackHandlerComponent* armed(const Unit& unit, int32_t rounds) {
    const AttackHandlerComponent* handler = unit.getAttackHandler();
    return handler && handler->getAmmo() >= rounds ? handler : nullptr;
}

} // namespace

AbstractAttack* UnitFireRange::attackFor(const Unit& unit, const Unit* target) {
    AttackHandlerComponent* handler = unit.getAttackHandler();
    if (!handler || !handler->isEnabled()) {
        return nullptr;
    }
    AbstractAttack* current = handler->getCurrentAttack();
    // A damage factor of 0 means the current attack does nothing to the target's category, so the
    // handler is asked for another.
    if (current && (!target || current->getDamageFactor(target->getUnitCategory()) > 0.0f)) {
        return current;
    }
    return handler->getAttackForTarget(target, -1);
}

bool UnitFireRange::canFireAt(const Unit& unit, const Unit* target) {
    if (!target || target->getPlayer() == unit.getPlayer()) {
        return false;
    }
    AbstractAttack* attack = attackFor(unit, target);
    if (!attack || !armed(unit, 1)) {
        return false;
    }
    // A target on the unit's own tile is refused before the tile list is built.
    if (unit.getColumn() == target->getColumn() && unit.getRow() == target->getRow()) {
        return false;
    }
    return anyTileOf(unit, attack, [&](HexTile* tile) {
        // Footprint units take the place of the tile's plain list when there are any, so a target
        // that covers several tiles can be found on any of them within range.
        const std::vector<Unit*> units =
            tile->getFootprintUnits().empty() ? tile->getUnits() : tile->getFootprintUnits();
        for (const Unit* other : units) {
            if (other && other->getLayer() == target->getLayer() && other->getId() == target->getId() &&
                other->getPlayer() != unit.getPlayer()) {
                return true;
            }
        }
        return false;
    });
}

bool UnitFireRange::hasEnemyInRange(const Unit& unit) {
    // Two rounds are needed here, where canFireAt is content with one: with exactly 1 round left
    // this returns false.
    AbstractAttack* attack = armed(unit, 2) ? attackFor(unit, nullptr) : nullptr;
    if (!attack) {
        return false;
    }
    return anyTileOf(unit, attack, [&](HexTile* tile) {
        const Unit* other = tile->getUnit();
        return other && other != &unit && other->getPlayer() != unit.getPlayer();
    });
}

bool UnitFireRange::canAttackFromHere(const Unit& unit) {
    if (!armed(unit, 2)) {
        return false;
    }
    const AbstractAttack* attack = attackFor(unit, nullptr);
    HexMap* map = unit.getMap();
    const int32_t column = unit.getColumn();
    const int32_t row = unit.getRow();
    if (!attack || attack->getMaxRange() < 1 || !map || column == -1 || row == -1) {
        return false;
    }
    const int32_t outer = attack->getMaxRange();
    const int32_t inner = attack->getMinRange();
    std::vector<int32_t> tiles = getFireRing(column, row, outer, inner);
    if (attack->isDirectFire()) {
        tiles = getTilesInLineOfSight(&unit, outer, static_cast<float>(column), static_cast<float>(row), tiles,
                                      inner < 1, inner);
    }
    for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
        HexTile* tile = map->getTileAt(tiles[i], tiles[i + 1]);
        if (!tile) {
            continue;
        }
        // Looks through the tile's whole unit list, where hasEnemyInRange asks for the tile's
        // single unit.
        for (Unit* other : tile->getUnits()) {
            if (other != &unit && other->getPlayer() != unit.getPlayer()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace kestrelmoor
