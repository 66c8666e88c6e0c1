/*
 * Selects units on a small map and checks which buttons the HUD's action bar then offers, how its
 * wings and buttons are laid out, and how messages change it. The fixture registers plain coloured
 * frames, loads a level with two sides and creates the HUD, which reacts to messages sent through
 * the shared event dispatcher. A test usually makes a unit the active selection in the game
 * context and then sends the selection message, because the two are separate steps. Button lists
 * can be read right after a message, while wings and button scales need about 0.3 seconds of
 * running time to settle.
 */
#include "src/hud/UnitActionBar.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/IconSelectionBar.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitMessage.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "support/DrawnOnBlack.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::GlobalHud;
using kestrelmoor::InteractionButton;
using kestrelmoor::MenuButton;
using kestrelmoor::MenuButtonToggleSprite;
using kestrelmoor::UnitActionBar;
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

// The index of the infantry in the rules text above. The tags below serve both as the buttons'
// node tags and as the ids that the script messages carry.
constexpr int32_t kInfantry = 0;
constexpr int32_t kFortifyTag = 0;
constexpr int32_t kCamouflageTag = 1;
constexpr int32_t kAttackTag = 3;
struct Colour {
    unsigned char r, g, b;
};
// The colours differ clearly, so one pixel tells a button, a wing, a grey or gold marker and the
// empty background apart.
constexpr Colour kRed{200, 0, 0};
constexpr Colour kGreen{0, 200, 0};
constexpr Colour kBlue{0, 0, 200};
constexpr Colour kGrey{90, 90, 90};
constexpr Colour kBlack{0, 0, 0};
// This width sizes the button frame and enters the layout formulas. The literal results 116, 144,
// 20 and 52 in the wing test are worked out for 40 and change with it.
constexpr float kButtonWidth = 40.0f;
constexpr float kWingWidth = 24.0f;

// Handling is finished when this returns. The helpers below rely on that, since they pass messages
// that live on the stack.
void dispatch(kestrelmoor::Message* message) {
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

void dispatchPlain(int32_t id, int32_t param1) {
    kestrelmoor::Message message(id, param1, 0);
    dispatch(&message);
}

// Owns the HUD under test through the scene and provides units that are ready to be selected. The
// helpers read the bar's state from the HUD's current button list, so they must be called again
// after a refresh.
class UnitActionBarTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The buttons, wings and badge icons need their frames: plain colours, told apart when drawn.
        const struct {
            const char* name;
            float width;
            Colour colour;
        } frames[] = {{"costGold", 8, kGreen},       {"costGoldGray", 8, kGrey},  {"ButtonMiddle", kButtonWidth, kRed},
                      {"BigWing", kWingWidth, kBlue}, {"BigWingMiddle", 10, kBlue}};
        // Each frame is a solid block 40 points high. A button takes 40 x 40 = 1600 pixels of four
        // bytes, with full opacity.
        for (const auto& frame : frames) {
            const int width = static_cast<int>(frame.width);
            std::vector<unsigned char> pixels;
            for (int i = 0; i < width * 40; ++i) {
                pixels.insert(pixels.end(), {frame.colour.r, frame.colour.g, frame.colour.b, 255});
            }
            auto* texture = new gannet::GNTexture2D();
            ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, width, 40,
                                              gannet::GNSize(frame.width, 40)));
            const gannet::GNRect rect(0, 0, frame.width, 40);
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
                frame.name);
            // Drops the reference from new. The cached frame holds its own, which keeps the
            // texture alive.
            texture->release();
        }
        // Each row starts with a cover tile followed by two grass tiles, so the column a unit
        // stands in decides whether it can fortify or camouflage.
        loadLevels({{1, {"1 0 0", "1 0 0"}}}, "", "", kBarTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
        // The HUD comes last because it needs the frames, the sides and the map that were set up
        // before it.
        hud = GlobalHud::create(nullptr, kestrelmoor::getGameContext(), 1);
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud);
    }
    void TearDown() override {
        // The bar is emptied while its HUD and unit still exist. The selection and the button
        // handler are shared state that outlives a test, so both are reset before the base fixture
        // takes the map down.
        hud->hideActionBar(false);
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        kestrelmoor::InteractionButtonHandler::purge();
        RulesFixture::TearDown();
    }
    // Placed, with its fortification and camouflage, and selected.
    TestUnit* selectedInfantry(kestrelmoor::Player* owner, int32_t column, int32_t gold = 100) {
        owner->setGold(gold);
        TestUnit* unit = placeUnit(kInfantry, owner, column, 0);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kmtest::attachComponent<kestrelmoor::UnitFortify>(unit, "fortify");
        kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }
    // Announces the selection with message 12. It does not touch the active selection in the game
    // context, which selectedInfantry or armedInfantry must have set before.
    void select(TestUnit* unit) {
        kestrelmoor::UnitMessage selected(12, 0, 0, unit);
        dispatch(&selected);
    }
    std::vector<int32_t> shownTags() const {
        std::vector<int32_t> tags;
        for (MenuButton* button : hud->getActionBarButtons()) {
            tags.push_back(button->getTag());
        }
        return tags;
    }
    // Returns null for a button that is not on the bar at the moment, which is how a disabled
    // button looks to the caller.
    MenuButton* shown(int32_t tag) const {
        for (MenuButton* button : hud->getActionBarButtons()) {
            if (button->getTag() == tag) {
                return button;
            }
        }
        return nullptr;
    }
    // Opacity of the grey overlay of the button's gold badge; -1 without one.
    static int greyOpacity(MenuButton* button) {
        // The overlay is the first child of the gold icon. A missing icon, an empty icon and a
        // first child that is no sprite all end in -1, which matches neither 0 nor 255.
        gannet::GNNode* icon = button->getChildByTag(InteractionButton::kGoldIconTag);
        gannet::GNArray* children = icon ? icon->getChildren() : nullptr;
        auto* grey = children && children->count() ? dynamic_cast<gannet::GNSprite*>(children->objectAtIndex(0))
                                                   : nullptr;
        return grey ? grey->getOpacity() : -1;
    }
    static float windowWidth() { return gannet::GNDirector::sharedDirector()->getWinSize().width; }

    // Placed on the lower row with its fortification and an area attack ready to fire, and selected.
    TestUnit* armedInfantry(kestrelmoor::Player* owner, int32_t column, int32_t gold) {
        owner->setGold(gold);
        // Row 1 keeps this unit off the tile that selectedInfantry uses, as the rules allow no
        // stacking. Without a camouflage component its bar offers fortify and attack.
        TestUnit* unit = placeUnit(kInfantry, owner, column, 1);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kmtest::attachComponent<kestrelmoor::UnitFortify>(unit, "fortify");
        kmtest::TestAttack* attack = kmtest::TestAttack::addTo(unit, {1.0f}, 1);
        attack->makeArea(nullptr, 0.5f);
        kmtest::TestAttackHandler::addTo(unit, attack, 1, 1);
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }

    // Both wings drawn around the bar's buttons, each button at its laid-out place, and the gold marker of
    // a priced button grey while the owner's 99 gold fall short of its 100 and clear at 100.
    void expectDrawnBetweenTheWings() {
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        const int width = static_cast<int>(window.width);
        const int height = static_cast<int>(window.height);
        // The lambdas below capture this buffer by reference. Drawing into it again later changes
        // what they read without having to rebuild them.
        std::vector<uint8_t> pixels = kmtest::drawnOnBlack(hud);
        const auto colourAt = [&](const gannet::GNPoint& point) {
            // Points count y upwards while the buffer's rows start at the top, so the row is
            // mirrored. In a 480 x 320 window the point (10, 0) lies in row 319, at byte (319 x
            // 480 + 10) x 4 = 612520.
            const size_t at = (static_cast<size_t>(height - 1 - static_cast<int>(point.y)) * width +
                               static_cast<size_t>(point.x)) * 4;
            return Colour{pixels[at], pixels[at + 1], pixels[at + 2]};
        };
        const auto expectColour = [&](const gannet::GNPoint& point, Colour colour, const std::string& what) {
            const Colour drawn = colourAt(point);
            EXPECT_TRUE(drawn.r == colour.r && drawn.g == colour.g && drawn.b == colour.b)
                << what << " at " << point.x << ", " << point.y << ": " << int(drawn.r) << " " << int(drawn.g)
                << " " << int(drawn.b);
        };
        const UnitActionBar* bar = hud->getActionBar();
        // The wings' inner edges are at their positions: the left wing reaches 24 points to the
        // left from here and the right wing 24 points to the right. Half a width outwards is
        // therefore the middle of a wing.
        const float left = bar->getLeftWing()->getPositionX();
        const float right = bar->getRightWing()->getPositionX();
        // Half of the 40-point frame height, turned into window coordinates.
        const float wingY = bar->getLeftWing()->convertToWorldSpace(gannet::GNPoint(0, 20)).y;
        expectColour(gannet::GNPoint(left - kWingWidth / 2, wingY), kBlue, "the left wing");
        expectColour(gannet::GNPoint(right + kWingWidth / 2, wingY), kBlue, "the right wing");
        // Four points beyond the outer edge, where nothing of the bar may be drawn.
        expectColour(gannet::GNPoint(left - kWingWidth - 4, wingY), kBlack, "left of the wings");
        ASSERT_EQ(hud->getActionBarButtons().size(), 2u);
        // The gold changes without a new selection, so the marker has to follow the amount by
        // itself. 99 is the last amount that falls short of the price of 100.
        for (int32_t gold : {99, 100}) {
            me->setGold(gold);
            pixels = kmtest::drawnOnBlack(hud);
            for (MenuButton* button : hud->getActionBarButtons()) {
                // The middle of a 40 x 40 button.
                const gannet::GNPoint centre = button->convertToWorldSpace(gannet::GNPoint(20, 20));
                EXPECT_GT(centre.x, left) << button->getTag();
                EXPECT_LT(centre.x, right) << button->getTag();
                expectColour(centre, kRed, "button " + std::to_string(button->getTag()));
                // The attack button is checked for place and colour but not for a gold marker.
                if (button->getTag() == kAttackTag) {
                    continue;
                }
                // The marker's lower left, clear of the price.
                const gannet::GNPoint marker = button->convertToWorldSpace(gannet::GNPoint(31, 26));
                expectColour(marker, gold < 100 ? kGrey : kGreen, "gold marker at " + std::to_string(gold));
            }
        }
    }

    GlobalHud* hud = nullptr;
};

TEST_F(UnitActionBarTest, TheBarHoldsTheButtonsWhoseRulesHoldForTheActivePlayersOwnUnit) {
    struct Case {
        const char* name;
        bool mine;
        bool computerTurn;
        int32_t column;
        bool fortified;
        std::vector<int32_t> tags;
        size_t filledTasks;
    };
    // The cases vary owner, turn, tile and fortification one at a time. Fortify disappears once
    // the unit is fortified, while camouflage stays as long as the tile offers cover.
    const Case cases[] = {
        {"on cover", true, false, 0, false, {kFortifyTag, kCamouflageTag}, 1},
        {"fortified on cover", true, false, 0, true, {kCamouflageTag}, 1},
        {"on grass", true, false, 1, false, {}, 0},
        {"the enemy's unit", false, false, 0, false, {}, 0},
        {"my unit in a computer turn", true, true, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        // Must be set before the selection, because the bar is filled while the message is
        // handled. It is put back at the end of the loop so that the next case starts with a human
        // turn.
        me->setComputer(c.computerTurn);
        TestUnit* unit = selectedInfantry(c.mine ? me : enemy, c.column);
        unit->setFortified(c.fortified);
        UnitEventLog log({});
        // Watching starts after the unit is prepared and before it is selected, so the log counts
        // task 130 from this selection alone. It is expected once when buttons appear and not at
        // all for an empty bar.
        log.watch(unit, {130});
        select(unit);
        EXPECT_EQ(shownTags(), c.tags) << c.name;
        EXPECT_EQ(log.count('T', 130), c.filledTasks) << c.name;
        EXPECT_EQ(unit->getContext()->getInt("unit.interactionmode"), -1) << c.name;
        const std::vector<MenuButton*>& buttons = hud->getActionBarButtons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(buttons[i]->isVisible() && buttons[i]->isEnabled()) << c.name;
            if (i > 0) {
                EXPECT_GT(buttons[i]->getPositionX(), buttons[i - 1]->getPositionX()) << c.name;
                // The controller's ring runs through the bar.
                EXPECT_EQ(buttons[i - 1]->getDownNeighbor(), buttons[i]) << c.name;
                EXPECT_EQ(buttons[i]->getUpNeighbor(), buttons[i - 1]) << c.name;
            }
        }
        if (buttons.size() > 1) {
            // The ring closes here: going up from the first button leads to the last.
            EXPECT_EQ(buttons.front()->getUpNeighbor(), buttons.back()) << c.name;
        }
        EXPECT_EQ(hud->getActionBar()->getIconBar()->getScrollLayer() != nullptr, !c.tags.empty()) << c.name;
        // The middle wing is shown or hidden by an animation, unlike the button list, so time has
        // to pass before it is checked.
        runFor(0.3f);
        EXPECT_EQ(hud->getActionBar()->getMiddleWing()->isVisible(), !c.tags.empty()) << c.name;
        // The next case places a new unit, so the bar is emptied first and nothing is carried
        // over.
        hud->hideActionBar(false);
        me->setComputer(false);
    }
}

TEST_F(UnitActionBarTest, ScriptsDisableAndHighlightIdsThatOutliveTheRefresh) {
    TestUnit* unit = selectedInfantry(me, 0);
    struct Step {
        const char* name;
        int32_t message;
        int32_t id;
        std::vector<int32_t> tags;
        bool camouflagePulses;
    };
    // The steps build on each other and their order matters. Messages 82 and 81 disable and enable
    // one id, 84 and 83 do so for all of them, 85 starts a highlight and 86 stops it. After
    // everything is disabled, enabling camouflage brings back that button alone, and fortify
    // returns with message 83.
    const Step steps[] = {
        {"fortify disabled", 82, kFortifyTag, {kCamouflageTag}, false},
        {"disabled twice changes nothing", 82, kFortifyTag, {kCamouflageTag}, false},
        {"camouflage highlighted", 85, kCamouflageTag, {kCamouflageTag}, true},
        {"a negative id is ignored", 85, -1, {kCamouflageTag}, true},
        {"the highlight stops", 86, kCamouflageTag, {kCamouflageTag}, false},
        {"all disabled: the only offered buttons go", 84, 0, {}, false},
        {"camouflage enabled again", 81, kCamouflageTag, {kCamouflageTag}, false},
        {"all enabled", 83, 0, {kFortifyTag, kCamouflageTag}, false},
    };
    select(unit);
    for (const Step& step : steps) {
        dispatchPlain(step.message, step.id);
        EXPECT_EQ(shownTags(), step.tags) << step.name;
        // The button is fetched from the component class, not from the bar, so its pulse can be
        // checked even while it is disabled and not shown.
        MenuButton* camouflage = kestrelmoor::UnitCamouflage::getCamouflageButton();
        EXPECT_EQ(camouflage->getActionByTag(UnitActionBar::kPulseActionTag) != nullptr, step.camouflagePulses)
            << step.name;
        // A new selection keeps what scripts set.
        select(unit);
        EXPECT_EQ(shownTags(), step.tags) << step.name << " after a new selection";
    }
    EXPECT_EQ(UnitActionBar::allInteractionIds().size(), 18u + 100u + 100u + 10u + 3u);
}

TEST_F(UnitActionBarTest, AUnitWhoseOnlyButtonsAreDisabledShowsNoBarAndKeepsTheInputOnTheScene) {
    TestUnit* unit = selectedInfantry(me, 0);
    // Both ids are disabled before the first selection, so the bar goes straight to empty without
    // ever having shown a button.
    dispatchPlain(82, kFortifyTag);
    dispatchPlain(82, kCamouflageTag);
    select(unit);
    EXPECT_TRUE(hud->getActionBarButtons().empty());
    EXPECT_FALSE(kestrelmoor::UnitCamouflage::getCamouflageButton()->isVisible());
    // With no buttons there must be no scroll layer, which would otherwise take the input away
    // from the scene.
    EXPECT_EQ(hud->getActionBar()->getIconBar()->getScrollLayer(), nullptr);
    runFor(0.3f);
    EXPECT_FALSE(hud->getActionBar()->getMiddleWing()->isVisible());
}

TEST_F(UnitActionBarTest, TheWingsSpreadOverTheButtonsAndTheBarScrollsWhenTheyDoNotFit) {
    struct Case {
        size_t count;
        float window;
        float wing;
        float bar;
    };
    // Three 40-point buttons: 3 x 40 + 2 x 8 - 20 wide; more than fit: the window less both wings.
    const Case cases[] = {{3, 480, 116, 144}, {1, 480, 20, 52}, {17, 480, 480 - 2 * kWingWidth, 480 - 2 * kWingWidth}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UnitActionBar::wingWidthFor(c.count, kButtonWidth, c.window, kWingWidth), c.wing) << c.count;
        EXPECT_FLOAT_EQ(UnitActionBar::barWidthFor(c.count, kButtonWidth, c.window, kWingWidth), c.bar) << c.count;
    }

    // The infantry's two buttons, laid out: the wings end 68 points apart around the HUD's centre.
    select(selectedInfantry(me, 0));
    runFor(0.3f);
    const UnitActionBar* bar = hud->getActionBar();
    const float centre = hud->getContentSize().width / 2.0f;
    // Two buttons of 40 plus one gap of 8 less half a button: 80 + 8 - 20 = 68.
    const float wing = 2 * kButtonWidth + 0.2f * kButtonWidth - 0.5f * kButtonWidth;
    // The middle wing is stretched by its scale, so its 10-point frame needs a scale of 6.8 to
    // reach 68.
    EXPECT_NEAR(bar->getMiddleWing()->getScaleX() * bar->getMiddleWing()->getContentSize().width, wing, 0.01f);
    EXPECT_NEAR(bar->getLeftWing()->getPositionX(), centre - wing / 2.0f, 0.01f);
    EXPECT_NEAR(bar->getRightWing()->getPositionX(), centre + wing / 2.0f, 0.01f);
    EXPECT_TRUE(bar->getLeftWing()->isVisible() && bar->getRightWing()->isVisible());
    // A button takes 46 points with its gap and 6 more close the row: 2 x 46 + 6 = 98.
    EXPECT_NEAR(bar->getIconBar()->getWidth(), 2 * (kButtonWidth + 6) + 6, 0.01f);

    // Emptied, the wings fold into the middle and hide.
    hud->hideActionBar(false);
    runFor(0.3f);
    EXPECT_FALSE(bar->getLeftWing()->isVisible());
    EXPECT_FALSE(bar->getMiddleWing()->isVisible());
    // Folded means that the side wing has moved to the middle wing's position. Checking the place
    // as well as the visibility shows that the next spread starts from the middle.
    EXPECT_NEAR(bar->getLeftWing()->getPositionX(), bar->getMiddleWing()->getPositionX(), 0.01f);
    EXPECT_FLOAT_EQ(bar->getRightWing()->getScaleX(), 0.0f);
}

TEST_F(UnitActionBarTest, RefreshesKeepAShownBarSpreadGrowShrunkButtonsBackAndFoldAnEmptiedOne) {
    struct Step {
        const char* name;
        int32_t message;
        bool shrinkFortify;
        bool spread;
    };
    // 12 selects again, 84 disables every button, 83 enables them.
    const Step steps[] = {
        {"selected", 12, false, true},
        {"selected again while spread", 12, false, true},
        {"a shrunk button slides up from the foot", 12, true, true},
        {"every button disabled", 84, false, false},
        {"every button enabled again", 83, false, true},
    };
    TestUnit* unit = selectedInfantry(me, 0);
    const UnitActionBar* bar = hud->getActionBar();
    const float centre = hud->getContentSize().width / 2.0f;
    const float wing = 2 * kButtonWidth + 0.2f * kButtonWidth - 0.5f * kButtonWidth;
    float laidOutY = 0.0f;
    for (const Step& step : steps) {
        // Null before the first selection and while the buttons are disabled, so it is used in the
        // shrinking step only, behind an assertion.
        MenuButton* fortify = shown(kFortifyTag);
        if (step.shrinkFortify) {
            ASSERT_NE(fortify, nullptr) << step.name;
            laidOutY = fortify->getPositionY();
            // Puts the button in the state of one that is still growing or was shrunk away, so the
            // refresh has to bring it back instead of leaving it at size zero.
            fortify->setScale(0.0f);
        }
        if (step.message == 12) {
            select(unit);
        } else {
            dispatchPlain(step.message, 0);
        }
        // Looked up again because the refresh may have filled the list anew.
        fortify = shown(kFortifyTag);
        if (step.shrinkFortify) {
            ASSERT_NE(fortify, nullptr) << step.name;
            // Checked before any time passes: the shrunk button starts at y 0 and then rises to
            // the height remembered above.
            EXPECT_FLOAT_EQ(fortify->getPositionY(), 0.0f) << step.name;
        }
        runFor(0.3f);
        EXPECT_EQ(bar->getMiddleWing()->isVisible(), step.spread) << step.name;
        EXPECT_EQ(bar->getLeftWing()->isVisible() && bar->getRightWing()->isVisible(), step.spread) << step.name;
        if (!step.spread) {
            EXPECT_NEAR(bar->getLeftWing()->getPositionX(), bar->getMiddleWing()->getPositionX(), 0.01f) << step.name;
            continue;
        }
        EXPECT_NEAR(bar->getMiddleWing()->getScaleX() * bar->getMiddleWing()->getContentSize().width, wing, 0.01f)
            << step.name;
        EXPECT_NEAR(bar->getLeftWing()->getPositionX(), centre - wing / 2.0f, 0.01f) << step.name;
        EXPECT_NEAR(bar->getRightWing()->getPositionX(), centre + wing / 2.0f, 0.01f) << step.name;
        for (MenuButton* button : hud->getActionBarButtons()) {
            EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << step.name << " " << button->getTag();
        }
        if (step.shrinkFortify) {
            EXPECT_FLOAT_EQ(fortify->getPositionY(), laidOutY) << step.name;
        }
    }
}

TEST_F(UnitActionBarTest, TheGoldMarkerTurnsGreyWhileGoldAndMatchGoldTargetsFallShortOfThePrice) {
    struct Case {
        int32_t gold;
        int32_t matchGold;
        int opacity;
    };
    // The buttons cost 100: 99 in total is short, 100 is enough however it is split.
    const Case cases[] = {{99, 0, 255}, {60, 39, 255}, {60, 40, 0}, {100, 0, 0}, {0, 100, 0}};
    TestUnit* unit = selectedInfantry(me, 0, 0);
    select(unit);
    ASSERT_EQ(shownTags().size(), 2u);
    for (const Case& c : cases) {
        // The gold messages move the HUD's counter targets and refresh the marks.
        me->setGold(c.gold);
        kestrelmoor::PlayerMessage matchGold(90, c.matchGold, c.matchGold, me);
        dispatch(&matchGold);
        for (MenuButton* button : hud->getActionBarButtons()) {
            EXPECT_EQ(greyOpacity(button), c.opacity) << c.gold << "+" << c.matchGold << " tag " << button->getTag();
        }
    }
}

TEST_F(UnitActionBarTest, MessagesRefreshHideOrLeaveTheBar) {
    TestUnit* unit = selectedInfantry(me, 0);
    struct Case {
        const char* name;
        int32_t message;
        bool withUnit;
        bool filled;
    };
    // Messages with a unit and without one are mixed on purpose. A starting move with its unit
    // empties the bar, while the same message without a unit leaves it alone.
    const Case cases[] = {
        {"a move starts", 44, true, false},     {"a move starts without a unit", 44, false, true},
        {"a deck plane starts", 95, false, false}, {"the unit fortified", 57, true, true},
        {"a popup opens", 10, false, false},    {"the popup closes", 11, false, true},
        {"the selection is cleared", 12, false, false},
    };
    for (const Case& c : cases) {
        select(unit);
        ASSERT_FALSE(hud->getActionBarButtons().empty()) << c.name;
        hud->hideActionBar(false);
        // Messages 57 and 11 are expected to fill the bar, so they start from an empty one. The
        // others start from a filled bar, so that one that ends empty was emptied by the message.
        if (c.message != 57 && c.message != 11) {
            hud->refreshActionBar(unit, false);
        }
        if (c.message == 12) {
            // Message 12 is also the selection message, so clearing needs both the empty context
            // entry and a message without a unit.
            kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        }
        kestrelmoor::UnitMessage message(c.message, 0, 0, c.withUnit ? unit : nullptr);
        dispatch(&message);
        EXPECT_EQ(!hud->getActionBarButtons().empty(), c.filled) << c.name;
        // Restored for the next case, whose select relies on it.
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
    }
}

TEST_F(UnitActionBarTest, DrawnTheButtonsSitBetweenTheWingsAndAShortPriceGreysTheGoldMarker) {
    struct Case {
        const char* name;
        bool armed;
        std::vector<int32_t> tags;
    };
    const Case cases[] = {
        {"fortify and camouflage", false, {kFortifyTag, kCamouflageTag}},
        {"fortify and attack", true, {kFortifyTag, kAttackTag}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both on the cover of column 0, one above the other.
        TestUnit* unit = c.armed ? armedInfantry(me, 0, 99) : selectedInfantry(me, 0, 99);
        select(unit);
        ASSERT_EQ(shownTags(), c.tags);
        runFor(0.3f);
        expectDrawnBetweenTheWings();
        hud->hideActionBar(false);
        // Lets the wings fold completely before the next unit spreads them again, so that both
        // drawings start from the same state.
        runFor(0.3f);
    }
}

} // namespace
