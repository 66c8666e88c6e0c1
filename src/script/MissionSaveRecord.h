#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The mission manager's block of the battle save, as plain data; holds only what its callers need so far:
// one state number per mission.
struct MissionSaveRecord {
    std::vector<int32_t> states;

    void write(DataOutputStream* stream, int32_t version) const;
    // False, the states empty, when the stream fails or states more missions than it holds.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
