/*
 * Keeps a grid of what the computer last saw and answers from it which unit stands on a tile and
 * which units can fire at it. A sighting goes through rememberUnit, which wipes the unit's older
 * traces, writes its tile and then marks the tiles its attack reaches; refresh later drops entries
 * that no longer hold. Cells retain their units, while the squad table beside the grid holds plain
 * pointers and is touched by neither setupGrid nor forgetUnit.
 */
#include "src/players/AiData.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/UnitLineOfSight.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

AiData* AiData::create() {
    return gannet::gnCreateAutoreleased<AiData>([](AiData*) { return true; });
}

// A null map leaves the present grid and its memories as they are.
void AiData::setupGrid(const HexMap* map) {
    if (map) {
        setupGrid(map->getWidth(), map->getHeight());
    }
}

// Also wipes an existing grid, memories included. A negative size counts as 0 and leaves no cells,
// so cellAt then gives null for all coordinates.
void AiData::setupGrid(int32_t width, int32_t height) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mCells.clear();
    mCells.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
}

AiData::Cell* AiData::cellAt(int32_t column, int32_t row) {
    return const_cast<Cell*>(static_cast<const AiData*>(this)->cellAt(column, row));
}

const AiData::Cell* AiData::cellAt(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= mWidth || row >= mHeight || mCells.empty()) {
        return nullptr;
    }
    // With a height of 4, column 2 and row 1 give 2 * 4 + 1 = 9. The range check above must stay
    // per axis: row 5 of column 0 would otherwise land in column 1.
    return &mCells[static_cast<size_t>(column) * static_cast<size_t>(mHeight) + static_cast<size_t>(row)];
}

void AiData::rememberUnit(Unit* unit) {
    if (!unit || !unit->getPlayer()) {
        return;
    }
    // Forgetting may drop the last other reference to the unit.
    const gannet::GNRetained<Unit> keep(unit);
    forgetUnit(unit);
    const int32_t column = unit->getColumn();
    const int32_t row = unit->getRow();
    Cell* cell = cellAt(column, row);
    // A tile remembers one unit. The one it held must have moved on unseen, so its threats go too,
    // not just this entry.
    if (cell && cell->known && cell->known.get() != unit) {
        forgetUnit(cell->known.get());
    }
    if (cell) {
        cell->known = unit;
    }
    const AbstractAttack* attack = unit->getAttackFor(nullptr);
    // Without an attack, or with a range below 1, the unit stays remembered on its tile but
    // threatens nothing.
    if (!attack) {
        return;
    }
    const int32_t outer = attack->getMaxRange();
    const int32_t inner = attack->getMinRange();
    if (outer < 1) {
        return;
    }
    std::vector<int> tiles = getFireRing(column, row, outer, inner);
    if (attack->isDirectFire()) {
        tiles = getTilesInLineOfSight(unit, outer, static_cast<float>(column), static_cast<float>(row), tiles,
                                      inner < 1, inner);
    }
    // Element 0 is no coordinate; column and row pairs follow it. Five elements give the tiles (1,
    // 2) and (3, 4) by index, and an odd one left at the end is ignored.
    for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
        addThreat(unit, tiles[i], tiles[i + 1]);
    }
}

void AiData::forgetUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    // The cells may hold the last references, and the comparisons below need the pointer to stay
    // valid until the loop ends.
    const gannet::GNRetained<Unit> keep(unit);
    for (Cell& cell : mCells) {
        cell.threats.erase(std::remove_if(cell.threats.begin(), cell.threats.end(),
                                          [unit](const gannet::GNRetained<Unit>& held) { return held.get() == unit; }),
                           cell.threats.end());
        if (cell.known.get() == unit) {
            cell.known.reset();
        }
    }
}

void AiData::refresh() {
    const HexMap* map = HexMap::currentMap;
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            // The pointer is borrowed from the cell; forgetUnit retains it before clearing that
            // cell. It empties cells but never resizes the grid, so the loop can go on.
            Unit* known = getKnownUnit(column, row);
            const HexTile* tile = map ? map->getTileAt(column, row) : nullptr;
            if (!known || !tile) {
                continue;
            }
            if (!tile->isUnseen(known) || known->getHealth() <= 0) {
                forgetUnit(known);
            }
        }
    }
}

void AiData::addThreat(Unit* unit, int32_t column, int32_t row) {
    Cell* cell = cellAt(column, row);
    if (!unit || !cell) {
        return;
    }
    // The fire tiles may name a tile twice; a second entry would count the unit's damage twice in
    // scoreTile.
    const bool listed = std::any_of(cell->threats.begin(), cell->threats.end(),
                                    [unit](const gannet::GNRetained<Unit>& held) { return held.get() == unit; });
    if (!listed) {
        cell->threats.emplace_back(unit);
    }
}

// The list is a copy and may be walked while the grid changes, but its units are not retained by
// it.
std::vector<Unit*> AiData::getThreats(int32_t column, int32_t row) const {
    std::vector<Unit*> threats;
    if (const Cell* cell = cellAt(column, row)) {
        for (const gannet::GNRetained<Unit>& held : cell->threats) {
            threats.push_back(held.get());
        }
    }
    return threats;
}

Unit* AiData::getKnownUnit(int32_t column, int32_t row) const {
    const Cell* cell = cellAt(column, row);
    return cell ? cell->known.get() : nullptr;
}

Unit* AiData::getSquadLeader(int32_t squadId) const {
    // Looked up with find, since operator[] would add a null leader for an unknown id.
    const auto found = mSquads.find(squadId);
    return found == mSquads.end() ? nullptr : found->second;
}

} // namespace kestrelmoor
