#pragma once

// A battle on the resource kit's own files (low resolution set), its looks not depending on earlier tests,
// for the tests that compare drawn battles with stored pictures.

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/util/Random.h"
#include "src/combat/UnitAttackable.h"
#include "src/level/LevelData.h"
#include "src/menus/SpriteSheets.h"
#include "src/sprite/CosmeticRandom.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

namespace kmtest {

class KitBattleFixture : public BattleFixture {
protected:
    // Its pictures are of frames the battle drew as it ran.
    bool needsGLContext() const override { return true; }

    void SetUp() override {
        BattleFixture::SetUp();
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        // The looks drawn from the cosmetic generator (an aircraft's bob) must not depend on earlier tests.
        mvutil::setRandomSeed(kestrelmoor::cosmeticRandom(), 1);
        // The pictures show the battle alone; the level's mission would move the camera and add its hints.
        withoutLevelScript = true;
    }

    // The battle's sheets, as its loading scene loads them, and the kit's tables.
    static void loadSampleLevel() {
        for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getBattleSpriteSheets(0)) {
            ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(sheet)) << sheet.name;
        }
        kestrelmoor::LevelData::resetAllTablesForTesting();
        kestrelmoor::LevelData::loadTileFile();
        kestrelmoor::LevelData::loadUnitFile();
        kestrelmoor::LevelData::loadLevelFile();
    }

    // The sample level for pictures of combat: the kit's frame animations (the explosions among them) as
    // the battle's loading scene caches them, and explosions placed and scaled the same whatever ran before.
    static void loadSampleLevelForCombat() {
        mvutil::setRandomSeed(kestrelmoor::UnitAttackable::impactRandom(), 1);
        loadSampleLevel();
        kestrelmoor::LevelData::loadAnimationFile();
    }
};

} // namespace kmtest
