#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Unit;

// Computes where one of the unit's attacks can fire (task 26): the tiles of the attack's ring, those in
// line of sight for direct fire, flagged with marker 9 and kept as "fire.range" in the unit's context.
// Main thread only.
class CalculateFireRange : public Component {
public:
    ~CalculateFireRange() override;
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // Drops the marker-9 flags of the last computation (any unit's); the flagged tiles are remembered so
    // that a big map is not walked for a few tiles.
    static void clearFireRangeFlags();

private:
    void computeFireRange(int32_t attackIndex);

    Unit* mUnit = nullptr;
    gannet::GNRetained<HexMap> mHexMap;
};

} // namespace kestrelmoor
