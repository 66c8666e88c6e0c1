// Units of nobody fall back to the map's context; destroyed ones leave the scene.
#include "src/players/NeutralHandler.h"

#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

using kestrelmoor::Unit;
using kestrelmoor::UnitMessage;

namespace {

// Works on two tanks: unit 1 of player 0 at (1, 1) and unit 2 at (3, 3), whose owner index -1
// means nobody.
class NeutralHandlerTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::BattleLevel level;
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 3, "row": 3, "templateId": "tank", "ownerIndex": -1, "unitId": 2, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kLocalMultiplayer)), nullptr);
        runBattle();
    }

    // The tests do not call the handler themselves; the event reaches it through the shared
    // dispatcher, as one from the game would.
    static void dispatch(int32_t id, Unit* unit) {
        UnitMessage message(id, 0, 0, unit);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }

    // Whether a key set in the context reaches the unit.
    static bool reaches(kestrelmoor::Context* context, Unit* unit) {
        context->setInt("neutral.test", 7);
        const bool reached = unit->getContext()->getInt("neutral.test") == 7;
        // Clears the key for the next call. If the 7 stayed in the map's context, the neutral unit
        // would still find it there and the last check of the fallback test would wrongly see the
        // player's context reach it.
        context->setObject("neutral.test", nullptr);
        return reached;
    }
};

TEST_F(NeutralHandlerTest, APlacedUnitOfNobodyFallsBackToTheMapAndAnOwnedOneToItsPlayer) {
    Unit* neutral = Unit::getUnitById(2);
    Unit* owned = Unit::getUnitById(1);
    kestrelmoor::Context* mapContext = battle->getHexMap()->getContext();
    EXPECT_TRUE(reaches(mapContext, neutral));
    EXPECT_TRUE(reaches(owned->getPlayer()->getContext(), owned));
    EXPECT_FALSE(reaches(owned->getPlayer()->getContext(), neutral));
}

TEST_F(NeutralHandlerTest, ADestroyedUnitOfNobodyLeavesTheSceneUnlessItIsNotInIt) {
    // Held by the test, because the units are still read after the scene may have dropped its
    // reference.
    const gannet::GNRetained<Unit> neutral(Unit::getUnitById(2));
    const gannet::GNRetained<Unit> owned(Unit::getUnitById(1));
    ASSERT_NE(neutral->getParent(), nullptr);
    // Only the event is sent; the unit's health is not touched. An owned unit must stay in the
    // scene as far as this handler is concerned.
    dispatch(kestrelmoor::kUnitKilledEvent, owned.get());
    EXPECT_NE(owned->getParent(), nullptr) << "its player's business";
    dispatch(kestrelmoor::kUnitKilledEvent, neutral.get());
    EXPECT_EQ(neutral->getParent(), nullptr);
    dispatch(kestrelmoor::kUnitKilledEvent, neutral.get());
    EXPECT_EQ(neutral->getParent(), nullptr) << "nothing to take out a second time";
}

} // namespace
