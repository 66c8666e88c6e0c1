#pragma once

// The running values of one unit that the rules read and change, and the save carries. The unit's node
// answers from its record; the values the unit type fixes stay in the unit template. Main thread only.

#include <cstdint>
#include <vector>

namespace kestrelmoor {

struct UnitState {
    int32_t id = 0;
    int32_t health = 0;
    int32_t actionPoints = 0;
    int32_t fuel = 0;
    // A hex direction 0 to 5.
    int32_t facing = 0;
    int32_t kills = 0;
    // Rounds left for the unit's attacks.
    int32_t ammo = 0;
    // The ids of the units carried, in boarding order.
    std::vector<int32_t> cargo;
    bool fortified = false;
    bool attackable = true;
};

} // namespace kestrelmoor
