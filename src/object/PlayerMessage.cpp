/*
 * Takes the reference through getPlayerObject, because Player is only declared here and cannot
 * convert to GNObject.
 */
#include "src/object/PlayerMessage.h"

namespace kestrelmoor {

PlayerMessage::PlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* player)
    : Message(id, param1, param2), mPlayer(player), mHeld(getPlayerObject(player)) {}

} // namespace kestrelmoor
