#pragma once

namespace kestrelmoor {

class Unit;
struct UnitSaveData;

// Moves a unit's values into its save record and restores a unit from one; the components add and read
// their own fields (tasks 4 and 5). Main thread only.
class UnitSaveBinding {
public:
    static UnitSaveData write(const Unit& unit);
    // Also moves the unit to the record's owner and to its tile, or off the map when it is aboard.
    static void apply(Unit& unit, const UnitSaveData& record);

private:
    static void applyOwner(Unit& unit, const UnitSaveData& record);
    static void applyPlace(Unit& unit, const UnitSaveData& record);
    static void applyHolds(Unit& unit, const UnitSaveData& record);
};

} // namespace kestrelmoor
