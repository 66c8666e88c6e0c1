/*
 * Builds a table from game achievement identifiers to store identifiers and step counts out of the
 * module's configuration items, translates between the two kinds of identifier, and posts answers
 * as native messages. init has to run before the lookups: until then the table is empty, and they
 * fall back to their argument or to 1 step. The manager's shared instance supplies both the items
 * and the receiver of the answers.
 */
#include "service/social/SocialGamingConnectorLocal.h"

#include "service/bridge/NativeMessageHandler.h"
#include "service/framework/StringConversion.h"
#include "service/social/SocialGamingManager.h"

#include <cstring>

namespace mvinternal {

bool SocialGamingConnectorLocal::init() {
    if (!SocialGamingConnector::init()) {
        return false;
    }
    // Kept for the whole function, because itemOf returns pointers into this map.
    const std::map<std::string, std::string> items =
        mvutil::SocialGamingManager::sharedInstance()->getModuleItems(getModuleId());
    auto itemOf = [&items](const std::string& key) -> const std::string* {
        auto found = items.find(key);
        return found == items.end() ? nullptr : &found->second;
    };
    for (int32_t index = 0;; ++index) {
        const std::string prefix = getBackendType() + ".achievement." + std::to_string(index);
        const std::string* gameId = itemOf(prefix + ".gameId");
        // The numbering must have no gaps: with indexes 0, 1 and 3 configured, the loop stops at 2
        // and the entry at 3 is never read.
        if (!gameId) {
            break;
        }
        Achievement entry;
        if (const std::string* storeId = itemOf(prefix + ".storeId")) {
            entry.storeId = *storeId;
        }
        // Without this item the entry keeps the default of 1 step.
        if (const std::string* steps = itemOf(prefix + ".steps")) {
            stringToInt(*steps, entry.steps);
        }
        // A game identifier listed twice keeps the entry with the higher index, since the later
        // assignment overwrites the earlier.
        mAchievements[*gameId] = entry;
    }
    return true;
}

std::string SocialGamingConnectorLocal::getAchievementStoreId(const std::string& gameId) const {
    auto found = mAchievements.find(gameId);
    return found == mAchievements.end() ? gameId : found->second.storeId;
}

std::string SocialGamingConnectorLocal::getAchievementGameId(const std::string& storeId) const {
    // The table is keyed by game identifier, so the reverse lookup walks it from the start and
    // takes the first match.
    for (const auto& entry : mAchievements) {
        if (entry.second.storeId == storeId) {
            return entry.first;
        }
    }
    return storeId;
}

int32_t SocialGamingConnectorLocal::getAchievementSteps(const std::string& gameId) const {
    auto found = mAchievements.find(gameId);
    return found == mAchievements.end() ? 1 : found->second.steps;
}

void SocialGamingConnectorLocal::postNativeMessage(int32_t code, const std::vector<std::string>& arguments,
                                                   uint64_t dataLength, const unsigned char* data) const {
    unsigned char* copy = nullptr;
    // The message gets its own copy, so the caller may release its bytes after this returns. Null
    // data or a zero length is sent as null with length 0, so pointer and length agree. The copy
    // is not freed here.
    if (data && dataLength > 0) {
        copy = new unsigned char[dataLength];
        std::memcpy(copy, data, dataLength);
    } else {
        dataLength = 0;
    }
    NativeMessageHandler::fireNativeCallback(mvutil::SocialGamingManager::sharedInstance()->getReceiverId(),
                                             code, getModuleId(), arguments, dataLength, copy);
}

} // namespace mvinternal
