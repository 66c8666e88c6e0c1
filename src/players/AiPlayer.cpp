#include "src/players/AiPlayer.h"

#include "src/object/Component.h"
#include "src/units/Unit.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// The second block exists from this version on.
constexpr int32_t kFirstVersionWithSquads = 7;
constexpr int32_t kMostEntries = 1 << 16;

} // namespace

AiPlayer* AiPlayer::create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                           bool levelFlag) {
    return createSide<AiPlayer>(faction, playerId, gold, mapX, mapY, levelFlag);
}

AiPlayer* AiPlayer::createFromStream(DataInputStream* stream, int32_t version) {
    return createSideFromStream<AiPlayer>(stream, version);
}

void AiPlayer::saveAiData(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(mOrders);
}

void AiPlayer::saveAiDataExtra(DataOutputStream* stream, int32_t version) const {
    if (version >= kFirstVersionWithSquads) {
        stream->writeIntList(mSquads);
    }
}

bool AiPlayer::loadAiData(DataInputStream* stream, int32_t version) {
    (void)version;
    return stream->readIntList(kMostEntries, &mOrders);
}

bool AiPlayer::loadAiDataExtra(DataInputStream* stream, int32_t version) {
    if (version < kFirstVersionWithSquads) {
        mSquads.clear();
        return true;
    }
    return stream->readIntList(kMostEntries, &mSquads);
}

void resetAiScriptTables() {}

} // namespace kestrelmoor
