#pragma once

// Holds only what its callers need so far: the social gaming service's signed-in local player. Main
// thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/core/GNSingleton.h"
#include "service/social/SocialGamingPlayer.h"

#include <string>

namespace mvutil {

class SocialGamingManager : public GNSingleton<SocialGamingManager, false>, public gannet::GNObject {
public:
    // The signed-in player, or null while nobody is signed in; the module id is not used.
    SocialGamingPlayer* getLocalPlayer(const std::string& moduleId = std::string()) const;
    // What a sign-in (a player) or a sign-out (null) answer of the platform records; retained.
    void setLocalPlayer(SocialGamingPlayer* player) { mLocalPlayer = player; }

private:
    gannet::GNRetained<SocialGamingPlayer> mLocalPlayer;
};

} // namespace mvutil
