#pragma once

// A battle map's state for the rule tests (paths, sight, combat, passability), without the map's nodes
// and without GL: the level tables and players of MapTables, the level's MapState made the played battle's
// map, and the test doubles of UnitDoubles.h standing on it. Game tests only.

#include "gannet/base/GNPoolManager.h"
#include "src/level/LevelData.h"
#include "src/map/PlayedBattle.h"
#include "src/map/UnitFogView.h"
#include "src/map/UnitPathSearch.h"
#include "src/rules/MapState.h"
#include "src/rules/HexGeometry.h"
#include "support/MapTables.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kmtest {

class MapStateFixture : public testing::Test, public MapTables {
protected:
    void SetUp() override { resetGame(); }

    void TearDown() override {
        dropState();
        resetGame();
    }

    // The level's state, made the played battle's map; tiles are measured as a 64 x 64 frame gives them.
    kestrelmoor::MapState& makeState(int32_t levelId = 1) {
        const kestrelmoor::LevelData* level = kestrelmoor::LevelData::getLevelById(levelId);
        EXPECT_NE(level, nullptr) << levelId;
        kestrelmoor::HexMetrics metrics;
        EXPECT_TRUE(kestrelmoor::computeHexMetrics(64, 64, &metrics));
        state = level ? std::make_shared<kestrelmoor::MapState>(*level, metrics)
                      : std::make_shared<kestrelmoor::MapState>(0, 0, metrics);
        kestrelmoor::getPlayedBattle().setMap(state);
        return *state;
    }

    // One level of the rows (top row first) with the rules' types and two players, the first (human)
    // active, the second computer-controlled; a state made before in the test goes first, with its tables.
    void makeRulesState(const std::vector<std::string>& rows) {
        if (state) {
            dropState();
            resetGame();
        }
        loadLevels({{1, rows}}, "", "", kRulesTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeState();
    }

    // A unit of the template standing on (column, row): its node where the map would put it, and listed
    // on the tile.
    TestUnit* placeUnit(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                        int32_t layer = kGroundLayer, int32_t facing = 0) {
        TestUnit* unit = TestUnit::create(templateId, owner, layer);
        unit->setMapPosition(column, row);
        unit->setFacing(facing);
        unit->setPosition(kestrelmoor::getHexTilePosition(state->getMetrics(), column, row));
        state->addUnit(*tile(column, row), column, row, *unit->getState());
        return unit;
    }

    kestrelmoor::TileState* tile(int32_t column, int32_t row) const { return state->getTile(column, row); }

    // The units' nodes hide and show as on the map.
    bool changeViewers(int32_t column, int32_t row, bool remove) {
        kestrelmoor::UnitFogView view(*state, *tile(column, row));
        return state->changeViewers(kestrelmoor::getPlayedBattle(), *tile(column, row), remove, false, &view);
    }

    // The tile rule for the unit on (column, row).
    bool isPassable(const kestrelmoor::Unit* unit, int32_t column, int32_t row, int32_t rotation, bool respectFog,
                    bool ignoreUnits, bool onGoal, bool ignoreTerrain, bool enemyMinesBlock) const {
        const kestrelmoor::TileState* asked = tile(column, row);
        return state->isPassableFor(kestrelmoor::getPlayedBattle(), kestrelmoor::getMover(*unit), *asked, column, row,
                                    rotation, respectFog, ignoreUnits, onGoal ? asked : nullptr, ignoreTerrain,
                                    enemyMinesBlock);
    }

    // The units the test made go with the pool, then the state.
    void dropState() {
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        if (kestrelmoor::getPlayedBattle().getMap() == state.get()) {
            kestrelmoor::getPlayedBattle().setMap(nullptr);
        }
        state.reset();
    }

    std::shared_ptr<kestrelmoor::MapState> state;
    TestPlayer* me = nullptr;
    TestPlayer* enemy = nullptr;
};

} // namespace kmtest
