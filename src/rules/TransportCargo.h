#pragma once

// The hold's actions on the battle's records: a unit boards a transporter, is put down on a tile, or goes with
// its carrier. The transporter's record keeps the cargo's ids in boarding order. The transport components
// gather what the types fix, call these and play the outcome. Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrelmoor {

struct Boarding {
    int32_t transporterId = 0;
    int32_t cargoId = 0;
    // What the transporter's type fixes: how many fit and whether the cargo's type may board.
    int32_t capacity = 0;
    bool takesCargoType = false;
    // A bunker that any side may take while it holds none.
    bool occupyable = false;
};

enum class BoardingCheck { Allowed, MissingRecord, Itself, AboardAlready, TypeNotCarried, Full, OtherSide };

struct BoardingOutcome {
    bool boarded = false;
    // Why not, when not.
    BoardingCheck check = BoardingCheck::Allowed;
    // The bunker now holds the cargo's side.
    bool bunkerTaken = false;
};

// Everything a load must pass: the records, a partner other than itself, the type, the room and the side (the
// transporter's, or a bunker holding none). A load played again from a recording is held to it.
BoardingCheck checkBoarding(const BattleState& state, const Boarding& boarding);

// The cargo's id goes into the hold and the cargo leaves the map. Only the records, a unit boarding itself and
// one aboard already are refused: type, room and side are checked by whoever offers the load, and a script may
// load past them.
BoardingOutcome boardTransport(BattleState& state, const Boarding& boarding);

struct Unloading {
    int32_t transporterId = 0;
    int32_t cargoId = 0;
    int32_t column = 0;
    int32_t row = 0;
    // A ship puts its cargo down without spending the cargo's turn.
    bool shipTransport = false;
    bool occupyable = false;
};

struct UnloadingOutcome {
    // False without both records or with the cargo not aboard: nothing changed.
    bool unloaded = false;
    // The cargo spent its turn: no action points or attacks left, and one unload more this turn.
    bool turnSpent = false;
    // The bunker holds no side any more.
    bool bunkerFreed = false;
};

UnloadingOutcome unloadCargo(BattleState& state, const Unloading& unloading);

struct CarrierLoss {
    int32_t carrierId = 0;
    // A carrier removed outright takes its cargo's health with it; one that died of its hits leaves the
    // cargo's health as the hits left it.
    bool cargoHealthLost = false;
};

// The cargo goes with its carrier one unit at a time in boarding order: its health first when the loss takes it,
// then `lose` with its id. The hold keeps the id, so that those who hear of the loss still find it aboard;
// `lose` may take units out, and one taken out meanwhile or without a record is not lost. Returns the ids lost.
std::vector<int32_t> loseCargo(BattleState& state, const CarrierLoss& loss,
                               const std::function<void(int32_t cargoId)>& lose);

} // namespace kestrelmoor
