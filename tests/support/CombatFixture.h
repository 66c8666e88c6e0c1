#pragma once

// A drawn rules map with unit types that carry attacks, and units armed with the real attack handler,
// attacks, fire range and attackable, for the combat tests. Game tests only.

#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/InteractionRange.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/Integer.h"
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
    // the frame animation "boom" after 100 ms), 9 sniper (a Spine impact file).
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
                           "damageFactors": {"UNIT_CAT_LAND": 1}}]}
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

    // A 10 x 8 grass map; two human sides, the first active; the animations off.
    void makeCombatMap(const std::vector<std::string>& rows = std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0")) {
        if (map) {
            dropMap();
        }
        kestrelmoor::AbstractAttack::resetBattleRanges();
        loadLevels({{1, rows}}, "", "", kCombatTypes);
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

    static kestrelmoor::AttackHandlerComponent* handlerOf(kestrelmoor::Unit* unit) {
        return unit->getAttackHandler();
    }
    static kestrelmoor::AbstractAttack* attackOf(kestrelmoor::Unit* unit, size_t index) {
        return unit->getAttackHandler()->getAttacks().at(index);
    }

    // Sends task 51 from the attacker at the target (or, without one, at the tile).
    static void attack(kestrelmoor::Unit* attacker, kestrelmoor::Unit* target, int32_t column = 0, int32_t row = 0,
                       bool counter = false) {
        kestrelmoor::CombatTaskData start(51, attacker, target, counter, false, column, row);
        attacker->sendTask(&start);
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
