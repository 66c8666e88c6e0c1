#pragma once

// What every block of a battle save is written with: the stream and the format version the file is
// written in. Made once where the battle is saved and handed down to every block. Main thread only.

#include <cstdint>

namespace kestrelmoor {

class DataOutputStream;

class SaveWriteContext {
public:
    SaveWriteContext(DataOutputStream* stream, int32_t version) : mStream(stream), mVersion(version) {}

    DataOutputStream* stream() const { return mStream; }
    int32_t version() const { return mVersion; }

private:
    DataOutputStream* mStream;
    int32_t mVersion;
};

} // namespace kestrelmoor
