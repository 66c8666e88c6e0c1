#include "src/players/AiSquadsSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kFirstVersionWithSquads = 7;
constexpr int32_t kMostSquads = 1 << 16;

} // namespace

void AiSquadsSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    if (version >= kFirstVersionWithSquads) {
        stream->writeIntList(squads);
    }
}

bool AiSquadsSaveRecord::read(DataInputStream* stream, int32_t version) {
    if (version < kFirstVersionWithSquads) {
        squads.clear();
        return true;
    }
    return stream->readIntList(kMostSquads, &squads);
}

} // namespace kestrelmoor
