#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/players/AiPlayer.h"
#include "src/players/HumanPlayer.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class GameSceneSetupTest : public kmtest::BattleFixture {};

TEST_F(GameSceneSetupTest, ANewBattleHasItsPlayersMapHudAndUnits) {
    kmtest::BattleLevel level;
    level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
                      {"column": 5, "row": 4, "templateId": "ship", "ownerIndex": 1, "unitId": 7, "placementValue": -1}])";
    loadBattleLevels({level});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    ASSERT_EQ(battle->getPlayers()->count(), 2u);
    EXPECT_NE(battle->getHexMap(), nullptr);
    EXPECT_EQ(GameScene::getGlobalHud()->getScene(), battle.get());
    EXPECT_NE(Unit::getUnitById(3), nullptr);
    EXPECT_EQ(Unit::getUnitIdCounter(), 7);
    EXPECT_EQ(activePlayer(), battle->getPlayers()->objectAtIndex(0));
    endTurn();
    EXPECT_EQ(activePlayer(), battle->getPlayers()->objectAtIndex(1));
}

} // namespace
