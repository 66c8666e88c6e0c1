#include "service/util/Random.h"
#include "src/hud/HUDComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/players/Order.h"
#include "src/script/ScriptManager.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

class MapTapSoakTest : public kmtest::BattleFixture {};

// Every unit in play stands on the tile that lists it, or is carried off the map; the map stays zoomed within
// its limits at a finite place; no selection outlives its unit.
void expectBattleInStep(kestrelmoor::HexMap* map, int32_t turn) {
    for (const auto& [id, unit] : kestrelmoor::Unit::getUnitRegistry()) {
        if (!unit || unit->isRemovedFromPlay() || unit->isDead()) {
            continue;
        }
        if (unit->getTransporter()) {
            EXPECT_EQ(unit->getTile(), nullptr) << "turn " << turn << ", unit " << id;
            continue;
        }
        const kestrelmoor::HexTile* tile = unit->getTile();
        ASSERT_NE(tile, nullptr) << "turn " << turn << ", unit " << id;
        // An overlay that is switched on floats on the map's layer of overlays, unless a wheel borrowed its
        // groups.
        if (auto* hud = dynamic_cast<kestrelmoor::HUDComponent*>(unit->getComponentByName("hud"));
            hud && hud->isEnabled()) {
            ASSERT_NE(hud->getContainer()->getParent(), nullptr) << "turn " << turn << ", unit " << id;
            EXPECT_EQ(hud->getContainer()->getParent()->getParent(), map) << "turn " << turn << ", unit " << id;
        }
        EXPECT_TRUE(tile->containsUnit(unit) || tile->getMine() == unit) << "turn " << turn << ", unit " << id;
    }
    EXPECT_GE(map->getScaleX(), 0.45f) << turn;
    EXPECT_LE(map->getScaleX(), 1.5f) << turn;
    EXPECT_TRUE(std::isfinite(map->getPositionX()) && std::isfinite(map->getPositionY())) << turn;
    auto* selection = dynamic_cast<kestrelmoor::Unit*>(kestrelmoor::getGameContext()->getObject("active.selection"));
    EXPECT_TRUE(!selection || !selection->isDead()) << turn;
}

// The human side taps the window at random through the map's touch input, with frames between the taps, and
// ends its turn; the computer plays its squads under a script's orders. A hundred rounds: each costs the turn
// screens' frames. Of the level's types only the trucks have action points to walk. Units get selected, paths shown and walked, transporters boarded
// and units put on stacks; under LSan nothing is left behind.
TEST_F(MapTapSoakTest, RandomTapsOverManyTurnsKeepTheBattleInStep) {
    kmtest::BattleLevel level;
    level.rows = {"0 0 0 0 1 1 0 0", "0 0 0 0 1 1 0 0", "0 0 0 0 1 1 0 0",
                  "0 0 0 0 1 1 0 0", "0 0 0 0 1 1 0 0", "0 0 0 0 1 1 0 0"};
    level.units = R"([
      {"column": 1, "row": 1, "templateId": "truck", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
      {"column": 2, "row": 2, "templateId": "tank", "ownerIndex": 0, "unitId": 2, "placementValue": -1},
      {"column": 1, "row": 3, "templateId": "transporter", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
      {"column": 2, "row": 4, "templateId": "truck", "ownerIndex": 0, "unitId": 4, "placementValue": -1},
      {"column": 0, "row": 2, "templateId": "plane", "ownerIndex": 0, "unitId": 5, "placementValue": -1},
      {"column": 3, "row": 0, "templateId": "truck", "ownerIndex": 0, "unitId": 12, "placementValue": -1},
      {"column": 4, "row": 2, "templateId": "ship", "ownerIndex": 0, "unitId": 6, "placementValue": -1},
      {"column": 5, "row": 4, "templateId": "carrier", "ownerIndex": 0, "unitId": 7, "placementValue": -1},
      {"column": 3, "row": 3, "templateId": "mine", "ownerIndex": 1, "unitId": 8, "placementValue": -1},
      {"column": 6, "row": 1, "templateId": "truck", "ownerIndex": 1, "unitId": 9, "placementValue": -1,
       "squadId": 1},
      {"column": 7, "row": 3, "templateId": "truck", "ownerIndex": 1, "unitId": 10, "placementValue": -1,
       "squadId": 1},
      {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 11, "placementValue": -1,
       "squadId": 2}])";
    loadBattleLevels({level});
    ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    kestrelmoor::HexMap* map = battle->getHexMap();
    ASSERT_NE(map, nullptr);
    // The computer's squads as a mission script would steer them: one attacks the human side's corner, one
    // holds its ground.
    ASSERT_GE(kestrelmoor::ScriptManager::addOrder(1, 1, 2, -1, 2, kestrelmoor::Order::kAttack), 0);
    ASSERT_GE(kestrelmoor::ScriptManager::addOrder(2, 6, 4, -1, 1, kestrelmoor::Order::kDefend), 0);
    kestrelmoor::PlayerTouchInputComponent* input = map->getTouchInputComponent();
    ASSERT_NE(input, nullptr);
    kmtest::TouchFingers finger(input);
    mvutil::Random random(23);
    int32_t taps = 0;
    // Paths shown (18), walks ended (46) and selections changed (12); the computer's squad steps (126).
    kmtest::MessageLog happened({12, 18, 46, 126});
    float x = 240.0f;
    float y = 160.0f;
    for (int32_t turn = 0; turn < 200; ++turn) {
        kestrelmoor::Player* side = activePlayer();
        ASSERT_NE(side, nullptr) << turn;
        for (int32_t tap = 0; side->isHuman() && tap < 10; ++tap) {
            // A quarter of the taps on a tile near the selected unit, a quarter on any tile, a quarter again
            // where the last one went (a second tap), the rest anywhere in the window.
            const int32_t kind = mvutil::randomInt(random, 0, 3);
            auto* selected = dynamic_cast<kestrelmoor::Unit*>(kestrelmoor::getGameContext()->getObject("active.selection"));
            std::vector<kestrelmoor::HexTile*> near;
            if (kind == 0 && selected && selected->getTile()) {
                near = map->getTilesInRange(selected->getTile(), 2, false);
            }
            if (kind <= 1) {
                kestrelmoor::HexTile* aim =
                    near.empty() ? map->getTileAt(mvutil::randomInt(random, 0, map->getWidth() - 1),
                                                  mvutil::randomInt(random, 0, map->getHeight() - 1))
                                 : near[static_cast<size_t>(mvutil::randomInt(random, 0, static_cast<int32_t>(near.size()) - 1))];
                const gannet::GNPoint view = gannet::GNDirector::sharedDirector()->convertToUI(
                    map->convertToWorldSpace(map->getTilePosition(aim->getMapPositionX(), aim->getMapPositionY())));
                x = view.x;
                y = view.y;
            } else if (kind == 3) {
                x = static_cast<float>(mvutil::randomInt(random, 0, 479));
                y = static_cast<float>(mvutil::randomInt(random, 0, 319));
            }
            taps += kestrelmoor::isInputBlocked() ? 0 : 1;
            finger.down({{0, x, y}});
            runFrames(mvutil::randomInt(random, 0, 1));
            finger.up({0});
            runFrames(mvutil::randomInt(random, 1, 12));
        }
        // A walk still going blocks the input: it ends before the turn does.
        for (int32_t frame = 0; frame < 600 && kestrelmoor::isInputBlocked(); ++frame) {
            runFrames(1);
        }
        expectBattleInStep(map, turn);
        endTurn();
    }
    EXPECT_GT(taps, 300);
    std::map<int32_t, int32_t> counts;
    for (const auto& entry : happened.entries) {
        ++counts[entry[0]];
    }
    EXPECT_GT(counts[12], 20) << "units were selected";
    EXPECT_GT(counts[18], 2) << "paths were shown";
    EXPECT_GT(counts[46], 0) << "units walked";
    EXPECT_GT(counts[126], 10) << "the computer played its squads";
}

} // namespace
