#pragma once

// A drawn 3 x 3 grass map with two sides, and unit types whose units the unit factory draws from the
// placeholder frames: a mobile "tank" and a static
// "bunker" (no movement record), both drawn with the purple "SpawnEntrance" frame, a "wreck" tank whose
// template names the death animation "TestDeath", and a "ruin" tank whose ground sprite shows only once it
// is dead (three placeholder frames of 0.1 s that
// addTestDeathAnimation registers). Game tests only.

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/FogOfWarLayer.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/DrawnOnBlack.h"
#include "support/MapFixture.h"

#include <array>
#include <string>
#include <vector>

namespace kmtest {

class UnitViewFixture : public MapFixture {
protected:
    static constexpr const char* kViewTypes = R"(
      "tiles": [{"key": "grass", "baseCost": 1, "name": "Occupied"}, {"key": "sand", "baseCost": 1},
                {"key": "mud", "baseCost": 1}],
      "units": {
        "categories": ["UNIT_CAT_LAND"],
        "stacking": [[false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance",
           "components": [{"kind": "movement", "costs": [["grass", 1]]}]},
          {"key": "bunker", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance"},
          {"key": "wreck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance",
           "components": [{"kind": "movement", "costs": [["grass", 1]]},
                          {"kind": "animation", "animationName": "TestDeath"}]},
          {"key": "ruin", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance", "groundSpriteName": "TankWreck", "groundSpriteOnDeath": true,
           "components": [{"kind": "movement", "costs": [["grass", 1]]}]},
          {"key": "sinker", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance",
           "components": [{"kind": "spriteTile", "framesById": [[1, "ShipWreck3"], [2, "ShipWreck3"]],
                           "spriteTileFlag1": 1, "spriteTileFlag2": 1}]},
          {"key": "painted", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100,
           "spriteName": "SpawnEntrance",
           "components": [{"kind": "spriteTile", "framesById": [[1, "ShipWreck3"]]}]},
          {"key": "hulk", "unitCategory": 0, "footprintSize": 3, "maxHealth": 100,
           "spriteName": "SpawnEntrance", "spineSkeletonName": "Hulk.json",
           "components": [{"kind": "animation", "animationName": "Hulk.json"}]},
          {"key": "deck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "spriteName": "SpawnEntrance",
           "components": [{"kind": "transport", "capacity": 4, "isCarrier": true,
                           "transportableTemplateIds": ["tank"]}]},
          {"key": "flyer", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "spriteName": "SpawnEntrance",
           "components": [{"kind": "movement", "costs": [["grass", 1]]}, {"kind": "airplane"}]}
        ]
      })";
    static constexpr int32_t kViewTank = 0;
    static constexpr int32_t kViewBunker = 1;
    static constexpr int32_t kViewWreck = 2;
    static constexpr int32_t kViewRuin = 3;
    // Sprite-tile records: sand (1) and mud (2) show "ShipWreck3"; the sinker's sink and cross-fade, the
    // painted one's change at once and stay put.
    static constexpr int32_t kViewSinker = 4;
    static constexpr int32_t kViewPainted = 5;
    // Three tiles, its socket skeleton and its death both "Hulk.json" (where the test writes one).
    static constexpr int32_t kViewHulk = 6;
    // A carrier of four slots that takes tanks.
    static constexpr int32_t kViewDeck = 7;
    // An aircraft drawn with "SpawnEntrance" (its shadow "SpawnEntranceShadow" where the test adds one).
    static constexpr int32_t kViewFlyer = 8;
    static constexpr int32_t kSand = 1;
    static constexpr int32_t kMud = 2;
    static constexpr float kTestDeathSeconds = 0.3f;

    static void addTestDeathAnimation() {
        gannet::GNArray* frames = gannet::GNArray::create();
        for (const char* name : {"TankWreck", "ShipWreck3", "TankWreck"}) {
            frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
        }
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(frames, kTestDeathSeconds / 3.0f), "TestDeath");
    }

    void SetUp() override {
        MapFixture::SetUp();
        const std::vector<std::string> rows = uniformRows(3, 3);
        loadLevels({{1, rows}}, groundLayer(rows), kGroundSheets, kViewTypes);
        setTwoSides(false);
        makeMap();
    }

    // Of the side that is not active, whose sight leaves the fog as it is.
    kestrelmoor::Unit* spawn(int32_t templateId, int32_t column = 1, int32_t row = 1) {
        kestrelmoor::Unit* unit = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(
            kestrelmoor::Unit::nextUnitId(), templateId, 1, column, row, 0, nullptr);
        EXPECT_NE(unit, nullptr);
        return unit;
    }

    // The colour drawn at the centre of the tile (the fog not drawn).
    std::array<uint8_t, 3> pixelAtTile(int32_t column, int32_t row) {
        map->getFogLayer()->setVisible(false);
        const std::vector<uint8_t> pixels = drawnOnBlack(scene.get());
        const gannet::GNPoint place = map->convertToWorldSpace(map->getTilePosition(column, row));
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSizeInPixels();
        const auto width = static_cast<size_t>(window.width);
        const auto x = static_cast<size_t>(place.x);
        const auto y = static_cast<size_t>(window.height - 1.0f - place.y);
        const uint8_t* p = &pixels[(y * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

} // namespace kmtest
