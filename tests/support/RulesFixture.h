#pragma once

// A drawn battle map for the rule tests that need the map's nodes (paths with markers, sight and fire
// ranges held as tiles), headless, with the rules' types of MapTables. Game tests only.

#include "src/object/GameEventDispatcher.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/RecorderSaveRecord.h"
#include "support/MapFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace kmtest {

class RulesFixture : public MapFixture {
protected:
    void TearDown() override {
        dropMap();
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
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }

    kestrelmoor::HexTile* tile(int32_t column, int32_t row) const { return map->getTileAt(column, row); }

    // The enemy's recorded turn starts replaying for this side: the recorder rewinds to the units as they
    // stand and waits its half second before the first record. The test purges the recorder.
    void beginReplay() {
        kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::sharedInstance();
        // On the scene, as in a battle: the purge then takes its waiting steps with it.
        if (!recorder->getParent()) {
            scene->addChild(recorder);
        }
        kestrelmoor::RecorderSaveRecord turn;
        kestrelmoor::RecordedAction ping;
        ping.type = 23;
        turn.actions = {ping};
        recorder->applySaveData(turn);
        recorder->takeTurnSnapshot();
        kestrelmoor::TwoPlayerMessage replay(2, 0, 0, me, enemy);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
        ASSERT_TRUE(recorder->isReplayMode());
    }

    TestPlayer* me = nullptr;
    TestPlayer* enemy = nullptr;
};

} // namespace kmtest
