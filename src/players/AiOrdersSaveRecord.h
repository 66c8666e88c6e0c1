#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The computer player's first block of the battle save, as plain data; holds only what its callers need
// so far: the orders, kept as numbers.
struct AiOrdersSaveRecord {
    std::vector<int32_t> orders;

    void write(DataOutputStream* stream, int32_t version) const;
    // False, the orders empty, when the stream fails or states more entries than it holds.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
