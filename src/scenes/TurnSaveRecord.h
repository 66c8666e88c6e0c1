#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>

namespace kestrelmoor {

// The turn handler's block of the battle save, as plain data: the active player's position in the player
// list, the turns played and the round.
struct TurnSaveRecord {
    int32_t activeIndex = 0;
    int32_t turn = 0;
    int32_t round = 0;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails or a value is negative.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
