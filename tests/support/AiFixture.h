/*
 * Sets up a small battle in which the second side belongs to the computer. makeAiMap comes first:
 * it loads the tile and unit types from kAiTypes, makes the two sides and the map, and forgets the
 * memory of the map before. Tests then place units with transportAt, mobileUnit or the inherited
 * helpers, join them with makeSquad and link them to the side's memory with giveMemory. The unit
 * and tile constants are positions in the lists of kAiTypes, so both must change together.
 */
#pragma once

// A drawn rules map with the unit types the computer opponent's tests need, the second side a computer
// player, and armed units as the combat tests make them. Game tests only.

#include "src/players/AiData.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitMovement.h"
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
    // no movement), 7 rifle (direct fire 1..2 base 10, weaker
    // with lost health), 8 mine (range 0), 9 howitzer
    // (indirect 2..4, 2 points).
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
           "actionPoints": 3, "healthLossWeight": 1,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 9,
                           "attackValue3": 1, "isDirectFire": true, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
          {"key": "mine", "unitCategory": 0, "footprintSize": 1, "sightRange": 0, "maxHealth": 10,
           "components": [{"kind": "attack", "baseDamage": 30, "maxRange": 0, "minRange": -1, "attackValue2": 1,
                           "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}},
                          {"kind": "mine", "mineFlag": true, "mineText1": "", "mineText2": "",
                           "mineTemplateIds": [0]}]},
          {"key": "howitzer", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
           "actionPoints": 2,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["forest", 2], ["hill", 2], ["coast", 1], ["shore", 1]]},
                          {"kind": "attack", "baseDamage": 20, "maxRange": 4, "minRange": 2, "attackValue2": 9,
                           "attackValue3": 1, "isDirectFire": false, "damageFactors": {"UNIT_CAT_LAND": 1}}]}
        ]
      })";
    // Template ids count the entries of "types" from 0, so tank, the first, is 0 and howitzer, the
    // tenth, is 9. An entry put in the middle shifts the ids after it, and also the ids inside the
    // JSON, such as transportableTemplateIds [0], which means the tank.
    static constexpr int32_t kAiTank = 0;
    static constexpr int32_t kAiArtillery = 1;
    static constexpr int32_t kAiScout = 2;
    static constexpr int32_t kAiLongGun = 3;
    static constexpr int32_t kAiTransport = 4;
    static constexpr int32_t kAiDepot = 5;
    static constexpr int32_t kAiBunker = 6;
    static constexpr int32_t kAiRifle = 7;
    static constexpr int32_t kAiMine = 8;
    static constexpr int32_t kAiHowitzer = 9;
    // Tile types count the entries of "tiles" the same way: forest is the fourth, so 3. The map
    // rows hold these numbers as text.
    static constexpr int32_t kGrass = 0;
    static constexpr int32_t kForest = 3;
    static constexpr int32_t kHill = 4;

    // One tile that differs from grass: column 0 to 9 from the left, row 0 to 7 from the bottom,
    // and type as a position in the tile list.
    struct TileAt {
        int32_t column;
        int32_t row;
        int32_t type;
    };
    // The rows of a 10 x 8 grass map with the given tiles (rows count from the bottom, as on the map).
    static std::vector<std::string> grassWith(const std::vector<TileAt>& tiles) {
        // Eight lines of ten zeros, the first line being the top of the map. A tile left out of
        // the list stays grass.
        std::vector<std::vector<int32_t>> types(8, std::vector<int32_t>(10, 0));
        for (const TileAt& at : tiles) {
            // The text runs from the top down while rows count from the bottom, hence 7 - row: {2,
            // 0, 3} puts a forest at the third place of the last line, and row 7 lands in the
            // first. The indexing is unchecked, so column and row must lie on the map. If a tile
            // is listed twice, the later entry wins.
            types[static_cast<size_t>(7 - at.row)][static_cast<size_t>(at.column)] = at.type;
        }
        std::vector<std::string> rows;
        for (const std::vector<int32_t>& line : types) {
            std::string text;
            for (const int32_t type : line) {
                // A space goes before each number but the first, which gives "0 0 3 0 0 0 0 0 0 0"
                // for a line with a forest in column 2. This is the same form as the default rows
                // of makeAiMap.
                text += (text.empty() ? "" : " ") + std::to_string(type);
            }
            rows.push_back(text);
        }
        return rows;
    }

    // A transport ship of the owner on the tile, with its hold.
    TestUnit* transportAt(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        // The template is fixed, so the ship should stand on water, coast or shore, the tiles its
        // movement costs in kAiTypes give as 1.
        TestUnit* ship = placeUnit(kAiTransport, owner, column, row);
        auto* hold = kestrelmoor::TransportComponent::create(
            ship, kestrelmoor::UnitTemplate::getById(kAiTransport)->transports.front());
        // The hold is entered twice: in the unit's general component list and in its own transport
        // slot. Code that asks through either one must find the same hold.
        ship->addComponent(hold);
        ship->setTransportComponent(hold);
        return ship;
    }

    // An armed unit that also walks (its movement component, full points and fuel).
    TestUnit* mobileUnit(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row) {
        // Depot, bunker and mine list no movement in kAiTypes, so this helper is meant for the
        // other types.
        TestUnit* unit = armedUnit(templateId, owner, column, row);
        attachComponent<kestrelmoor::UnitMovement>(unit, "move");
        // Points and fuel are filled after the movement component is in place, so the unit can act
        // at once without a turn change. A tank starts with its 4 points, a scout with 6.
        unit->resetActionPoints();
        unit->resetFuel();
        return unit;
    }

    // The computer's turn: its units are the ones acting.
    void makeComputerActive() { setActivePlayer(enemy); }

    // The units form the squad: the first leads, the others follow in order.
    static void makeSquad(int32_t squadId, const std::vector<TestUnit*>& units) {
        // The list must hold at least one unit, as front() on an empty vector is undefined. A list
        // of one makes a leader without members.
        kestrelmoor::Unit* leader = units.front();
        // As with the hold, the component goes both into the general list and into the unit's
        // squad slot. The leader is complete before the members are linked to it.
        auto* lead = kestrelmoor::SquadLeaderComponent::create(leader, 0, "squadLeader");
        leader->addComponent(lead);
        leader->setSquadLeaderComponent(lead);
        leader->setSquadId(squadId);
        // Starts at 1 because the leader at index 0 must not become a member of its own squad.
        for (size_t i = 1; i < units.size(); ++i) {
            auto* follow = kestrelmoor::SquadMemberComponent::create(units[i], 0, "squadMember");
            units[i]->addComponent(follow);
            units[i]->setSquadMemberComponent(follow);
            // The link is made in both directions: the member knows its leader here, and the
            // leader gets the member below. Setting just one would leave a squad that looks
            // different from each end.
            follow->setLeader(leader);
            units[i]->setSquadId(squadId);
            // Members are added in list order, so for {a, b, c} the leader a gets b and then c.
            // Tests that depend on who follows first rely on this.
            lead->addMember(units[i]);
        }
    }

    // The computer side's memory, found through the context of each of its units.
    kestrelmoor::AiData* giveMemory(const std::vector<TestUnit*>& units) {
        // The memory is made by the first call after makeAiMap. Later calls keep it and what it
        // has learned, and just link further units.
        if (!memory) {
            memory = kestrelmoor::AiData::create();
            // The grid is set up from the current map, so makeAiMap must have run before.
            memory->setupGrid(map);
            // Stored once, in the computer player's context, under the key the units look it up
            // by.
            enemy->getContext()->setObject("ai.data", memory);
        }
        for (TestUnit* unit : units) {
            // With the player's context as parent, a lookup of "ai.data" that finds nothing in the
            // unit's own context goes on to the player's. A unit missing from the list is not
            // linked here, so units placed later need another call.
            unit->getContext()->setParent(enemy->getContext());
        }
        return memory;
    }

    // A 10 x 8 map of the rows (grass by default); a human side first, active, then the computer.
    void makeAiMap(const std::vector<std::string>& rows = std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0")) {
        // A test may call this more than once to play on several maps; the old map goes before new
        // types and sides replace those it was made with.
        if (map) {
            dropMap();
        }
        // The battle ranges belong to the class and not to a unit or map, so dropping the map is
        // no reason for them to go. They are reset before the new types load.
        kestrelmoor::AbstractAttack::resetBattleRanges();
        // The rows become level 1, and kAiTypes supplies the tiles and units that their numbers
        // refer to. The types must be loaded before makeMap reads them.
        loadLevels({{1, rows}}, "", "", kAiTypes);
        // Fills the inherited pointers: me is the human side, which acts first, and enemy the
        // computer. Call makeComputerActive to hand the turn over.
        std::tie(me, enemy) = setTwoSides(true);
        // The old memory has its grid from the map dropped above. Clearing the pointer makes the
        // next giveMemory build one for the new map and the new enemy.
        memory = nullptr;
        makeMap();
        // These two settings go into the game's context, not a player's, and are written again for
        // each map so that a value changed by a test does not reach the next map.
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
        kestrelmoor::getGameContext()->setObject("aoe.combat", kestrelmoor::Integer::create(-1));
    }

    // Null until giveMemory is called, and null again after each makeAiMap, so a pointer to it
    // should not be kept across maps.
    kestrelmoor::AiData* memory = nullptr;
};

} // namespace kmtest
