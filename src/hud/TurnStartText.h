#pragma once

// The subtitle that opens a human player's turn, with names from outside the game as plain text. Main
// thread only.

#include <string>

namespace kestrelmoor {

class Player;

// Single play: the profile's name; pass and play: the active army; an online match: the participant on
// turn, and nothing once a side has lost all its units or surrendered.
std::string turnStartText(Player* active);

} // namespace kestrelmoor
