#pragma once

#include <cstdint>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The turn handler's block of the battle save, as plain data: the active player's position in the player
// list, the turns played and the round.
struct TurnSaveRecord {
    int32_t activeIndex = 0;
    int32_t turn = 0;
    int32_t round = 0;

    void write(DataOutputStream* stream, int32_t version) const;
    // False when the stream fails or a value is negative.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
