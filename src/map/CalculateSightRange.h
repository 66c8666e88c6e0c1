#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/UnitLineOfSight.h"
#include "src/object/Component.h"

#include <cstdint>

namespace gannet {
class GNArray;
} // namespace gannet

namespace kestrelmoor {

class HexMap;
class Unit;

// Keeps the tiles a unit sees (its own first) in the unit's context under "unit.sightrange" and on the
// tiles' viewer lists. Whenever the unit moves, is loaded or unloaded, captures, lands, is created, dies
// or a turn begins, the old sight comes off the tiles and the new one goes on; only units of the active
// player change the tiles' viewer counts and explored marks, which the fog of war follows. Main thread
// only.
class CalculateSightRange : public Component {
public:
    ~CalculateSightRange() override;

    // Subscribes to the tasks that change sight; true only for a unit owner.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    // Takes "unit.sightrange" out of the unit's context.
    void cleanup() override;

    // Loaded units, units off the map and dead ones see nothing.
    bool canSee() const;
    // reapply: the tiles' counts were just reset, so the old sight is not taken off them. clearOnly: the
    // unit stops seeing.
    void updateSight(bool reapply, bool clearOnly);

    gannet::GNArray* getTilesInSight() const { return mTilesInSight.get(); }

private:
    // Not retained: the unit owns its components.
    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNArray> mTilesInSight;
    gannet::GNRetained<HexMap> mMap;
    bool mCounted = false;
    // A unit that has not moved traces the same lines again, mostly as each turn begins.
    SightLineMemo mSightMemo;
};

} // namespace kestrelmoor
