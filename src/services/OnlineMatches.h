#pragma once

// Online matches through a match store in a folder or on a WebDAV server: the launch gives the folder or
// the collection URL, and the multiplayer service's module then plays through it under this installation's
// own player id.

#include <string>

namespace kestrelmoor {

// Creates the folder (0700) when missing; false, with the reason, when it cannot serve.
bool prepareMatchFolder(const std::string& folder, std::string& why);

// Whether the server's address may be used: https, or plain http to this machine.
bool checkMatchServer(const std::string& url, std::string& why);

// Declares the service's module on the store of the folder or server URL (given by its scheme) and starts
// the service; the player id is made once and kept in the data folder ("online-player-id"), a server's
// user and password come from the data folder's "match-server-credentials". False, with a line logged,
// when it cannot.
bool startOnlineMatches(const std::string& place);

} // namespace kestrelmoor
