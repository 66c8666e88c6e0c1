#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

#include <cstdint>

namespace kestrelmoor {

class Player;
struct UnitPlacement;
class Unit;

// Where units are made; holds only what its callers need so far: a unit of a template with its sight,
// death-sound and drawable components (and its transport, carrier and mine parts when the template has
// them), registered under its id, given to its owner and placed with unit message 24. Main thread only.
class UnitFactory : public gannet::GNObject, public GameSingleton<UnitFactory> {
public:
    // Unit message 24: a unit was placed (column, row).

    // The unit, or null for an unknown template. The owner is the player of that index in "player.list"
    // (none for -1 or an index without a player); column and row -1 make a unit off the map. The level's
    // placement record may be null.
    Unit* spawnUnit(int32_t unitId, int32_t templateId, int32_t ownerIndex, int32_t column, int32_t row,
                    int32_t squadId, const UnitPlacement* placement);

    // Takes the unit out of play: its id keeps no unit, task 2 and message 27 follow.
    void destroyUnit(Unit* unit);
    // The layer a unit of the template is drawn in on the map.
    static int32_t getLayerOfTemplate(int32_t templateId);

private:
    friend class GameSingleton<UnitFactory>;
    UnitFactory() = default;
};

} // namespace kestrelmoor
