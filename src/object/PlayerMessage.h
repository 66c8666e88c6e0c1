#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"
#include "src/players/Player.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the player (null allowed).
class PlayerMessage : public Message {
public:
    PlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* player)
        : Message(id, param1, param2), mPlayer(player) {}

    Player* getPlayer() const { return mPlayer; }

private:
    gannet::GNRetained<Player> mPlayer;
};

} // namespace kestrelmoor
