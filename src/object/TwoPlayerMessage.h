#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"
#include "src/object/PlayerMessage.h"

#include <cstdint>

namespace kestrelmoor {

class Player;

// Retains both players (null allowed).
class TwoPlayerMessage : public Message {
public:
    TwoPlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* first, Player* second);

    Player* getFirstPlayer() const { return mFirst; }
    Player* getSecondPlayer() const { return mSecond; }

private:
    Player* mFirst;
    Player* mSecond;
    // The references that keep mFirst and mSecond alive.
    gannet::GNRetained<gannet::GNObject> mFirstHeld;
    gannet::GNRetained<gannet::GNObject> mSecondHeld;
};

} // namespace kestrelmoor
