#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameSingleton.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class Unit;
class UnitSpawnPool;
struct UnitPlacement;

// Where units are made and unmade: a unit of a template with the components its records call for, in a
// fixed order and under fixed names, registered under its id, placed on the map or loaded into a
// transporter, and the placement broadcast at once. Main thread only.
class UnitFactory : public gannet::GNObject, public GameSingleton<UnitFactory> {
public:
    ~UnitFactory() override;

    // Autoreleased, or null for an unknown template or a unit that cannot be made. The owner is the player
    // of that index in "player.list" (none for -1 or an index without a player). start: the unit is cargo
    // made with its transporter (task 1's first int). The level's placement may be null.
    Unit* createUnit(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column, int32_t row,
                     int32_t squadId, int32_t ownerIndex, bool start, const UnitPlacement* placement);
    // createUnit, then unit message 24.
    Unit* spawnUnit(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column, int32_t row,
                    int32_t squadId, const UnitPlacement* placement);
    // Transporter id -1 places the unit (message 24); otherwise it is loaded into that transporter (message
    // 26). Null, and nothing made, when the id names no live unit with a transport component.
    Unit* spawnUnitOrLoad(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column,
                          int32_t row, int32_t squadId, int32_t transporterId, int32_t ownerIndex);
    // cargo: (unit id, template id) pairs loaded as far as the capacity reaches; message 25.
    Unit* spawnUnitWithCargo(const std::vector<int32_t>& cargo, int32_t unitId, int32_t templateId,
                             int32_t playerIndex, int32_t column, int32_t row, int32_t squadId);
    // The same on the nearest tile that takes the unit; null when no tile of the map does.
    Unit* spawnUnitWithCargoFreeTileSearch(const std::vector<int32_t>& cargo, int32_t unitId,
                                           int32_t templateId, int32_t playerIndex, int32_t column,
                                           int32_t row, int32_t squadId);
    Unit* spawnUnitFreeTileSearch(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column,
                                  int32_t row, int32_t squadId);
    // count units of the template on the nearest tiles that take them (or into the transporter on the
    // tile); the list stops short when the map has no more room.
    std::vector<Unit*> spawnUnitsFreeTileSearch(int32_t count, int32_t templateId, int32_t playerIndex,
                                                int32_t column, int32_t row, int32_t squadId);
    // The first of the facings 0, 5, 1 whose line of tiles takes a multi-tile unit of the template; -1 for
    // none. 0 for a template of fewer than two tiles.
    int32_t findFootprintRotation(int32_t templateId, HexTile* tile) const;
    // Message 27 / 29; the id keeps its registry key with a null unit.
    void destroyUnit(Unit* unit);
    void removeUnit(Unit* unit);

    // A unit with only the components every unit has; null when its init fails.
    Unit* buildBaseUnit(int32_t templateId, const UnitPlacement* placement);
    // Base units into the spawn pool; nothing in the game calls it.
    void prefillPool(int32_t templateId, int32_t count);
    UnitSpawnPool* getSpawnPool() const { return mSpawnPool.get(); }

private:
    friend class GameSingleton<UnitFactory>;
    UnitFactory();

    // The battle interface's parts of a unit (HUD, flag, death and gold animations, draw order, map
    // selection, sprite tile), built with the unit's view.
    void attachVisualParts(Unit* unit);
    // The tile from the start tile outwards that takes a unit of the template; null for none.
    HexTile* freeTileSearch(int32_t templateId, HexTile* start) const;

    gannet::GNRetained<UnitSpawnPool> mSpawnPool;
};

} // namespace kestrelmoor
