// The action bar of units that carry others: a transporter's place buttons in a running battle (tooltip,
// the scene's interaction flag, the other buttons going off) and a carrier's own and resupply buttons.
#include "src/hud/UnitActionBar.h"

#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"
#include "support/CarrierFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::GlobalHud;
using kestrelmoor::MenuButton;
using kestrelmoor::MenuButtonToggleSprite;
using kestrelmoor::Unit;

namespace {

// Keeps the order of the bar, so comparing the result checks the number and the order of the
// buttons as well as their tags.
std::vector<int32_t> tagsOf(const std::vector<MenuButton*>& buttons) {
    std::vector<int32_t> tags;
    for (const MenuButton* button : buttons) {
        tags.push_back(button->getTag());
    }
    return tags;
}

// Null stands for two cases: no button has the tag, or the one that has it is not a toggle.
MenuButtonToggleSprite* barButton(GlobalHud* hud, int32_t tag) {
    for (MenuButton* button : hud->getActionBarButtons()) {
        if (button->getTag() == tag) {
            return dynamic_cast<MenuButtonToggleSprite*>(button);
        }
    }
    return nullptr;
}

// The battle is not started in a SetUp() but by selectedTransporter(), so a test must call that
// before it uses the battle or its HUD.
class PlaceButtonBattleTest : public kmtest::BattleFixture {
protected:
    // A transporter with two tanks aboard on the grass of a new battle, selected with its bar filled.
    Unit* selectedTransporter() {
        kmtest::BattleLevel level;
        level.rows = std::vector<std::string>(6, "0 0 0 0 0 0 0 0");
        loadBattleLevels({level});
        EXPECT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        // Both tanks get their ids before the spawn, because the cargo list is flat and names each
        // unit by its id followed by its type.
        const int32_t first = Unit::nextUnitId();
        const int32_t second = Unit::nextUnitId();
        Unit* transporter = kestrelmoor::UnitFactory::sharedInstance()->spawnUnitWithCargo(
            {first, kTank, second, kTank}, Unit::nextUnitId(), kTransporter, 0, 3, 2, 0);
        EXPECT_NE(transporter, nullptr);
        // The failed expectation does not leave the function, so the null is handed back before
        // the transporter is used.
        if (!transporter) {
            return nullptr;
        }
        EXPECT_EQ(transporter->getTransportComponent()->getLoadedUnits().size(), 2u);
        // Takes the place of a tap: the selection is written into the game context first, then the
        // bar is filled for the same unit.
        kestrelmoor::getGameContext()->setObject("active.selection", transporter);
        battle->getGlobalHud()->refreshActionBar(transporter, false);
        return transporter;
    }
};

TEST_F(PlaceButtonBattleTest, APlaceButtonShowsItsTooltipAndHoldsTheInteractionFlagWhileItIsOn) {
    Unit* transporter = selectedTransporter();
    ASSERT_NE(transporter, nullptr);
    GlobalHud* hud = battle->getGlobalHud();
    // Two units aboard give two place buttons, with the tags 13 and 14.
    ASSERT_EQ(tagsOf(hud->getActionBarButtons()), (std::vector<int32_t>{13, 14}));
    // Switched off beforehand, so that the true expected below can only come from the press.
    battle->setInputDelegateActive(false);
    MenuButtonToggleSprite* place = barButton(hud, 13);
    place->activate();
    EXPECT_TRUE(battle->isInteractionModeActive());
    EXPECT_TRUE(battle->isInputDelegateActive()) << "the scene takes the taps on the map";
    EXPECT_EQ(hud->getTooltipButtonId(), 13);
    EXPECT_EQ(transporter->getContext()->getInt("unit.interactionmode"), 13);
    // The second press of the same button switches it off. The interaction flag drops at once,
    // while the tooltip needs the frames below to fade.
    place->activate();
    EXPECT_FALSE(battle->isInteractionModeActive());
    runFrames(40);
    EXPECT_EQ(hud->getTooltipButtonId(), -1) << "faded out";
    EXPECT_EQ(transporter->getContext()->getInt("unit.interactionmode"), -1);
}

TEST_F(PlaceButtonBattleTest, ASecondPlaceButtonTurnsTheFirstOffAndKeepsItsOwnMode) {
    Unit* transporter = selectedTransporter();
    ASSERT_NE(transporter, nullptr);
    GlobalHud* hud = battle->getGlobalHud();
    MenuButtonToggleSprite* first = barButton(hud, 13);
    MenuButtonToggleSprite* second = barButton(hud, 14);
    ASSERT_TRUE(first && second);
    // Has to exist before the first press, since it is to hold the messages of both.
    kmtest::UnitEventLog log({69, 70});
    first->activate();
    second->activate();
    EXPECT_FALSE(first->isToggled());
    EXPECT_TRUE(second->isToggled());
    // Pressing the second button switches the first off, and that sends a single message 70 whose
    // first parameter is the tag of the button that went off.
    ASSERT_EQ(log.of('M', 70).size(), 1u);
    EXPECT_EQ(log.of('M', 70).front().param1, 13);
    // Both buttons write to the same context entry. If the first one's switching off cleared it
    // after the second had set it, this would read -1.
    EXPECT_EQ(transporter->getContext()->getInt("unit.interactionmode"), 14);
    EXPECT_TRUE(battle->isInteractionModeActive()) << "the first button's end does not end the second's mode";
    EXPECT_EQ(hud->getTooltipButtonId(), 14);
}

// Needs no running battle: the HUD is created by itself, hung into the fixture's scene and reached
// through the event dispatcher.
class CarrierBarTest : public kmtest::CarrierFixture {
protected:
    void SetUp() override {
        CarrierFixture::SetUp();
        makeCarrierMap(4);
        hud = GlobalHud::create(nullptr, kestrelmoor::getGameContext(), 1);
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud);
    }
    // The base class comes last, so the bar, the selection and the handler are cleared while the
    // scene and its units are still there. The handler is shared, so without the purge it would
    // carry its state into the next test.
    void TearDown() override {
        hud->hideActionBar(false);
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        kestrelmoor::InteractionButtonHandler::purge();
        CarrierFixture::TearDown();
    }

    // A child of the fixture's scene, which keeps it alive; it is not released here.
    GlobalHud* hud = nullptr;
};

TEST_F(CarrierBarTest, ACarrierShowsItsOwnButtonAndAtMostOneResupplyButton) {
    struct Plane {
        bool own;
        // In the cases below 3 counts as ready, while 0, 1 and 2 call for a resupply.
        int32_t turns;
    };
    struct Case {
        const char* name;
        std::vector<Plane> planes;
        int32_t supplyLoad;
        std::vector<int32_t> tags;
    };
    const int32_t unboard = kestrelmoor::CarrierComponent::kUnboardMode;
    const int32_t restock = kestrelmoor::CarrierComponent::kRestockMode;
    // The resupply button needs a plane of the carrier's own side that lacks turns, and load to
    // give. Three such planes still bring one button, a load of 0 brings none, and an empty
    // carrier shows no button at all.
    const Case cases[] = {
        {"no plane aboard", {}, 5, {}},
        {"every plane ready", {{true, 3}, {true, 3}}, 5, {unboard}},
        {"one plane to resupply", {{true, 3}, {true, 1}}, 5, {unboard, restock}},
        {"three planes to resupply", {{true, 1}, {true, 2}, {true, 0}}, 5, {unboard, restock}},
        {"the carrier's load used up", {{true, 1}}, 0, {unboard}},
        {"only another side's plane lacks turns", {{true, 3}, {false, 1}}, 5, {unboard}},
    };
    // Each case puts its ship in the next column, 0 to 5, because the ships of earlier cases are
    // not removed here.
    int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmtest::TestUnit* ship = carrierAt(me, column++, 2);
        supply->setSupplyLoad(c.supplyLoad);
        for (const Plane& plane : c.planes) {
            planeAboard(ship, plane.own ? me : enemy, plane.turns);
        }
        kestrelmoor::getGameContext()->setObject("active.selection", ship);
        kestrelmoor::UnitMessage selected(12, 0, 0, ship);
        // The bar is filled in answer to this message and not by a direct refresh, so the test
        // also covers the HUD's listening. The selection is set before it is sent.
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&selected);
        EXPECT_EQ(tagsOf(hud->getActionBarButtons()), c.tags);
        // Empties the bar between cases, so that buttons left from one cannot be taken for those
        // of the next.
        hud->hideActionBar(false);
    }
}

} // namespace
