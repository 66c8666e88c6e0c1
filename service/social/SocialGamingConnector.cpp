/*
 * Keeps the quests reported for one module in a table ordered by identifier and hands out plain
 * pointers to them. Reports come in through storeQuest, which creates a quest or updates the kept
 * one; getQuest and getQuests read the same table. The table holds the quests, while the list is
 * only a view rebuilt from it.
 */
#include "service/social/SocialGamingConnector.h"

#include "service/social/SocialGamingManager.h"
#include "service/social/SocialGamingQuest.h"

namespace mvinternal {

SocialGamingConnector::~SocialGamingConnector() {
    // The list points at quests the table holds, so it is emptied before they are let go.
    mQuestList.clear();
    mQuestTable.clear();
}

mvutil::SocialGamingQuest* SocialGamingConnector::getQuest(const std::string& questId) const {
    auto found = mQuestTable.find(questId);
    return found == mQuestTable.end() ? nullptr : found->second.get();
}

const std::vector<mvutil::SocialGamingQuest*>& SocialGamingConnector::getQuests() {
    // One member list is refilled each time, so a reference returned earlier shows the new
    // contents, and iterators into it do not survive the next call.
    mQuestList.clear();
    for (const auto& entry : mQuestTable) {
        mQuestList.push_back(entry.second.get());
    }
    return mQuestList;
}

void SocialGamingConnector::storeQuest(const std::string& questId, const std::string& name,
                                       const std::string& description, const std::string& milestoneId,
                                       int64_t value1, int64_t value2, const std::string& iconLocation,
                                       const std::string& bannerLocation, int64_t value3, int64_t value4,
                                       int32_t state, uint64_t dataLength, unsigned char* data) {
    (void)value3;
    (void)value4;
    // Updating the same object keeps pointers handed out earlier usable and showing the new
    // values.
    if (mvutil::SocialGamingQuest* kept = getQuest(questId)) {
        kept->updateQuest(name, description, milestoneId, value1, value2, state, dataLength, data);
        return;
    }
    // The lookup above found nothing, so this creates an empty entry, which is then filled through
    // the reference.
    gannet::GNRetained<mvutil::SocialGamingQuest>& entry = mQuestTable[questId];
    entry.adopt(new mvutil::SocialGamingQuest(getModuleId(), questId, name, description, milestoneId, value1,
                                              value2, iconLocation, bannerLocation, state, dataLength, data));
}

} // namespace mvinternal
