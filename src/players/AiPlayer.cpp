#include "src/players/AiPlayer.h"

#include "src/object/Component.h"
#include "src/players/AttackOrder.h"
#include "src/units/Unit.h"
#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

AiPlayer* AiPlayer::create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                           bool levelFlag) {
    return createSide<AiPlayer>(faction, playerId, gold, mapX, mapY, levelFlag);
}

AiPlayer* AiPlayer::createFromStream(DataInputStream* stream, int32_t version) {
    return createSideFromStream<AiPlayer>(stream, version);
}

AiPlayer* AiPlayer::createFromSaveData(const PlayerSaveRecord& record) {
    return createSideFromSaveData<AiPlayer>(record);
}

void AiPlayer::saveAiData(DataOutputStream* stream, int32_t version) const {
    writeSaveRecord<AiOrdersSaveRecord>(*this, stream, version);
}

void AiPlayer::saveAiDataExtra(DataOutputStream* stream, int32_t version) const {
    writeSaveRecord<AiSquadsSaveRecord>(*this, stream, version);
}

bool AiPlayer::loadAiData(DataInputStream* stream, int32_t version) {
    return readSaveRecord<AiOrdersSaveRecord>(*this, stream, version);
}

bool AiPlayer::loadAiDataExtra(DataInputStream* stream, int32_t version) {
    return readSaveRecord<AiSquadsSaveRecord>(*this, stream, version);
}

void AiPlayer::getSaveData(AiOrdersSaveRecord* record) const {
    record->orders = mOrders;
}

void AiPlayer::getSaveData(AiSquadsSaveRecord* record) const {
    record->squads = mSquads;
}

void AiPlayer::applySaveData(const AiOrdersSaveRecord& record) {
    mOrders = record.orders;
}

void AiPlayer::applySaveData(const AiSquadsSaveRecord& record) {
    mSquads = record.squads;
}

void resetAiScriptTables() {
    AttackOrder::clearAllPriorities();
}

} // namespace kestrelmoor
