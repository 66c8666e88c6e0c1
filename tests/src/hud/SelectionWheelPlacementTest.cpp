// The HUD's selection wheel over a running battle: opening on message 23, placing for the map's zoom,
// closing on taps, actions and the end of the turn.

#include "src/hud/GlobalHud.h"

#include "gannet/base/GNDirector.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/SelectionWheel.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/MenuButton.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "src/object/NodeContainer.h"
#include "support/BattleFixture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kestrelmoor;

namespace {

// hud and map stay null until startBattle has run. The zoom table test reads static functions only
// and so needs no battle; the other tests call startBattle first.
class SelectionWheelPlacementTest : public kmtest::BattleFixture {
protected:
    static constexpr int32_t kColumn = 3;
    static constexpr int32_t kRow = 2;

    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addSizedFrame("ButtonZoom", 40.0f, 40.0f);
    }

    // A US plane above a US tank on the wheel's tile, a US supply truck beside them, and a JP tank.
    void startBattle() {
        kmtest::BattleLevel level;
        level.units = R"([{"column": 3, "row": 2, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 4, "row": 2, "templateId": "plane", "ownerIndex": 0, "unitId": 2, "placementValue": -1},
                          {"column": 2, "row": 2, "templateId": "truck", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
                          {"column": 7, "row": 5, "templateId": "tank", "ownerIndex": 1, "unitId": 4, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        runFrames(2);
        hud = GameScene::getGlobalHud();
        ASSERT_NE(hud, nullptr);
        map = battle->getHexMap();
        // A level holds one unit a tile: the plane flies over to the tank.
        Unit* plane = unit(2);
        // The plane leaves its old tile before it joins the new one, and its own position is set
        // last, so both tiles and the unit agree on where it stands. Without the last step the
        // unit would still report column 4.
        map->getTileAt(4, kRow)->removeUnit(plane);
        map->getTileAt(kColumn, kRow)->addUnit(plane);
        plane->setMapPosition(kColumn, kRow);
    }

    // Asks the HUD afresh on each call, so a test sees at once whether a message opened or closed
    // the wheel. A wheel that has to be looked at after closing must be retained first.
    SelectionWheel* wheel() const { return hud->getSelectionWheel(); }
    static Unit* unit(int32_t id) { return Unit::getUnitById(id); }

    GlobalHud* hud = nullptr;
    HexMap* map = nullptr;
};

TEST_F(SelectionWheelPlacementTest, TheWheelShrinksAndMovesOffItsTileAsTheMapZoomsOut) {
    struct Case {
        float mapScale;
        float wheelScale;
        float length;
    };
    // The wheel's scale is twice the map's, held between 0.5 and 1: 0.1 gives 0.5, 0.375 gives
    // 0.75 and 1.2 gives 1. The length is 100 up to map scale 0.25 and 0 from 0.5 on, but does not
    // fall in a straight line: halfway, at 0.375, it is 100 times the square root of a half, not
    // 50.
    const Case cases[] = {{0.1f, 0.5f, 100.0f}, {0.25f, 0.5f, 100.0f}, {0.375f, 0.75f, 70.7107f},
                          {0.5f, 1.0f, 0.0f},   {1.2f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapScale);
        EXPECT_FLOAT_EQ(GlobalHud::selectionWheelScale(c.mapScale), c.wheelScale);
        const gannet::GNPoint arcs[] = {GlobalHud::selectionWheelOffset(c.mapScale, 1),
                                        GlobalHud::selectionWheelOffset(c.mapScale, 2),
                                        GlobalHud::selectionWheelOffset(c.mapScale, 3)};
        // The arc type decides the direction. At map scale 0.375 arc 1 moves by about 70.7 across
        // and 35.4 up, arc 2 by 70.7 up, and arc 3 not up at all.
        EXPECT_NEAR(arcs[0].x, c.length, 1e-3f);
        EXPECT_NEAR(arcs[0].y, c.length / 2.0f, 1e-3f);
        EXPECT_NEAR(arcs[1].y, c.length, 1e-3f);
        EXPECT_NEAR(arcs[2].y, 0.0f, 1e-3f);
    }
}

TEST_F(SelectionWheelPlacementTest, TapsOpenAndCloseTheWheelAndATapOnItsOwnTileLeavesItOpen) {
    startBattle();
    // The wheel sends 135 when it opens and 136 when it closes. The log must exist before the
    // first tap, since the whole sequence is compared at the end.
    kmtest::MessageLog log({135, 136});
    dispatchMessageNow(23, kColumn, kRow);
    ASSERT_NE(wheel(), nullptr);
    EXPECT_TRUE(wheel()->isOpen());
    EXPECT_EQ(wheel()->getParent(), hud);
    EXPECT_EQ(wheel()->getZOrder(), -10);
    EXPECT_EQ(wheel()->getTile(), map->getTileAt(kColumn, kRow));
    dispatchMessageNow(23, kColumn, kRow);
    EXPECT_EQ(wheel(), nullptr) << "the second tap closes it";

    // Message 23 toggles the wheel, while message 21 on the wheel's own tile leaves it alone and
    // on another tile closes it.
    dispatchMessageNow(23, kColumn, kRow);
    dispatchMessageNow(21, kColumn, kRow);
    ASSERT_NE(wheel(), nullptr) << "its own tile";
    // Keeps the wheel alive after the HUD lets go of it, so that its missing parent can still be
    // checked.
    gannet::GNRetained<SelectionWheel> closing(wheel());
    dispatchMessageNow(21, kColumn + 1, kRow);
    EXPECT_EQ(wheel(), nullptr);
    EXPECT_EQ(closing->getParent(), nullptr);
    auto* overlay = dynamic_cast<HUDComponent*>(unit(2)->getComponentByName("hud"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getFullGroup()->getParent(), overlay->getContainer()) << "lent back";

    dispatchMessageNow(23, kColumn, kRow);
    dispatchMessageNow(70, 0, 0);
    EXPECT_EQ(wheel(), nullptr) << "an interaction was used";
    dispatchMessageNow(23, -1, kRow);
    EXPECT_EQ(wheel(), nullptr) << "no tile";
    dispatchMessageNow(23, kColumn, kRow);
    hud->onEndTurnPressed(nullptr);
    EXPECT_EQ(wheel(), nullptr) << "the end of the turn";
    std::vector<int32_t> ids;
    for (const auto& entry : log.entries) {
        ids.push_back(entry[0]);
    }
    // Four openings, each closed once: by the second tap, the tap on the neighbouring tile,
    // message 70 and the end of the turn. The tap at column -1 adds nothing, and neither does the
    // tap on the wheel's own tile.
    EXPECT_EQ(ids, (std::vector<int32_t>{135, 136, 135, 136, 135, 136, 135, 136}));
}

TEST_F(SelectionWheelPlacementTest, DraggingTheMapPlacesTheWheelForTheMapsScale) {
    startBattle();
    dispatchMessageNow(23, kColumn, kRow);
    ASSERT_NE(wheel(), nullptr);
    HexTile* tile = map->getTileAt(kColumn, kRow);
    struct Case {
        float mapScale;
        float wheelScale;
        float length;
    };
    for (const Case& c : {Case{0.25f, 0.5f, 100.0f}, Case{0.5f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.mapScale);
        map->setScale(c.mapScale);
        // The new scale has to be set before message 22 goes out, because the wheel is placed from
        // the scale the map has at that moment.
        dispatchMessageNow(22, 0, 0);
        const int32_t arc = wheel()->getArcType();
        // The same rule as in the zoom table, for whichever arc this wheel has: at map scale 0.25
        // arc 1 expects (100, 50) and arc 2 expects 100 up.
        const gannet::GNPoint offset(c.length, arc == 1 ? c.length / 2.0f : arc == 2 ? c.length : 0.0f);
        // The offset is given in the tile's own space, so the map's scale applies to it as well as
        // to the tile's position.
        const gannet::GNPoint expected = tile->convertToWorldSpaceAR(offset);
        EXPECT_FLOAT_EQ(wheel()->getScale(), c.wheelScale);
        EXPECT_NEAR(wheel()->getPositionX(), expected.x, 0.01f);
        EXPECT_NEAR(wheel()->getPositionY(), expected.y, 0.01f);
    }
}

TEST_F(SelectionWheelPlacementTest, AWheelInTheLeftHalfOfTheWindowOpensToTheRight) {
    startBattle();
    const float half = gannet::GNDirector::sharedDirector()->getWinSize().width / 2.0f;
    bool sawLeft = false;
    bool sawRight = false;
    for (int32_t column = 0; column < 8; ++column) {
        SCOPED_TRACE(column);
        hud->openSelectionWheel(column, 0, nullptr);
        ASSERT_NE(wheel(), nullptr);
        // The expected side is worked out from where the wheel was really placed, not from the
        // column, so the test holds for other map positions and window sizes.
        const bool left = wheel()->getPositionX() < half;
        EXPECT_EQ(wheel()->isMirrored(), left);
        sawLeft = sawLeft || left;
        sawRight = sawRight || !left;
        hud->closeSelectionWheel();
    }
    // If all columns fell into one half, the loop would pass with only one opening direction
    // tried.
    EXPECT_TRUE(sawLeft && sawRight) << "the map spans both halves";
}

TEST_F(SelectionWheelPlacementTest, ATouchOnALoneUnitSelectsItOnlyWhileNoWheelIsOpen) {
    startBattle();
    // The open case has to come first: the closed case leaves the truck selected, and nothing here
    // clears the selection between the rounds.
    for (const bool wheelOpen : {true, false}) {
        SCOPED_TRACE(wheelOpen);
        if (wheelOpen) {
            dispatchMessageNow(23, kColumn, kRow);
        }
        EXPECT_EQ(GlobalHud::isSelectionWheelOpen(), wheelOpen);
        TaskData touch(kLongPressTask, 0, 0);
        unit(3)->sendTask(&touch);
        EXPECT_EQ(getGameContext()->getObject("active.selection") == unit(3), !wheelOpen);
        hud->closeSelectionWheel();
    }
}

TEST_F(SelectionWheelPlacementTest, ASupplyButtonKeepsTheWheelOpenWhileTheTargetStillNeedsSupply) {
    startBattle();
    Unit* truck = unit(3);
    Unit* tank = unit(1);
    SupplyComponent* supply = truck->getSupplyComponent();
    ASSERT_NE(supply, nullptr);
    // The truck's interaction mode and the mark on the tank are set up by hand before any wheel
    // opens, so that the tank's entry comes out as a supply entry, which the kind check below
    // confirms.
    truck->getContext()->setInt("unit.interactionmode", 5);
    tank->setTargetMarked(true);
    struct Case {
        const char* name;
        int32_t health;
        int32_t load;
        bool staysOpen;
    };
    // Staying open takes both a damaged target and load left in the truck; each of the other two
    // rows takes away one of them.
    const Case cases[] = {{"still damaged", 10, 10, true}, {"no load left", 10, 0, false}, {"full", 80, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tank->setHealth(c.health);
        supply->setSupplyLoad(c.load);
        hud->openSelectionWheel(kColumn, kRow, truck);
        ASSERT_NE(wheel(), nullptr);
        gannet::GNRetained<SelectionWheel> opened(wheel());
        // The plane above the tank has entry 0, so the tank's entry is number 1, and its button is
        // found under slot 1.
        ASSERT_EQ(opened->getEntries().at(1).kind, SelectionWheel::kSupplyEntry);
        MenuButton* button = opened->getButtonsBySlot().at(1).at(0);
        opened->onButtonReleased(button);
        EXPECT_EQ(wheel() != nullptr, c.staysOpen);
        // While the wheel stays open its action does not count as taken, so the player can press
        // the button again.
        EXPECT_EQ(opened->isActionTaken(), !c.staysOpen);
        hud->closeSelectionWheel();
        runFrames(30);
    }
}

} // namespace
