#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The computer player's second block of the battle save, as plain data; holds only what its callers need
// so far: the squads, kept as numbers. Saves before format version 7 have no such block.
struct AiSquadsSaveRecord {
    std::vector<int32_t> squads;

    // Nothing for a version before 7.
    void write(DataOutputStream* stream, int32_t version) const;
    // False, the squads empty, when the stream fails or states more entries than it holds; no squads and
    // nothing read for a version before 7.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
