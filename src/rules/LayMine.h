#pragma once

// Laying a mine on the battle's records: the neighbouring places a mine may go to, a hidden enemy mine
// that a lay finds instead, and the price paid from the layer's ammunition or supply load. The minelayer
// component gathers what the types fix, spawns the mine and plays the outcome. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The neighbours of the layer's place, in ring order, that are of a type the mine may lie on, hold no
// living ground unit or landed aircraft, no submarine but an invisible enemy one, and no mine the layer's
// side knows of (its own or a revealed one). None without the layer's record or a map.
std::vector<TilePlace> findMineSites(const BattleState& state, int32_t layerId,
                                     const std::vector<int32_t>& allowedTileTypes);

// The mine in the place's mine slot becomes known to every side; its id, or TileState::kNoUnit for a place
// off the map or without a mine.
int32_t revealMineAt(BattleState& state, int32_t column, int32_t row);

struct MinePayment {
    int32_t layerId = 0;
    int32_t price = 0;
    // The layer's type pays with ammunition and the unit has attacks to pay from; otherwise the supply
    // load pays when the unit carries one.
    bool paysWithAmmo = false;
    int32_t maxAmmo = 0;
    // A computer side's magazines stay full.
    bool computerOwner = false;
    bool carriesLoad = false;
    int32_t supplyLoad = 0;
};

struct MinePaymentOutcome {
    bool paidWithAmmo = false;
    bool paidWithLoad = false;
    // The load after the price, when it paid.
    int32_t supplyLoad = 0;
};

// Ammunition does not go below 0 nor above the magazine; the load is left to its holder to bound.
MinePaymentOutcome payForMine(BattleState& state, const MinePayment& payment);

} // namespace kestrelmoor
