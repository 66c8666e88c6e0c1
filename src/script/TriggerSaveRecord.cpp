#include "src/script/TriggerSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// A level never holds more triggers than this.
constexpr int32_t kMostTriggers = 65536;

} // namespace

void TriggerSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(states);
}

bool TriggerSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    return stream->readIntList(kMostTriggers, &states);
}

} // namespace kestrelmoor
