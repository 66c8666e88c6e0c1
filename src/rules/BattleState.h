#pragma once

// The records a battle's rules work on: the map's state, a UnitState per unit id and a SideState per side.
// A record may be shared with the unit that answers from it, so that a rule's change is the unit's at
// once. Main thread only.

#include "src/rules/MapState.h"
#include "src/rules/SideState.h"
#include "src/rules/UnitState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kestrelmoor {

class BattleState {
public:
    // A new record under the id, replacing one held before.
    UnitState& addUnit(int32_t id);
    // The record under its own id, replacing one held before; a null record is ignored.
    void addUnit(std::shared_ptr<UnitState> record);
    // The record under the id, replacing one held before; a null record removes the id's.
    void addUnit(int32_t id, std::shared_ptr<UnitState> record);
    void removeUnit(int32_t id);
    void removeAllUnits() { mUnits.clear(); }
    // Null for an id without record.
    UnitState* getUnit(int32_t id);
    const UnitState* getUnit(int32_t id) const;
    size_t getUnitCount() const { return mUnits.size(); }
    // Every record by ascending id.
    const std::map<int32_t, std::shared_ptr<UnitState>>& getUnits() const { return mUnits; }

    // Null without a map.
    MapState* getMap() { return mMap.get(); }
    const MapState* getMap() const { return mMap.get(); }
    const std::shared_ptr<MapState>& getSharedMap() const { return mMap; }
    void setMap(std::shared_ptr<MapState> map) { mMap = std::move(map); }

    // A new side with the next index.
    SideState& addSide();
    // The side's record, shared with the player that keeps it in step; its index stays the player's.
    void addSide(std::shared_ptr<SideState> record);
    // Null outside 0 .. getSideCount() - 1.
    SideState* getSide(int32_t index);
    int32_t getSideCount() const { return static_cast<int32_t>(mSides.size()); }

private:
    std::shared_ptr<MapState> mMap;
    std::map<int32_t, std::shared_ptr<UnitState>> mUnits;
    std::vector<std::shared_ptr<SideState>> mSides;
};

} // namespace kestrelmoor
