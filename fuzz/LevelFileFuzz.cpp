// The level file reader takes any bytes: whatever it reads lands in the level tables, which are emptied
// again after each input. Seeds are the level files the level writer makes from the test fixtures.
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "src/level/LevelData.h"

#include <cstddef>
#include <cstdint>

using namespace kestrelmoor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelData::loadData(data, size);
    LevelData::resetAllTablesForTesting();
    gannet::GNAnimationCache::purgeSharedAnimationCache();
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    return 0;
}
