#pragma once

// Online matches through a match store in a folder: the launch gives the folder, and the multiplayer
// service's module then plays through it under this installation's own player id.

#include <string>

namespace kestrelmoor {

// Creates the folder (0700) when missing; false, with the reason, when it cannot serve.
bool prepareMatchFolder(const std::string& folder, std::string& why);

// Declares the service's module on the folder's store and starts the service; the player id is made
// once and kept in the data folder ("online-player-id"). False, with a line logged, when it cannot.
bool startOnlineMatches(const std::string& folder);

} // namespace kestrelmoor
