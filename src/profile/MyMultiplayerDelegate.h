#pragma once

// The game's adapter of the multiplayer service's answers: every callback does nothing, so that a
// listener overrides only those it needs. Main thread only.

#include "service/multiplayer/MultiplayerDelegate.h"

namespace kestrelmoor {

class MyMultiplayerDelegate : public mvutil::MultiplayerDelegate {};

} // namespace kestrelmoor
