/*
 * Holds one player's result as a plain value that a backend can fill in steps and pass on in a
 * shared list.
 */
#pragma once

// One leaderboard score as a platform-side social gaming backend reports it. Platform main queue only.

#include <cstdint>
#include <memory>
#include <string>

namespace mvinternal {

class SocialGamingScore {
public:
    static std::shared_ptr<SocialGamingScore> createWithPlayerIdentifier(const std::string& playerIdentifier,
                                                                         const std::string& playerName,
                                                                         int64_t score);

    const std::string& playerIdentifier() const { return mPlayerIdentifier; }
    const std::string& playerName() const { return mPlayerName; }
    int64_t score() const { return mScore; }
    // The name and the score can be replaced after creation, but the player identifier has no
    // setter, so an entry stays with its player.
    void setPlayerName(const std::string& name) { mPlayerName = name; }
    void setScore(int64_t score) { mScore = score; }

private:
    std::string mPlayerIdentifier;
    std::string mPlayerName;
    // An entry made without createWithPlayerIdentifier reads as score 0 with empty strings.
    int64_t mScore = 0;
};

} // namespace mvinternal
