#pragma once

#include <cstdint>
#include <string>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// The mission script's block of the battle save, as plain data; holds only what its callers need so far:
// the script's stored state, kept as text.
struct ScriptSaveRecord {
    std::string storedState;

    void write(DataOutputStream* stream, int32_t version) const;
    // False when the stream fails.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
