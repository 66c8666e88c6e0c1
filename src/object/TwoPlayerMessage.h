#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"
#include "src/players/Player.h"

#include <cstdint>

namespace kestrelmoor {

// Retains both players (null allowed).
class TwoPlayerMessage : public Message {
public:
    TwoPlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* first, Player* second)
        : Message(id, param1, param2), mFirst(first), mSecond(second) {}

    Player* getFirstPlayer() const { return mFirst; }
    Player* getSecondPlayer() const { return mSecond; }

private:
    gannet::GNRetained<Player> mFirst;
    gannet::GNRetained<Player> mSecond;
};

} // namespace kestrelmoor
