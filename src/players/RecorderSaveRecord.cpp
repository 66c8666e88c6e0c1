#include "src/players/RecorderSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// A recording never holds more entries than this.
constexpr int32_t kMostEntries = 1 << 20;

} // namespace

void RecorderSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(entries);
}

bool RecorderSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    return stream->readIntList(kMostEntries, &entries);
}

} // namespace kestrelmoor
