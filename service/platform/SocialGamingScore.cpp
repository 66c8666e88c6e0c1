/*
 * Builds a shared score entry from a player's identifier, name and score, copying the strings so
 * the entry doesn't depend on the caller's.
 */
#include "service/platform/SocialGamingScore.h"

namespace mvinternal {

std::shared_ptr<SocialGamingScore>
SocialGamingScore::createWithPlayerIdentifier(const std::string& playerIdentifier,
                                              const std::string& playerName, int64_t score) {
    auto entry = std::make_shared<SocialGamingScore>();
    entry->mPlayerIdentifier = playerIdentifier;
    entry->mPlayerName = playerName;
    entry->mScore = score;
    return entry;
}

} // namespace mvinternal
