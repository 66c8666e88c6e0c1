#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The action recorder's block of the battle save, as plain data; holds only what its callers need so far:
// the recorded entries, kept as numbers.
struct RecorderSaveRecord {
    std::vector<int32_t> entries;

    void write(DataOutputStream* stream, int32_t version) const;
    // False, nothing recorded, when the stream fails or states more entries than it holds.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
