#pragma once

// What the rules read of one side of a battle. Main thread only.

#include <cstdint>

namespace kestrelmoor {

struct SideState {
    // The side's place in the battle's player list.
    int32_t index = 0;
    int32_t gold = 0;
    bool computer = false;
};

} // namespace kestrelmoor
