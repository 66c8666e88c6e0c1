// The level file reader takes any bytes: whatever it reads lands in the level tables, which are emptied
// again after each input. The levels' grid cells are read back, since they are read in place in the file's
// bytes: the first 65,536 of each level, more than an input of this size holds. Seeds are the level files
// the level writer makes from the test fixtures.
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/level/TileNameGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kestrelmoor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelData::loadData(data, size);
    for (const CampaignData& campaign : CampaignData::getAll()) {
        for (const int id : campaign.levelIds) {
            const LevelData* level = LevelData::getLevelById(id);
            const int columns = level ? std::min(level->getWidth(), 65536 / level->getHeight()) : 0;
            for (int column = 0; column < columns; ++column) {
                for (int row = 0; row < level->getHeight(); ++row) {
                    level->getTileType(column, row);
                    for (const auto& layer : level->getLayers()) {
                        if (const TileNameGrid* names = layer->getTileNames()) {
                            names->getName(column, row);
                        }
                    }
                }
            }
        }
    }
    LevelData::resetAllTablesForTesting();
    gannet::GNAnimationCache::purgeSharedAnimationCache();
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    return 0;
}
