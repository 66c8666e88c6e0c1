// The action bar and the interaction buttons in a battle on the resource kit's sample level, where the HUD
// is the battle's own.
#include "src/hud/UnitActionBar.h"

#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "support/SampleLevelFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrelmoor;

namespace {

// Ids that the units have once level 101 is loaded. select() finds them by these numbers, so a
// change to the level's units may need a change here.
constexpr int32_t kInfantryId = 1;
constexpr int32_t kTruckId = 4;
constexpr int32_t kFortifyTag = 0;

class ActionBarBattleTest : public kmtest::SampleLevelFixture {
protected:
    // The HUD belongs to the running battle, so it is fetched only after the battle has started
    // and 30 frames have passed. A failed assertion here keeps the test body from running, so the
    // tests can use the pointer unchecked.
    void SetUp() override {
        SampleLevelFixture::SetUp();
        ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer, 1, 1000)), nullptr);
        runBattle();
        runFrames(30);
        hud = GameScene::getGlobalHud();
        ASSERT_NE(hud, nullptr);
    }
    // Selected as a tap does: the unit's task 6.
    Unit* select(int32_t unitId) {
        Unit* unit = Unit::getUnitById(unitId);
        EXPECT_NE(unit, nullptr);
        // A function that returns a value cannot use ASSERT, so a missing unit is reported above,
        // skipped here and returned as null for the caller to check.
        if (unit) {
            unit->getContext()->setParent(unit->getPlayer()->getContext());
            TaskData tapped(6, 0, 0);
            unit->sendTask(&tapped);
            // The bar is read only after these frames, which give the selection time to take
            // effect.
            runFrames(20);
        }
        return unit;
    }
    // Null means that the bar does not offer the button at present, and the tests use it in that
    // sense.
    MenuButton* barButton(int32_t tag) const {
        for (MenuButton* button : hud->getActionBarButtons()) {
            if (button->getTag() == tag) {
                return button;
            }
        }
        return nullptr;
    }

    // Belongs to the battle's scene and is fetched anew for each test; it is not released here.
    GlobalHud* hud = nullptr;
};

TEST_F(ActionBarBattleTest, ASelectedInfantryShowsFortifyBetweenTheWings) {
    Unit* infantry = select(kInfantryId);
    ASSERT_EQ(infantry, getGameContext()->getObject("active.selection"));
    MenuButton* fortify = barButton(kFortifyTag);
    ASSERT_NE(fortify, nullptr);
    const UnitActionBar* bar = hud->getActionBar();
    ASSERT_TRUE(bar->getLeftWing()->isVisible() && bar->getRightWing()->isVisible());
    for (MenuButton* button : hud->getActionBarButtons()) {
        // The button's own zero point in world space plus half its width gives its middle, which
        // has to lie between the two wings.
        const float x = button->convertToWorldSpace(gannet::GNPointZero).x + button->getContentSize().width / 2.0f;
        EXPECT_GT(x, bar->getLeftWing()->getPositionX()) << button->getTag();
        EXPECT_LT(x, bar->getRightWing()->getPositionX()) << button->getTag();
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << button->getTag();
    }
    // Deselected, the bar empties.
    TaskData tapped(6, 0, 0);
    // Task 6 works as a switch: select() sent it once to select the unit, and the second one takes
    // the selection back.
    infantry->sendTask(&tapped);
    runFrames(20);
    EXPECT_TRUE(hud->getActionBarButtons().empty());
    EXPECT_FALSE(bar->getMiddleWing()->isVisible());
}

TEST_F(ActionBarBattleTest, AButtonSwitchedOnTurnsTheOthersOnTheBarOffExceptTheKeptTags) {
    select(kInfantryId);
    // The cast gives null both for a missing button and for one that is no toggle, so the one
    // assertion covers both.
    auto* fortify = dynamic_cast<MenuButtonToggleSprite*>(barButton(kFortifyTag));
    ASSERT_NE(fortify, nullptr);
    struct Case {
        const char* name;
        // Tags that are left on. Fortify has tag 0, so {3, 9} switches it off with one message 70,
        // while {0} leaves it on and sends none.
        std::vector<int32_t> kept;
        bool stays;
    };
    const Case cases[] = {
        {"attack select keeps silent run only", {3, 9}, false},
        {"its own tag is kept", {0}, true},
    };
    for (const Case& c : cases) {
        // Switched on again for each case, since the first case leaves it off.
        fortify->setToggled(true);
        // Made after setToggled(), so that only messages sent by the untoggling are counted.
        kmtest::UnitEventLog log({70});
        const int32_t gold = activePlayer()->getTotalGold();
        InteractionButtonHandler::sharedInstance()->untoggleAllExcept(c.kept);
        EXPECT_EQ(fortify->isToggled(), c.stays) << c.name;
        EXPECT_EQ(log.count('M', 70), c.stays ? 0u : 1u) << c.name;
        EXPECT_EQ(activePlayer()->getTotalGold(), gold) << c.name << ": switching off costs nothing";
    }
}

TEST_F(ActionBarBattleTest, SupplySelectShowsItsTooltipWhenSwitchedOnAndWhenSwitchedOff) {
    Unit* truck = select(kTruckId);
    ASSERT_NE(truck, nullptr);
    MenuButtonToggleSprite* button = SupplyComponent::getActiveSelectionButton();
    ASSERT_NE(button, nullptr);
    const struct {
        const char* name;
        bool toggled;
        int32_t mode;
    } steps[] = {{"on", true, 5}, {"off", false, -1}};
    // The steps share one button and depend on their order: the first activate() switches it on,
    // the second switches it off again.
    for (const auto& step : steps) {
        // Without this the tooltip left by the first step would satisfy the check of the second.
        hud->dismissTooltip();
        ASSERT_EQ(hud->getTooltipButtonId(), -1);
        button->activate();
        EXPECT_EQ(button->isToggled(), step.toggled) << step.name;
        EXPECT_EQ(hud->getTooltipButtonId(), 5) << step.name;
        EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), step.mode) << step.name;
    }
}

// A truck whose load ran out while its supply button was on leaves the supply mode: nothing would answer a
// tap on a target.
TEST_F(ActionBarBattleTest, ASupplierThatCanNoLongerSupplyLeavesTheSupplyMode) {
    Unit* truck = select(kTruckId);
    ASSERT_NE(truck, nullptr);
    MenuButtonToggleSprite* button = SupplyComponent::getActiveSelectionButton();
    ASSERT_NE(button, nullptr);
    button->activate();
    ASSERT_EQ(truck->getContext()->getInt("unit.interactionmode"), 5);
    truck->getSupplyComponent()->setSupplyLoad(0);
    hud->getActionBar()->refresh(truck, false);
    // No frame has run since refresh(), so the toggle and the mode must already be back when that
    // call returns. Only the tooltip gets time to go.
    EXPECT_FALSE(button->isToggled());
    EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), -1);
    // The tooltip fades out.
    runFrames(60);
    EXPECT_NE(hud->getTooltipButtonId(), 5);
    EXPECT_EQ(barButton(5), nullptr);
}

// A truck supplies units of its own layer by tapping them: its bar offers the supply button only for targets
// on another layer, and keeps it while the supply mode is on.
TEST_F(ActionBarBattleTest, ATruckOffersTheSupplyButtonOnlyForTargetsOnAnotherLayerOrInItsMode) {
    Unit* truck = select(kTruckId);
    ASSERT_NE(truck, nullptr);
    // These checks fix what the table leaves out: a supplier that is not stationary and still has
    // load, so that only the layer and the mode vary.
    ASSERT_FALSE(truck->isStationarySupplier());
    SupplyComponent* supply = truck->getSupplyComponent();
    ASSERT_NE(supply, nullptr);
    ASSERT_GT(supply->getSupplyLoad(), 0);
    const struct {
        const char* name;
        bool otherLayerTargets;
        int32_t mode;
        bool offered;
    } cases[] = {
        {"targets on its own layer only", false, -1, false},
        {"a target on another layer", true, -1, true},
        {"its mode on", false, 5, true},
    };
    for (const auto& c : cases) {
        // Each case has one target to supply, so a missing button cannot be put down to a lack of
        // targets.
        truck->getContext()->setInt("unit.supplyable.targets", 1);
        // The mode is written straight into the context, without a press, so the third case tests
        // the refresh alone.
        truck->getContext()->setInt("unit.interactionmode", c.mode);
        supply->setOtherLayerTargets(c.otherLayerTargets);
        hud->getActionBar()->refresh(truck, false);
        EXPECT_EQ(barButton(5) != nullptr, c.offered) << c.name;
    }
    // The last case leaves mode 5 in the truck's context; it goes back to -1, the value for no
    // mode, before the battle is torn down.
    truck->getContext()->setInt("unit.interactionmode", -1);
}

} // namespace
