#pragma once

// One map tile's state as plain data, the record the map keeps for each tile and the tile's node answers
// from: the terrain type with the rules it gives, the ids of the units standing on the tile, of the
// multi-tile units covering it and of its mine, how many of the active player's units see it (and which)
// and which players have explored it. Units are known by id; an id without a unit in the registry is
// skipped. Main thread only.

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Player;
class TileTemplate;
class Unit;

struct TileState {
    static constexpr int32_t kNoUnit = -1;

    // An index into the tile type table.
    int32_t type = 0;
    // The units whose origin tile this is, in arrival order; mines are kept apart.
    std::vector<int32_t> unitIds;
    // Multi-tile units covering the tile from another origin tile.
    std::vector<int32_t> footprintUnitIds;
    int32_t mineId = kNoUnit;
    // Units of the active player that see the tile; 0 or below is fog.
    int32_t viewerCount = 0;
    // Units that see the tile, whoever owns them.
    std::vector<int32_t> viewerIds;
    // Bit i: the player at index i of "player.list" has explored the tile.
    uint32_t exploredBits = 0;

    // No unit, footprint or mine: nothing on the tile but its terrain.
    bool isBare() const { return unitIds.empty() && footprintUnitIds.empty() && mineId == kNoUnit; }

    // The units of the ids that still exist, in list order.
    static std::vector<Unit*> unitsOf(const std::vector<int32_t>& ids);
    std::vector<Unit*> getUnits() const { return unitsOf(unitIds); }
    // The first unit with health left, or null.
    Unit* getUnit() const;
    Unit* getUnitOnLayer(int32_t layer) const;
    bool isOccupied() const { return getUnit() != nullptr; }
    bool containsUnit(const Unit* unit) const;
    Unit* getMine() const;

    std::vector<Unit*> getFootprintUnits() const { return unitsOf(footprintUnitIds); }
    // The first with health left, or null.
    Unit* getFootprintUnit() const;
    bool hasFootprintUnit(const Unit* unit) const;
    // The first on the layer, whatever its health.
    Unit* getFootprintUnitOnLayer(int32_t layer) const;
    // Appended when absent.
    void addFootprintUnit(int32_t unitId);
    // The first occurrence goes.
    void removeFootprintUnit(int32_t unitId);
    // Without a unit: whether any covers the tile. Else whether another one does, on the unit's layer (or
    // an aircraft's layer over a ground unit) with sameLayerOnly, and visible unless countInvisible.
    bool hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const;

    // With add, appended when absent; else removed when present.
    void addViewer(int32_t unitId, bool add);
    std::vector<Unit*> getViewers() const { return unitsOf(viewerIds); }

    // Terrain rules of the type; neutral values when the type table is empty.
    const TileTemplate* getTerrain() const;
    // With a unit its cost here (-1: impassable), without one the type's base cost.
    int32_t getStepCost(const Unit* unit) const;
    // 0 for a template that cannot move.
    int32_t getMovementCost(int32_t templateId) const;
    // -1 for a template that cannot move.
    int32_t getMovementCostOrBlocked(int32_t templateId) const;
    float getAttackModifier() const;
    float getDefenseModifier() const;
    int32_t getSightBonus() const;
    bool blocksFire() const;
    bool blocksSight() const;
    bool isElevated() const;
    bool canCamouflage() const;
    bool canFortify() const;
    bool isAirfield() const;
    bool hidesFromAircraft() const;
    bool hasAlternateImpact() const;
    bool acceptsPlacement() const;
    bool blocksHumanUnits() const;

    // A player outside the battle's player list is ignored.
    void setExploredBy(const Player* player, bool explored);
    // By the player's index in the list (getPlayerListIndex), for a caller marking many tiles; an index
    // outside 0 to 31 is ignored.
    void setExploredByIndex(int32_t playerIndex, bool explored);
    // The index of the player in the battle's "player.list", or -1.
    static int32_t getPlayerListIndex(const Player* player);
    bool isExploredBy(const Player* player) const;
    // 2 seen, 1 explored by the player, 0 unknown.
    int32_t getVisibilityState(const Player* player) const;
};

} // namespace kestrelmoor
