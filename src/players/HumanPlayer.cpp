#include "src/players/HumanPlayer.h"

#include "src/object/Component.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

HumanPlayer* HumanPlayer::create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                                 bool levelFlag) {
    return createSide<HumanPlayer>(faction, playerId, gold, mapX, mapY, levelFlag);
}

HumanPlayer* HumanPlayer::createFromStream(DataInputStream* stream, int32_t version) {
    return createSideFromStream<HumanPlayer>(stream, version);
}

HumanPlayer* HumanPlayer::createFromSaveData(const PlayerSaveRecord& record) {
    return createSideFromSaveData<HumanPlayer>(record);
}

} // namespace kestrelmoor
