/*
 * Checks which interaction buttons a row shows for a unit, how they are linked and highlighted,
 * and how their price badges follow the owner's gold. The fixture loads a small map with cover in
 * column 0 and grass elsewhere, and selectedInfantry() places a unit there with its two components
 * and makes it the active selection. Two tests then call showButtons() on the fixture's bar and
 * read the row back through shownTags(). The gold test goes through a GlobalHud instead, where a
 * dispatched selection message fills the HUD's own bar.
 */
#include "src/hud/InteractionButtonBar.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/menus/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using kestrelmoor::InteractionButton;
using kestrelmoor::InteractionButtonBar;
using kestrelmoor::MenuButtonToggleSprite;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

namespace {

// Tiles: 0 grass, 1 cover (camouflage and fortification), cover in column 0. Unit 0: infantry that
// fortifies and camouflages.
constexpr const char* kBarTypes = R"(
  "tiles": [
    {"key": "grass", "baseCost": 1},
    {"key": "cover", "baseCost": 1, "canCamouflage": true, "canFortify": true}
  ],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "infantry", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 10,
       "canFortify": true, "components": [{"kind": "camouflage", "camouflageType": 0, "camouflageMode": 0}]}
    ]
  })";

// Index into the "types" list of kBarTypes, which has infantry as its single entry.
constexpr int32_t kInfantry = 0;
// The tags identify the buttons in the expected rows. Fortify comes before camouflage when both
// are shown.
constexpr int32_t kFortifyTag = 0;
constexpr int32_t kCamouflageTag = 1;

class InteractionButtonBarTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The badge icons need their frames; a plain texture serves.
        std::vector<unsigned char> pixels(8 * 8 * 4, 255);
        auto* texture = new gannet::GNTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, 8, 8,
                                          gannet::GNSize(8, 8)));
        // The badge needs both pictures: the gold icon and the grey one that greyOpacity() looks
        // for on top of it.
        for (const char* name : {"costGold", "costGoldGray"}) {
            const gannet::GNRect rect(0, 0, 8, 8);
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size), name);
        }
        texture->release();
        // Both map rows read "1 0 0", so column 0 is cover and columns 1 and 2 are grass. A test
        // picks the terrain for its unit through the column alone.
        loadLevels({{1, {"1 0 0", "1 0 0"}}}, "", "", kBarTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
        // Created after the sides and the map, and added to the scene, so a test can show buttons
        // at once.
        bar = InteractionButtonBar::create(nullptr);
        scene->addChild(bar);
    }
    void TearDown() override {
        // The row is emptied and the selection dropped before the base fixture tears down, so
        // neither still refers to a unit of this test while the map goes away.
        bar->clear();
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        RulesFixture::TearDown();
    }
    // Placed, with its fortification and camouflage, and selected.
    TestUnit* selectedInfantry(kestrelmoor::Player* owner, int32_t column, int32_t gold = 100) {
        // The default of 100 is just enough for either button; the gold test passes 99 to fall one
        // short.
        owner->setGold(gold);
        TestUnit* unit = placeUnit(kInfantry, owner, column, 0);
        // The unit's context hangs below the game's, the same context that holds the active
        // selection.
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kmtest::attachComponent<kestrelmoor::UnitFortify>(unit, "fortify");
        kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }
    // Keeps the order of the row, which the first test also checks to run from left to right.
    std::vector<int32_t> shownTags() const {
        std::vector<int32_t> tags;
        for (MenuButtonToggleSprite* button : bar->getButtons()) {
            tags.push_back(button->getTag());
        }
        return tags;
    }
    // Opacity of the grey overlay of the button's gold badge; -1 without one.
    static int greyOpacity(MenuButtonToggleSprite* button) {
        gannet::GNNode* icon = button->getChildByTag(InteractionButton::kGoldIconTag);
        gannet::GNArray* children = icon ? icon->getChildren() : nullptr;
        // The grey picture is expected as the first child of the gold icon. A missing icon, an
        // icon without children and a first child that is not a sprite all end in -1, which no
        // real opacity can equal, so a missing overlay cannot pass for a transparent one.
        auto* grey = children && children->count() ? dynamic_cast<gannet::GNSprite*>(children->objectAtIndex(0))
                                                   : nullptr;
        return grey ? grey->getOpacity() : -1;
    }

    InteractionButtonBar* bar = nullptr;
};

TEST_F(InteractionButtonBarTest, TheRowHoldsTheButtonsWhoseRulesHoldForTheActivePlayersUnit) {
    struct Case {
        const char* name;
        bool mine;
        int32_t column;
        bool fortified;
        std::vector<int32_t> tags;
        size_t shownTasks;
    };
    // Cover allows both buttons, and a unit already fortified loses only the fortify one. On grass
    // the row is empty, yet task 130 is still seen once. For the enemy's unit there are neither
    // buttons nor a task.
    const Case cases[] = {
        {"on cover", true, 0, false, {kFortifyTag, kCamouflageTag}, 1},
        {"fortified on cover", true, 0, true, {kCamouflageTag}, 1},
        {"on grass", true, 1, false, {}, 1},
        {"the computer's unit", false, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        TestUnit* unit = selectedInfantry(c.mine ? me : enemy, c.column);
        // Set before showButtons(), since the row is read straight after that call and must
        // already reflect it.
        unit->setFortified(c.fortified);
        // The log is new in each round, so its counts start at zero. It listens to no messages,
        // only to task 130 of this unit.
        UnitEventLog log({});
        log.watch(unit, {130});
        bar->showButtons(unit);
        EXPECT_EQ(shownTags(), c.tags) << c.name;
        EXPECT_EQ(log.count('T', 130), c.shownTasks) << c.name;
        const std::vector<MenuButtonToggleSprite*> buttons = bar->getButtons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(buttons[i]->isVisible() && buttons[i]->isEnabled()) << c.name;
            if (i > 0) {
                EXPECT_GT(buttons[i]->getPositionX(), buttons[i - 1]->getPositionX()) << c.name;
                // The links must agree in both directions, or moving right and then left would not
                // return to the same button.
                EXPECT_EQ(buttons[i - 1]->getRightNeighbor(), buttons[i]) << c.name;
                EXPECT_EQ(buttons[i]->getLeftNeighbor(), buttons[i - 1]) << c.name;
            }
        }
        bar->clear();
    }
}

TEST_F(InteractionButtonBarTest, HiddenTagsStayOutAndHighlightedOnesPulse) {
    TestUnit* unit = selectedInfantry(me, 0);
    bar->setHiddenTags({kFortifyTag});
    bar->setHighlightTags({kCamouflageTag});
    bar->showButtons(unit);
    // ASSERT stops the test here if the row is empty, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(shownTags(), std::vector<int32_t>{kCamouflageTag});
    MenuButtonToggleSprite* camouflage = bar->getButtons().front();
    EXPECT_NE(camouflage->getActionByTag(InteractionButtonBar::kPulseActionTag), nullptr);
    // Clearing must also end the pulse and hide the button, not merely take it out of the row.
    bar->clear();
    EXPECT_EQ(camouflage->getActionByTag(InteractionButtonBar::kPulseActionTag), nullptr);
    EXPECT_FALSE(camouflage->isVisible());
}

TEST_F(InteractionButtonBarTest, TheGreyOverlayMarksAPriceTheOwnerCannotPayAndFollowsTheGold) {
    kestrelmoor::GlobalHud* hud = kestrelmoor::GlobalHud::create(nullptr, kestrelmoor::getGameContext(), 1);
    ASSERT_NE(hud, nullptr);
    scene->addChild(hud);
    TestUnit* unit = selectedInfantry(me, 0, 99);
    kestrelmoor::UnitMessage selected(12, 0, 0, unit);
    // Nothing runs between this call and the reading of the row, so the HUD has to fill its bar
    // during the dispatch itself.
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&selected);
    const std::vector<MenuButtonToggleSprite*> buttons = hud->getButtonBar()->getButtons();
    ASSERT_EQ(buttons.size(), 2u);
    for (MenuButtonToggleSprite* button : buttons) {
        // With 99 gold neither button can be paid for, so the grey picture covers both badges
        // completely.
        EXPECT_EQ(greyOpacity(button), 255) << button->getTag();
    }
    // The gold message refreshes the badges of the selected unit's buttons.
    me->setGold(100);
    for (MenuButtonToggleSprite* button : buttons) {
        EXPECT_EQ(greyOpacity(button), 0) << button->getTag();
    }
    // The HUD belongs to this test alone, so its row is emptied and it leaves the scene before the
    // fixture's TearDown().
    hud->getButtonBar()->clear();
    scene->removeChild(hud, true);
}

} // namespace
