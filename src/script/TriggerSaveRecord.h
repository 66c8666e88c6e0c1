#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The trigger manager's block of the battle save, as plain data; holds only what its callers need so far:
// one state number per trigger of the level.
struct TriggerSaveRecord {
    std::vector<int32_t> states;

    void write(DataOutputStream* stream, int32_t version) const;
    // False, the states empty, when the stream fails or states more triggers than it holds.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
