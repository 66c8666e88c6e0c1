#pragma once

#include <cstdint>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Unit;

// The tile markers the unit overlay puts under its unit: the selection and selector, the footprint of a
// unit wider than a tile, the footprint at a planned path's end and the target marks of the interactions.
// The map is not retained (the overlay holds it). Main thread only.
class UnitTileMarks {
public:
    enum Marker : int32_t {
        kSelectedTileMarker = 2,
        kSelectorMarker = 5,
        kFootprintMarker = 6,
        kPathEndMarker = 8,
        kAttackTargetMarker = 10,
        kChosenAttackMarker = 11,
        kSupplyTargetMarker = 12,
        kChosenSupplyMarker = 13,
        kCaptureTargetMarker = 14,
        kChosenCaptureMarker = 15,
        kBoardTargetMarker = 19,
        kChosenBoardMarker = 20,
    };

    void attach(Unit* unit, HexMap* map);

    // On the unit's tile, or along its footprint when footprintLine is set and the unit is wider.
    void mark(int32_t markerId, bool footprintLine);
    void unmark(int32_t markerId, bool footprintLine);
    // The chosen-attack mark of an area attack; attackerOnSurface is the task's second parameter.
    void markAreaTarget(int32_t attackerOnSurface);
    // The selector, and with full the selected tile and the footprint too.
    void markUnitTiles(bool full);
    void clearUnitTileMarks();
    void markPathEnd(int32_t column, int32_t row);
    void clearPathEndMarks();

private:
    Unit* mUnit = nullptr;
    HexMap* mMap = nullptr;
    HexTile* mPathEndTile = nullptr;
    int32_t mPathEndDirection = -1;
};

} // namespace kestrelmoor
