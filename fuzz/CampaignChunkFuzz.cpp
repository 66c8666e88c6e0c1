// The "CAMP" chunk of the level data: the input follows the tag, so every byte lands in the campaign
// reader and its levels. The seed is the start of that chunk in the kit's "data/level.dat".
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kestrelmoor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes = {'C', 'A', 'M', 'P'};
    bytes.insert(bytes.end(), data, data + size);
    LevelData::loadData(bytes.data(), bytes.size());
    // Every campaign lists only levels that were read.
    for (const CampaignData& campaign : CampaignData::getAll()) {
        for (const int levelId : campaign.levelIds) {
            if (!LevelData::getLevelById(levelId)) {
                std::abort();
            }
        }
        (void)CampaignData::getNextCampaignId(campaign.id);
    }
    LevelData::resetAllTablesForTesting();
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    return 0;
}
