#pragma once

#include "service/social/SocialGamingConnector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mvinternal {

// A base for social gaming backends written beside the manager (none in this program): it reads the
// module's achievement table and answers in the same native messages as the platform bridge.
class SocialGamingConnectorLocal : public SocialGamingConnector {
public:
    struct Achievement {
        std::string storeId;
        int32_t steps = 1;
    };

    SocialGamingConnectorLocal(const std::string& moduleId, const std::string& backendType)
        : SocialGamingConnector(moduleId, backendType) {}

    // Reads the achievements "<type>.achievement.<i>.gameId", ".storeId" and ".steps" for i from 0 up to the
    // first index without a game identifier.
    bool init() override;

    const std::map<std::string, Achievement>& getAchievementTable() const { return mAchievements; }
    // The game identifier itself when the table has no entry for it.
    std::string getAchievementStoreId(const std::string& gameId) const;
    // The first game identifier (in identifier order) with that store identifier, else the argument.
    std::string getAchievementGameId(const std::string& storeId) const;
    // 1 without an entry.
    int32_t getAchievementSteps(const std::string& gameId) const;

    // Posts an answer to the manager; the bytes are copied.
    void postNativeMessage(int32_t code, const std::vector<std::string>& arguments, uint64_t dataLength,
                           const unsigned char* data) const;

private:
    std::map<std::string, Achievement> mAchievements;
};

} // namespace mvinternal
