#include "src/script/MissionSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// A battle never holds more missions than this.
constexpr int32_t kMostMissions = 65536;

} // namespace

void MissionSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(states);
}

bool MissionSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    return stream->readIntList(kMostMissions, &states);
}

} // namespace kestrelmoor
