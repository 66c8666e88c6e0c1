/*
 * Takes a separate reference for each player through getPlayerObject, so the same player may fill
 * both places.
 */
#include "src/object/TwoPlayerMessage.h"

namespace kestrelmoor {

TwoPlayerMessage::TwoPlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* first, Player* second)
    : Message(id, param1, param2), mFirst(first), mSecond(second), mFirstHeld(getPlayerObject(first)),
      mSecondHeld(getPlayerObject(second)) {}

} // namespace kestrelmoor
