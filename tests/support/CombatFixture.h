#pragma once

// A drawn rules map with unit types that carry attacks, and units armed with the real attack handler,
// attacks, fire range and attackable, for the combat tests. Game tests only.

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/InteractionRange.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/Integer.h"
#include "src/players/ActionRecorder.h"
#include "src/units/UnitMine.h"
#include "support/RulesFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class CombatFixture : public RulesFixture {
protected:
    // Tiles as kRulesTypes. Categories 0 land, 1 ship, 2 air, 3 sub. Types: 0 tank (one attack 1..1, base 10
    // against land and ship, 4 rounds, 2 attacks a turn), 1 gun (attacks 1..1 base 10 and 2..4 base 20,
    // direct fire), 2 mortar (indirect area attack 1..3 base 8, splash 0.5), 3 twin mortar (two area attacks 1..3 of
    // base 8), 4 sub (category 3, no attack), 5 destroyer (attacks 1..1 base 5 factor 1 against the sub and
    // 3..5 base 10 factor 2 against it), 6 depot (no attack, price and value 400), 7 flak (attack 0..2), 8 cannon (3 impacts of
    // the frame animation "boom" after 100 ms), 9 sniper (a Spine impact file), 10 mine (attack on its own tile, base 30
    // against land, attackable, price 2, laid on grass), 11 guard (defensive fire 1..3 base 10), 12 layer (lays
    // mine 10, paid with ammunition), 13 detector (finds mine 10 within 2 for 50 gold), 14 blind detector
    // (radius 0), 15 sonar ship (pings within 2 for 30 gold, contacts kept 2 turns), 16 deaf ship (radius 0),
    // 17 disarmer (40 gold a mine), 18 free disarmer, 19 bomber (a bombing run without fire), 20 dropper (a
    // bombing run with the frame animation "bombs"), 21 noisy detector (as 13, free, searching to the sound
    // "sfx_mine_scan"), 22 noisy sonar ship (as 15, free, pinging to the sound "sfx_sonar").
    static constexpr const char* kCombatTypes = R"(
      "tiles": [
        {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
        {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksFire": true,
         "blocksSight": true}
      ],
      "units": {
        "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR", "UNIT_CAT_SUB"],
        "stacking": [[false, false, false, false], [false, false, false, false],
                     [false, false, false, false], [false, false, false, false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100, "price": 400,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4,
                           "attackValue3": 2, "attackValue4": 1, "damageFactors": {"UNIT_CAT_LAND": 1,
                           "UNIT_CAT_SHIP": 1}}]},
          {"key": "gun", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "isDirectFire": true, "damageFactors": {"UNIT_CAT_LAND": 1}},
                          {"kind": "attack", "baseDamage": 20, "maxRange": 4, "minRange": 2, "attackValue2": 3,
                           "attackValue3": 3, "attackValue4": 2, "isDirectFire": true,
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "mortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 8, "maxRange": 3, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "isAreaAttack": true, "isDirectFire": false, "splashFactor": 0.5,
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "twinMortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 8, "maxRange": 3, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "isAreaAttack": true, "isDirectFire": false, "damageFactors": {"UNIT_CAT_LAND": 1}},
                          {"kind": "attack", "baseDamage": 8, "maxRange": 3, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "isAreaAttack": true, "isDirectFire": false, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "sub", "unitCategory": 3, "footprintSize": 1, "sightRange": 3, "maxHealth": 100},
          {"key": "destroyer", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 5, "maxRange": 1, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_SUB": 1}},
                          {"kind": "attack", "baseDamage": 10, "maxRange": 5, "minRange": 3, "attackValue2": 5,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_SUB": 2}}]},
          {"key": "depot", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100, "price": 400,
           "templateValue": 400},
          {"key": "flak", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 0, "attackValue2": 5,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "cannon", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "attackText3": "boom", "impactValue": 3, "attackValue9": 100,
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "sniper", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "attackText3": "fx/hit.json", "impactValue": 1,
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "mine", "unitCategory": 0, "footprintSize": 1, "sightRange": 0, "maxHealth": 10, "price": 2,
           "components": [{"kind": "attack", "baseDamage": 30, "maxRange": 0, "minRange": -1, "attackValue2": 1,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}},
                          {"kind": "mine", "mineFlag": true, "mineText1": "", "mineText2": "",
                           "mineTemplateIds": [0]}]},
          {"key": "guard", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 3, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 3, "counterAttackFlag": true, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "layer", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}},
                          {"kind": "minelayer", "minelayerValue": 10, "minelayerFlag": true,
                           "minelayerText1": "", "minelayerText2": ""}]},
          {"key": "detector", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "detectMine", "detectValue1": 50, "detectValue2": 2, "detectTemplateIds": [10],
                           "detectText1": "", "detectText2": "", "detectText3": ""}]},
          {"key": "blindDetector", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "detectMine", "detectValue1": 0, "detectValue2": 0, "detectTemplateIds": [10],
                           "detectText1": "", "detectText2": "", "detectText3": ""}]},
          {"key": "sonarShip", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "sonar", "sonarValue1": 30, "sonarValue2": 2, "sonarValue3": 2,
                           "sonarText": ""}]},
          {"key": "deafShip", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "sonar", "sonarValue1": 30, "sonarValue2": 0, "sonarValue3": 2,
                           "sonarText": ""}]},
          {"key": "disarmer", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "disarmMine", "disarmValue": 40, "disarmText1": "", "disarmText2": ""}]},
          {"key": "freeDisarmer", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "disarmMine", "disarmValue": 0, "disarmText1": "", "disarmText2": ""}]},
          {"key": "bomber", "unitCategory": 2, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "attackType": 2, "baseDamage": 10, "maxRange": 9, "minRange": 1,
                           "attackValue2": 5, "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "dropper", "unitCategory": 2, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "attackType": 2, "baseDamage": 10, "maxRange": 9, "minRange": 1,
                           "attackValue2": 5, "attackValue3": 1, "attackAnimation": "bombs",
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "noisyDetector", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "detectMine", "detectValue1": 0, "detectValue2": 2, "detectTemplateIds": [10],
                           "detectText1": "", "detectText2": "", "detectText3": "sfx_mine_scan"}]},
          {"key": "noisySonarShip", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "sonar", "sonarValue1": 0, "sonarValue2": 2, "sonarValue3": 2,
                           "sonarText": "sfx_sonar"}]}
        ]
      })";
    static constexpr int32_t kTankType = 0;
    static constexpr int32_t kGunType = 1;
    static constexpr int32_t kMortarType = 2;
    static constexpr int32_t kTwinMortarType = 3;
    static constexpr int32_t kSubType = 4;
    static constexpr int32_t kDestroyerType = 5;
    static constexpr int32_t kDepotType = 6;
    static constexpr int32_t kFlakType = 7;
    static constexpr int32_t kCannonType = 8;
    static constexpr int32_t kSniperType = 9;
    static constexpr int32_t kMineType = 10;
    static constexpr int32_t kGuardType = 11;
    static constexpr int32_t kLayerType = 12;
    static constexpr int32_t kDetectorType = 13;
    static constexpr int32_t kBlindDetectorType = 14;
    static constexpr int32_t kSonarShipType = 15;
    static constexpr int32_t kDeafShipType = 16;
    static constexpr int32_t kDisarmerType = 17;
    static constexpr int32_t kFreeDisarmerType = 18;
    static constexpr int32_t kBomberType = 19;
    static constexpr int32_t kDropperType = 20;
    static constexpr int32_t kNoisyDetectorType = 21;
    static constexpr int32_t kNoisySonarShipType = 22;
    // Tests that append their own types number them from here.
    static constexpr int32_t kCombatTypeCount = 23;

    // A 10 x 8 grass map; two human sides, the first active; the animations off. Other types may replace
    // the combat types.
    void makeCombatMap(const std::vector<std::string>& rows = std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0"),
                       const char* types = kCombatTypes) {
        if (map) {
            dropMap();
        }
        kestrelmoor::AbstractAttack::resetBattleRanges();
        loadLevels({{1, rows}}, "", "", types);
        std::tie(me, enemy) = setTwoSides(false);
        makeMap();
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
        kestrelmoor::getGameContext()->setObject("aoe.combat", kestrelmoor::Integer::create(-1));
    }

    // A unit of the type on the tile with the factory's combat parts: the handler, the interaction range,
    // one attack per record, the fire range and the attackable.
    TestUnit* armedUnit(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                        int32_t layer = kGroundLayer) {
        TestUnit* unit = placeUnit(templateId, owner, column, row, layer);
        unit->setHealth(100);
        const kestrelmoor::UnitTemplate* type = kestrelmoor::UnitTemplate::getById(templateId);
        if (type && !type->attacks.empty()) {
            attach(unit, new kestrelmoor::AttackHandlerComponent(), 0, 0);
            attach(unit, new kestrelmoor::InteractionRange(), 1, 0);
            for (size_t index = 0; index < type->attacks.size(); ++index) {
                attach(unit, new kestrelmoor::UnitAttack(), 0, static_cast<int32_t>(index));
            }
            attach(unit, new kestrelmoor::CalculateFireRange(), 0, 0);
        }
        attach(unit, new kestrelmoor::UnitAttackable(), 0, 0);
        return unit;
    }

    // A mine of the owner on the tile, armed like the factory's and completed (task 1).
    TestUnit* mineAt(kestrelmoor::Player* owner, int32_t column, int32_t row, int32_t templateId = kMineType) {
        TestUnit* mine = armedUnit(templateId, owner, column, row, 5);
        tile(column, row)->removeUnit(mine);
        kestrelmoor::UnitMine* component = kestrelmoor::UnitMine::create(mine);
        mine->addComponent(component);
        mine->setMineComponent(component);
        tile(column, row)->addUnit(mine);
        kestrelmoor::TaskData created(1, 0, 0);
        mine->sendTask(&created);
        return mine;
    }

    // Frames name01 .. name(count) cut from the ground frame's texture, and a cached animation of the name
    // with that many frames.
    static void cacheAnimation(const std::string& name, int32_t count) {
        gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        gannet::GNSpriteFrame* ground = frames->spriteFrameByName("Grass1");
        ASSERT_NE(ground, nullptr);
        gannet::GNArray* list = gannet::GNArray::create();
        for (int32_t i = 1; i <= count; ++i) {
            gannet::GNSpriteFrame* frame =
                gannet::GNSpriteFrame::createWithTexture(ground->getTexture(), gannet::GNRect(0, 0, 8, 8));
            const std::string frameName = name + (i <= 9 ? "0" : "") + std::to_string(i);
            frames->addSpriteFrame(frame, frameName.c_str());
            list->addObject(frame);
        }
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(list, 0.1f), name.c_str());
    }

    // Takes the unit off its tile and the map again, for a test that has the battle place it (message 24).
    void unplace(kestrelmoor::Unit* unit) {
        if (kestrelmoor::HexTile* at = map->getTileAt(unit->getColumn(), unit->getRow())) {
            at->removeUnit(unit);
        }
        unit->removeFromParentAndCleanup(false);
    }

    static kestrelmoor::AttackHandlerComponent* handlerOf(kestrelmoor::Unit* unit) {
        return unit->getAttackHandler();
    }
    static kestrelmoor::AbstractAttack* attackOf(kestrelmoor::Unit* unit, size_t index) {
        return unit->getAttackHandler()->getAttacks().at(index);
    }

    // Sends task 51 from the attacker at the target (or, without one, at the tile); while a replay runs, as
    // its playback would.
    static void attack(kestrelmoor::Unit* attacker, kestrelmoor::Unit* target, int32_t column = 0, int32_t row = 0,
                       bool counter = false) {
        kestrelmoor::CombatTaskData start(51, attacker, target, counter, false, column, row);
        attacker->sendTask(&start.setReplayed(kestrelmoor::ActionRecorder::isReplaying()));
    }

private:
    static void attach(kestrelmoor::Unit* unit, kestrelmoor::Component* component, int32_t priority, int32_t id) {
        if (component->init(unit, priority, nullptr, id)) {
            unit->addComponent(component);
            component->enable();
        }
        component->release();
    }
};

} // namespace kmtest
