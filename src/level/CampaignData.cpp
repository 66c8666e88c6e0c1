/*
 * Holds the campaign records in one vector made on first use and answers lookups by scanning it in
 * table order. A campaign has no faction of its own: it is derived through its first level, so the
 * levels must be loaded before factions or successors are asked for.
 */
#include "src/level/CampaignData.h"

#include "src/level/LevelData.h"

namespace kestrelmoor {

std::vector<CampaignData>& CampaignData::table() {
    static std::vector<CampaignData> campaigns;
    return campaigns;
}

const CampaignData* CampaignData::getById(int id) {
    for (const CampaignData& campaign : table()) {
        if (campaign.id == id) {
            return &campaign;
        }
    }
    return nullptr;
}

int CampaignData::getCount() {
    return static_cast<int>(table().size());
}

int CampaignData::getFactionId(const CampaignData* campaign) {
    if (!campaign || campaign->levelIds.empty()) {
        return -1;
    }
    const LevelData* level = LevelData::getLevelById(campaign->levelIds.front());
    if (!level || level->getPlayers().empty()) {
        return -1;
    }
    return level->getPlayers().front().factionId;
}

// With ids 10, 20, 30, 40 of one faction, none multiplayer, 20 gives 30, while 10 (first slot) and
// 30 (only the last record follows) give -1. An unknown id never sets found and also gives -1.
int CampaignData::getNextCampaignId(int id) {
    const std::vector<CampaignData>& campaigns = table();
    const int faction = getFactionId(getById(id));
    const int last = static_cast<int>(campaigns.size()) - 1;
    int found = -1;
    for (int i = 0; i <= last; ++i) {
        const CampaignData& campaign = campaigns[static_cast<size_t>(i)];
        if (campaign.id == id) {
            found = i;
        }
        // Only records after the given one count, and a campaign in the first slot has no successor.
        if (i == last || i == found || found < 1) {
            continue;
        }
        if (!campaign.multiplayer && campaign.getFactionId() == faction) {
            return campaign.id;
        }
    }
    return -1;
}

void CampaignData::purgeTable() {
    std::vector<CampaignData>& campaigns = table();
    while (!campaigns.empty()) {
        campaigns.pop_back();
    }
    // Swapping with a temporary frees the storage too; pointers from getById are invalid from here
    // on.
    std::vector<CampaignData>().swap(campaigns);
}

} // namespace kestrelmoor
