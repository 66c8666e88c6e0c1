#pragma once

// A drawn rules map with the unit types the computer opponent's tests need, the second side a computer
// player, and armed units as the combat tests make them. Game tests only.

#include "support/CombatFixture.h"

#include <string>
#include <vector>

namespace kmtest {

class AiFixture : public CombatFixture {
protected:
    // Tiles: 0 grass, 1 water, 2 rock (blocks fire), 3 forest (camouflage and fortify, attack 1.5, defence
    // 0.5, value 1), 4 hill (fortify, value 2), 5 coast and 6 shore (ships and land units alike).
    // Types: 0 tank (attack 1..1 base 10, 4 points, fortifies), 1 artillery (indirect 2..3 base 20, 2
    // points), 2 scout (camouflage, attack 1..1 base 5, 6 points), 3 long gun (footprint 3, attack 1..2),
    // 4 transport ship (carries tanks, 5 points), 5 depot (capturable, no attack), 6 bunker (attack 1..1,
    // no movement), 7 rifle (direct fire 1..2 base 10), 8 mine (range 0).
    static constexpr const char* kAiTypes = R"(
      "tiles": [
        {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
        {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksFire": true,
         "blocksSight": true},
        {"key": "forest", "baseCost": 2, "attackModifier": 1.5, "defenseModifier": 0.5, "sightBonus": 1,
         "canCamouflage": true, "canFortify": true},
        {"key": "hill", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "sightBonus": 2,
         "canFortify": true},
        {"key": "coast", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "shore", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1}
      ],
      "units": {
        "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR", "UNIT_CAT_BUNKER"],
        "stacking": [[false, false, false, false], [false, false, false, false],
                     [false, false, false, false], [false, false, false, false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 4, "canFortify": true,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1, "UNIT_CAT_SHIP": 1,
                           "UNIT_CAT_BUNKER": 1}}]},
          {"key": "artillery", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 2,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 20, "maxRange": 3, "minRange": 2, "attackValue2": 9,
                           "attackValue3": 1, "isDirectFire": false, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "scout", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "actionPoints": 6,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 1], ["hill", 1], ["coast", 1], ["shore", 1]]},
                          {"kind": "camouflage", "camouflageType": 0},
                          {"kind": "attack", "baseDamage": 5, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "longGun", "unitCategory": 0, "footprintSize": 3, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 3,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "transport", "unitCategory": 1, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 5,
           "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["rock", -1],
                                                          ["forest", -1], ["hill", -1], ["coast", 1], ["shore", 1]]},
                          {"kind": "transport", "capacity": 2, "transportableTemplateIds": [0]}]},
          {"key": "depot", "unitCategory": 3, "footprintSize": 1, "sightRange": 1, "maxHealth": 100,
           "isCapturable": true},
          {"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "rifle", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 3,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "isDirectFire": true, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "mine", "unitCategory": 0, "footprintSize": 1, "sightRange": 0, "maxHealth": 10,
           "components": [{"kind": "attack", "baseDamage": 30, "maxRange": 0, "minRange": -1, "attackValue2": 1,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]}
        ]
      })";
    static constexpr int32_t kAiTank = 0;
    static constexpr int32_t kAiArtillery = 1;
    static constexpr int32_t kAiScout = 2;
    static constexpr int32_t kAiLongGun = 3;
    static constexpr int32_t kAiTransport = 4;
    static constexpr int32_t kAiDepot = 5;
    static constexpr int32_t kAiBunker = 6;
    static constexpr int32_t kAiRifle = 7;
    static constexpr int32_t kAiMine = 8;
    static constexpr int32_t kGrass = 0;
    static constexpr int32_t kForest = 3;
    static constexpr int32_t kHill = 4;

    // A 10 x 8 map of the rows (grass by default); a human side first, active, then the computer.
    void makeAiMap(const std::vector<std::string>& rows = std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0")) {
        if (map) {
            dropMap();
        }
        kestrelmoor::AbstractAttack::resetBattleRanges();
        loadLevels({{1, rows}}, "", "", kAiTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
        kestrelmoor::getGameContext()->setObject("aoe.combat", kestrelmoor::Integer::create(-1));
    }
};

} // namespace kmtest
