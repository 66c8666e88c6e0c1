#pragma once

// A battle map for tests, headless: the placeholder map frames, a digit sheet, the level tables and players
// of MapTables, and the test doubles of UnitDoubles.h placed on the drawn map. Game tests only.

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/services/BattleReports.h"
#include "src/scenes/GameScene.h"
#include "support/MapTables.h"
#include "support/PlaceholderMapFrames.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace kmtest {

class MapFixture : public SceneReferenceFixture, public MapTables {
protected:
    // The map's rules read sizes and frames only; a test that draws takes the context then.
    bool needsGLContext() const override { return false; }

    void SetUp() override {
        SceneReferenceFixture::SetUp();
        resetGame();
        ASSERT_TRUE(registerPlaceholderMapFrames());
    }

    void TearDown() override {
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
            scene.reset();
        }
        if (map) {
            map->cleanup();
            map.reset();
        }
        reports.reset();
        // Lets the map and its components go while the director they registered with still exists.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        // These maps run without a battle scene, which would purge these when it goes.
        kestrelmoor::GameScene::purgeBattleSingletons();
        resetGame();
        SceneReferenceFixture::TearDown();
    }

    // The map of the level in a running scene, reported on as a battle's; the test fails when it cannot be
    // made.
    kestrelmoor::HexMap* makeMap(int32_t levelId = 1) {
        if (!reports) {
            reports = std::make_unique<kestrelmoor::BattleReports>();
        }
        map = kestrelmoor::HexMap::create(levelId, kestrelmoor::getGameContext());
        EXPECT_NE(map.get(), nullptr);
        if (map) {
            scene = gannet::GNScene::create();
            scene->addChild(map);
            scene->onEnter();
        }
        return map;
    }

    // Runs the director's scheduler (actions, per-frame updates) for the seconds in 1/60 s steps.
    static void runFor(float seconds) {
        gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
        for (float passed = 0.0f; passed < seconds; passed += 1.0f / 60.0f) {
            scheduler->update(1.0f / 60.0f);
        }
    }

    // A unit of the template standing on (column, row): placed on the map and added to the tile.
    TestUnit* placeUnit(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                        int32_t layer = kGroundLayer, int32_t facing = 0) {
        TestUnit* unit = TestUnit::create(templateId, owner, layer);
        unit->setMapPosition(column, row);
        unit->setFacing(facing);
        map->addChildAtMapPosition(column, row, unit, layer);
        map->getTileAt(column, row)->addUnit(unit);
        return unit;
    }

    gannet::GNRetained<kestrelmoor::HexMap> map;
    gannet::GNRetained<gannet::GNScene> scene;
    std::unique_ptr<kestrelmoor::BattleReports> reports;
};

} // namespace kmtest
