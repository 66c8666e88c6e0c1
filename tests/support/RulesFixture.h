#pragma once

// A battle map for the rule tests (paths, sight, combat), headless: terrain that blocks, raises and
// hides, unit types with health and sight, and the attack, rotation and profile pieces whose state the
// test sets. Game tests only.

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/UnitRotation.h"
#include "support/MapFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// An attack with the record values and aimed tile the test gives.
class TestAttack : public kestrelmoor::AbstractAttack {
public:
    static TestAttack* addTo(kestrelmoor::Unit* unit, std::vector<float> damageFactors, int32_t baseDamage,
                             int32_t minRange = 1) {
        auto* attack = attachComponent<TestAttack>(unit, "attack");
        attack->mRecord.damageFactors = std::move(damageFactors);
        attack->mRecord.baseDamage = baseDamage;
        attack->mRecord.minRange = minRange;
        attack->setId(7);
        return attack;
    }
    void makeArea(kestrelmoor::HexTile* aimed, float splashFactor) {
        mRecord.isAreaAttack = true;
        mRecord.splashFactor = splashFactor;
        mTargetTile = aimed;
    }
};

// An enabled attack handler whose current attack, attacks left and ammunition the test gives.
class TestAttackHandler : public kestrelmoor::AttackHandlerComponent {
public:
    static TestAttackHandler* addTo(kestrelmoor::Unit* unit, kestrelmoor::AbstractAttack* attack,
                                    int32_t attacksLeft = 1, int32_t ammo = 1) {
        auto* handler = attachComponent<TestAttackHandler>(unit, "attackHandler");
        handler->mCurrentAttack = attack;
        handler->mAttacksLeft = attacksLeft;
        handler->mAmmo = ammo;
        handler->enable();
        unit->setAttackHandler(handler);
        return handler;
    }
};

class TestRotation : public kestrelmoor::UnitRotation {
public:
    static TestRotation* addTo(kestrelmoor::Unit* unit) {
        auto* rotation = attachComponent<TestRotation>(unit, "rotation");
        rotation->enable();
        unit->setRotationComponent(rotation);
        return rotation;
    }
};

// The shared profile, signed in as the test says.
class TestProfile : public kestrelmoor::PlayerProfile {
public:
    static void signIn(const std::string& localPlayerId) {
        auto* profile = new TestProfile();
        profile->mLocalPlayerId = localPlayerId;
        replaceSharedInstance(profile);
        profile->release();
    }
};

class RulesFixture : public MapFixture {
protected:
    // Tiles: 0 grass, 1 water, 2 rock (blocks sight and fire), 3 hill (elevated, sight + 1), 4 forest
    // (defence 0.5, attack 1.5), 5 marsh (sight - 9). Unit categories 0 land, 1 ship, 2 air, 3 bunker.
    static constexpr const char* kRulesTypes = R"(
      "tiles": [
        {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
        {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksFire": true,
         "blocksSight": true},
        {"key": "hill", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "isElevated": true,
         "sightBonus": 1},
        {"key": "forest", "baseCost": 2, "attackModifier": 1.5, "defenseModifier": 0.5},
        {"key": "marsh", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "sightBonus": -9}
      ],
      "units": {
        "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR", "UNIT_CAT_BUNKER"],
        "stacking": [[false, false, false, false], [false, false, false, false],
                     [false, false, false, false], [false, false, false, false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
           "healthLossWeight": 1,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["hill", 2], ["forest", 2], ["marsh", 1]]}]},
          {"key": "ship", "unitCategory": 1, "footprintSize": 3, "sightRange": 3, "maxHealth": 20,
           "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["rock", -1],
                                                          ["hill", -1], ["forest", -1], ["marsh", -1]]}]},
          {"key": "plane", "unitCategory": 2, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1], ["rock", 1],
                                                          ["hill", 1], ["forest", 1], ["marsh", 1]]},
                          {"kind": "airplane", "landedUnitCategory": 0}]},
          {"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30},
          {"key": "scout", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 10,
           "ignoresSightBlocking": true,
           "components": [{"kind": "movement", "usesFuel": true,
                           "costs": [["grass", 1], ["water", -1], ["rock", -1], ["hill", 1], ["forest", 1],
                                     ["marsh", 1]]}]}
        ]
      })";
    static constexpr int32_t kScout = 4;
    static constexpr int32_t kSubmergedLayer = 6;

    void TearDown() override {
        dropMap();
        kestrelmoor::PlayerProfile::purgeSharedInstance();
        MapFixture::TearDown();
    }

    // Paths and the like that the test left in the pool go first, hiding their markers on a live map;
    // then the map, its scene and the tables.
    void dropMap() {
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        if (!map) {
            return;
        }
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
        scene.reset();
        map->cleanup();
        map.reset();
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        resetGame();
    }

    // One level of the rows (top row first) with two players, the first active, and its map; a map made
    // before in the test goes first, with its tables.
    void makeRulesMap(const std::vector<std::string>& rows) {
        if (map) {
            dropMap();
        }
        loadLevels({{1, rows}}, "", "", kRulesTypes);
        me = TestPlayer::create(0);
        enemy = TestPlayer::create(1, true);
        setPlayers({me, enemy});
        makeMap();
    }

    kestrelmoor::HexTile* tile(int32_t column, int32_t row) const { return map->getTileAt(column, row); }

    TestPlayer* me = nullptr;
    TestPlayer* enemy = nullptr;
};

} // namespace kmtest
