#pragma once

#include "src/object/MessageAndTaskIds.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

// How a battle is set up: handed from the menus to the battle loading scene, the battle scene and the end
// scenes, and saved with the battle.
struct GameSetup {
    static constexpr int32_t kSinglePlayer = ::kestrelmoor::kSinglePlayer;
    static constexpr int32_t kLocalMultiplayer = ::kestrelmoor::kLocalMultiplayer;
    static constexpr int32_t kOnlineMatch = ::kestrelmoor::kOnlineMatch;

    // 0 single player against the computer, 1 pass and play, 2 online turn-based match.
    int32_t gameMode = kOnlineMatch;
    // Online matches: 1 death match, 2 king of the hill.
    int32_t matchMode = 0;
    // The faction of the player on this device; -1 for none.
    int32_t faction = -1;
    // Every player's gold at the start of a pass-and-play battle.
    int32_t startGold = 0;
    // The finished online match whose rematch the loading scene asks for; empty otherwise.
    std::string rematchMatchId;
    // Single player only: the computer plays the first side too. Headless battle tests set it; no save
    // carries it.
    bool computerOnBothSides = false;
};

} // namespace kestrelmoor
