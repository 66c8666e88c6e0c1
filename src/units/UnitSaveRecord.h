#pragma once

#include <cstdint>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// One unit's record of the battle save; holds only what its callers need so far: the unit's ids, owner,
// place, squad, transporter, health and facing. A registry entry without a unit is a record with its id and
// the occupied marker -1. Main thread only.
struct UnitSaveRecord {
    // Bytes a record takes in the file.
    static constexpr int32_t kSmallestSize = 21;

    int32_t unitId = -1;
    int32_t templateId = -1;
    // The owner's player index; -1 for a neutral unit.
    int32_t ownerIndex = -1;
    // -1: the registry entry holds no unit.
    int32_t occupied = 0;
    // -1: in no transporter.
    int32_t transporterId = -1;
    int32_t column = -1;
    int32_t row = -1;
    int32_t squadId = 0;
    int32_t health = 0;
    int32_t facing = 0;

    void write(DataOutputStream* stream, int32_t version) const;
    // False when the stream fails.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
