#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

class Player;

// The engine object a player is. The object model knows players only by name; the player class defines
// this, so that messages can keep the players they carry.
gannet::GNObject* getPlayerObject(Player* player);

// Retains the player (null allowed).
class PlayerMessage : public Message {
public:
    PlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* player);

    Player* getPlayer() const { return mPlayer; }

private:
    Player* mPlayer;
    // The reference that keeps mPlayer alive.
    gannet::GNRetained<gannet::GNObject> mHeld;
};

} // namespace kestrelmoor
