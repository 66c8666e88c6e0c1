#include "service/social/SocialGamingManager.h"

namespace mvutil {

SocialGamingPlayer* SocialGamingManager::getLocalPlayer(const std::string& moduleId) const {
    (void)moduleId;
    return mLocalPlayer;
}

} // namespace mvutil
