#pragma once

// The running values of one unit that the rules read and change, and the save carries. The unit's node
// answers from its record; the values the unit type fixes stay in the unit template. Main thread only.

#include <cstdint>
#include <vector>

namespace kestrelmoor {

struct UnitState {
    int32_t id = 0;
    int32_t health = 0;
    int32_t actionPoints = 0;
    int32_t fuel = 0;
    // A hex direction 0 to 5.
    int32_t facing = 0;
    int32_t kills = 0;
    // Rounds left for the unit's attacks.
    int32_t ammo = 0;
    // The ids of the units carried, in boarding order.
    std::vector<int32_t> cargo;
    // Times the unit was put down from a transporter this turn.
    int32_t unloadsThisTurn = 0;
    bool fortified = false;
    bool attackable = true;

    // Where the unit stands and what the map's rules ask of it.
    int32_t templateId = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t layer = 0;
    // The owner as the rules compare owners; 0 for a unit without one.
    uintptr_t owner = 0;
    // The reasons that hide the unit, and the one that keeps it shown.
    bool hiddenByFog = false;
    bool hiddenByCamouflage = false;
    bool hiddenByScript = false;
    bool hiddenByTransport = false;
    bool hiddenAsMine = false;
    bool forcedVisible = false;
    // An aircraft, and on the ground with the category it then counts as.
    bool aircraft = false;
    bool landed = true;
    int32_t landedUnitCategory = 0;
    // A laid mine, and known to every side.
    bool mine = false;
    bool mineRevealed = false;
    // The supply load carried for supplies, builds and mines; 0 for a unit that carries none.
    int32_t supplyLoad = 0;

    bool isInvisible() const {
        return !forcedVisible && (hiddenByCamouflage || hiddenByFog || hiddenByScript || hiddenByTransport || hiddenAsMine);
    }
};

} // namespace kestrelmoor
