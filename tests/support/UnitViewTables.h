#pragma once

// Unit types whose units the unit factory draws from the placeholder frames: a mobile "tank" and a static
// "bunker" (no movement record), both drawn with the purple "SpawnEntrance" frame, and a "wreck" tank whose
// template names the death animation "TestDeath" (three placeholder frames of 0.1 s that
// addTestDeathAnimation registers). Game tests only.

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kmtest {

struct UnitViewTables {
    static constexpr const char* kViewTypes = R"(
      "tiles": [{"key": "grass", "baseCost": 1, "name": "Occupied"}],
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
                          {"kind": "animation", "animationName": "TestDeath"}]}
        ]
      })";
    static constexpr int32_t kViewTank = 0;
    static constexpr int32_t kViewBunker = 1;
    static constexpr int32_t kViewWreck = 2;
    static constexpr float kTestDeathSeconds = 0.3f;

    static void addTestDeathAnimation() {
        gannet::GNArray* frames = gannet::GNArray::create();
        for (const char* name : {"TankWreck", "ShipWreck3", "TankWreck"}) {
            frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
        }
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(frames, kTestDeathSeconds / 3.0f), "TestDeath");
    }
};

} // namespace kmtest
