#pragma once

// One map tile's state as plain data, the record the map keeps for each tile and the tile's node answers
// from: the terrain type with the rules it gives, the ids of the units standing on the tile, of the
// multi-tile units covering it and of its mine, how many of the active player's units see it (and which)
// and which players have explored it. Units are known by id; an id without a record in the battle is
// skipped. Main thread only.

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class BattleState;
class TileTemplate;
struct UnitState;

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

    // The records of the ids that the battle holds, in list order.
    static std::vector<const UnitState*> unitsOf(const BattleState& battle, const std::vector<int32_t>& ids);
    std::vector<const UnitState*> getUnits(const BattleState& battle) const { return unitsOf(battle, unitIds); }
    // The first unit with health left, or null.
    const UnitState* getUnit(const BattleState& battle) const;
    const UnitState* getUnitOnLayer(const BattleState& battle, int32_t layer) const;
    bool isOccupied(const BattleState& battle) const { return getUnit(battle) != nullptr; }
    bool containsUnit(int32_t unitId) const;
    const UnitState* getMine(const BattleState& battle) const;

    std::vector<const UnitState*> getFootprintUnits(const BattleState& battle) const {
        return unitsOf(battle, footprintUnitIds);
    }
    // The first with health left, or null.
    const UnitState* getFootprintUnit(const BattleState& battle) const;
    bool hasFootprintUnit(int32_t unitId) const;
    // The first on the layer, whatever its health.
    const UnitState* getFootprintUnitOnLayer(const BattleState& battle, int32_t layer) const;
    // Appended when absent.
    void addFootprintUnit(int32_t unitId);
    // The first occurrence goes.
    void removeFootprintUnit(int32_t unitId);
    // Without a unit: whether any covers the tile. Else whether another one does, on the unit's layer (or
    // an aircraft's layer over a ground unit) with sameLayerOnly, and visible unless countInvisible.
    bool hasOtherFootprintUnit(const BattleState& battle, const UnitState* unit, bool sameLayerOnly,
                               bool countInvisible) const;

    // With add, appended when absent; else removed when present.
    void addViewer(int32_t unitId, bool add);
    std::vector<const UnitState*> getViewers(const BattleState& battle) const { return unitsOf(battle, viewerIds); }

    // Terrain rules of the type; neutral values when the type table is empty.
    const TileTemplate* getTerrain() const;
    // The type's base cost.
    int32_t getStepCost() const;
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

    // By the player's index in the battle's player list; an index outside 0 to 31 is ignored.
    void setExploredByIndex(int32_t playerIndex, bool explored);
    bool isExploredByIndex(int32_t playerIndex) const;
    // 2 seen, 1 explored by the player, 0 unknown.
    int32_t getVisibilityState(int32_t playerIndex) const;
};

} // namespace kestrelmoor
