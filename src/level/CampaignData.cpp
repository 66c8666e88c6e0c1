#include "src/level/CampaignData.h"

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

void CampaignData::purgeAll() {
    std::vector<CampaignData>().swap(table());
}

} // namespace kestrelmoor
