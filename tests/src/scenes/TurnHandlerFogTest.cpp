// A turn start tells every unit before message 6, so that the fog the units apply at message 6 is the new
// side's: its units show, the other side's units out of its sight are no longer drawn.
#include "src/scenes/TurnHandler.h"

#include "src/object/BaseVisualComponent.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

using kestrelmoor::GameSetup;
using kestrelmoor::Unit;

namespace {

class TurnHandlerFogTest : public kmtest::BattleFixture {
protected:
    static bool drawn(int32_t unitId) {
        Unit* unit = Unit::getUnitById(unitId);
        return unit && !unit->isInvisible() && unit->getDrawable()->getMainNode()->isVisible();
    }
};

TEST_F(TurnHandlerFogTest, EachSideSeesItsOwnUnitsAndNotTheFarEnemy) {
    kmtest::BattleLevel level;
    level.rows = std::vector<std::string>(4, "0 0 0 0 0 0 0 0 0 0");
    level.units = R"([
      {"column": 0, "row": 0, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
      {"column": 9, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
    loadBattleLevels({level});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kLocalMultiplayer)), nullptr);
    runBattle();
    runFrames(2);
    EXPECT_TRUE(drawn(1)) << "the first side's tank";
    EXPECT_FALSE(drawn(2)) << "the second side's tank lies in the first side's fog";

    endTurn();
    runFrames(2);
    EXPECT_TRUE(drawn(2)) << "the second side's tank at its turn";
    EXPECT_FALSE(drawn(1)) << "the first side's tank lies in the second side's fog";
}

} // namespace
