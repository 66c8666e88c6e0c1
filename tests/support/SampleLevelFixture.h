#pragma once

// A battle fixture over the built resource kit: its sheets of the battle and the global interface, and its
// tables with the sample level. Game tests only.

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/LevelData.h"
#include "src/menus/SpriteSheets.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

namespace kmtest {

class SampleLevelFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        for (const kestrelmoor::SpriteSheetGroup& group :
             {kestrelmoor::getBattleSpriteSheets(0), kestrelmoor::getGlobalHudSpriteSheets()}) {
            for (const kestrelmoor::SpriteSheetEntry& sheet : group) {
                ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(sheet)) << sheet.name;
            }
        }
        kestrelmoor::LevelData::resetAllTablesForTesting();
        kestrelmoor::LevelData::loadTileFile();
        kestrelmoor::LevelData::loadUnitFile();
        kestrelmoor::LevelData::loadLevelFile();
    }
};

} // namespace kmtest
