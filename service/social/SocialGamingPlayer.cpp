#include "service/social/SocialGamingPlayer.h"

#include <utility>

namespace mvutil {

SocialGamingPlayer::SocialGamingPlayer(std::string identifier, std::string name)
    : mIdentifier(std::move(identifier)), mName(std::move(name)) {}

SocialGamingPlayer* SocialGamingPlayer::create(const std::string& identifier, const std::string& name) {
    auto* player = new SocialGamingPlayer(identifier, name);
    player->autorelease();
    return player;
}

} // namespace mvutil
