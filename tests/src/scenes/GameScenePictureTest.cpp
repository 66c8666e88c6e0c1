// A new battle on the resource kit's sample level as the battle scene shows it after its first frames,
// read back from the headless context and compared with a stored picture.
#include "src/scenes/GameScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/base/GNArray.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/util/Random.h"
#include "src/menus/SpriteSheets.h"
#include "src/combat/UnitAttackable.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/TouchNode.h"
#include "src/menus/MenuButton.h"
#include "src/hud/Subtitle.h"
#include "src/level/LevelData.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/TaskData.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/rules/HexGrid.h"
#include "src/script/ScriptManager.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/sprite/AirplaneShadowModifier.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/Unit.h"
#include "src/units/UnitMovement.h"
#include "support/BattleFixture.h"
#include "support/KitBattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrelmoor;

namespace {

class GameScenePictureTest : public kmtest::KitBattleFixture {
protected:
    // The map and its units without the HUD over them.
    std::vector<uint8_t> mapAlone() {
        GameScene::getGlobalHud()->setVisible(false);
        std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
        GameScene::getGlobalHud()->setVisible(true);
        return pixels;
    }
};

TEST_F(GameScenePictureTest, TheHudOfANewBattleSitsAtTheEdgesAsStored) {
    loadSampleLevel();
    for (const SpriteSheetEntry& sheet : getGlobalHudSpriteSheets()) {
        ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
    }
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(60);
    GlobalHud* hud = GameScene::getGlobalHud();
    // Glyphs depend on the font library's version: the texts stay out of the picture.
    hud->getPlayerName()->setVisible(false);
    hud->removeSubtitle();
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_hud_sample_level", pixels, 480, 320, 2));
    const struct {
        const char* name;
        gannet::GNNode* node;
        bool shown;
    } elements[] = {{"menu button", hud->getMenuButton(), true},
                    {"end-turn button", hud->getEndTurnButton(), true},
                    {"gold panel", hud->getGoldPanel(), true},
                    {"player panel", hud->getPlayerPanel(), true},
                    {"skip-replay button", hud->getSkipReplayButton(), false},
                    {"skip-cutscene button", hud->getSkipCutsceneButton(), false},
                    {"replay icon", hud->getReplayIcon(), false}};
    for (const auto& element : elements) {
        EXPECT_EQ(element.node->isVisible(), element.shown) << element.name;
    }
}

TEST_F(GameScenePictureTest, ANewBattleOnTheSampleLevelLooksAsStored) {
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    EXPECT_EQ(Unit::getUnitRegistry().size(), 12u);
    runBattle();
    runFrames(30);
    const std::vector<uint8_t> pixels = mapAlone();
    EXPECT_TRUE(kmtest::matchesReference("battle_new_sample_level", pixels, 480, 320, 2));
    // The first side's turn: its units upright and drawn, the other side's under the fog not.
    int32_t drawnUnits = 0;
    for (const auto& entry : Unit::getUnitRegistry()) {
        Unit* unit = entry.second;
        const bool own = unit->getPlayer() == activePlayer();
        EXPECT_FLOAT_EQ(unit->getRotation(), -10.0f) << entry.first;
        EXPECT_EQ(unit->getDrawable()->getMainNode()->isVisible(), own || !unit->getTile()->isUnseen(unit))
            << entry.first;
        drawnUnits += unit->getDrawable()->getMainNode()->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(drawnUnits, 6) << "the six US units; the six JP units lie under the fog";
}

TEST_F(GameScenePictureTest, TheUsFighterHoversOverItsShadowAfterFortyFramesAsStored) {
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(40);
    // The sample level's US fighter, airborne off any airfield.
    Unit* fighter = Unit::getUnitById(5);
    ASSERT_NE(fighter, nullptr);
    auto* flight = dynamic_cast<AirplaneAnimation*>(fighter->getComponentByName("airplane_animation"));
    ASSERT_NE(flight, nullptr);
    EXPECT_FALSE(flight->isLanded());
    gannet::GNSprite* shadow = flight->getShadowSprite();
    ASSERT_NE(shadow, nullptr) << "the kit's US_FighterShadow frame";
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->getOpacity(), flight->getShadowFade()->getOpacity() * flight->getShadowHeight()->getOpacity() / 255);
    EXPECT_GT(shadow->getOpacity(), 0);
    const std::vector<uint8_t> pixels = mapAlone();
    EXPECT_TRUE(kmtest::matchesReference("battle_fighter_shadow", pixels, 480, 320, 2));
}

TEST_F(GameScenePictureTest, TheTurnChangeScreenHidesTheMapBehindItsLinesAndPlayButton) {
    // The menu backdrop's artwork and the global interface stay loaded from the menus.
    for (const SpriteSheetGroup& group : {getArtworkSpriteSheets(), getGlobalHudSpriteSheets()}) {
        for (const SpriteSheetEntry& sheet : group) {
            ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
        }
    }
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(30);
    // The first side's turn, then the computer's (hidden behind the screen), which ends too.
    endTurn();
    PlayerMessage request(8, 0, 0, activePlayer());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
    dispatchMessageNow(100);
    TurnHandler* turns = battle->getTurnHandler();
    for (int frame = 0; frame < 120 && !turns->isPlayButtonShown(); ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(turns->isPlayButtonShown());
    // Half a pulse: the button at its lowest.
    runFrames(45);

    const float height = turns->getOverlay()->getContentSize().height;
    EXPECT_FLOAT_EQ(turns->getStatusLine()->getPositionY(), height * 0.175f);
    EXPECT_FLOAT_EQ(turns->getRoundLine()->getPositionY(), height * 0.075f);
    // Fonts differ between machines: the texts are left out, their plates stay.
    for (Subtitle* line : {turns->getStatusLine(), turns->getRoundLine()}) {
        line->getLabel()->setVisible(false);
    }
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack([this] {
        battle->visit();
        gannet::GNDirector::sharedDirector()->getNotificationNode()->visit();
    });
    EXPECT_TRUE(kmtest::matchesReference("battle_turn_change_screen", pixels, 480, 320, 2));
}

TEST_F(GameScenePictureTest, TheSelectedTankWalkedTwoTilesLooksAsStored) {
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(30);
    // The sample level's US tank.
    Unit* tank = Unit::getUnitById(2);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->getPlayer(), activePlayer());
    // Under its player's context, as players adopt the units placed for them, the selection reaches the map.
    tank->getContext()->setParent(tank->getPlayer()->getContext());
    TaskData select(6, 0, 0);
    tank->sendTask(&select);
    runFrames(2);
    auto* range = dynamic_cast<gannet::GNArray*>(tank->getContext()->getObject("movement.range"));
    ASSERT_NE(range, nullptr);
    // The first reachable tile two steps away, in the range's order, is the goal.
    const int32_t column = tank->getColumn();
    const int32_t row = tank->getRow();
    HexTile* goal = nullptr;
    for (uint32_t i = 0; i < range->count() && !goal; ++i) {
        auto* tile = dynamic_cast<HexTile*>(range->objectAtIndex(i));
        EXPECT_TRUE(tile->isInSelectionArea() || (tile->getMapPositionX() == column && tile->getMapPositionY() == row));
        if (getHexDistance(column, row, tile->getMapPositionX(), tile->getMapPositionY()) == 2) {
            goal = tile;
        }
    }
    ASSERT_NE(goal, nullptr);
    Path* path = Path::create(tank, goal->getMapPositionX(), goal->getMapPositionY(), true, true, false, 0, false);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->getRemainingLength(), 2);
    tank->getContext()->setObject("unit.path", path);
    TaskData walk(63, 0, 0);
    tank->sendTask(&walk);
    // The walk's pace follows the side's animation speed; a bound keeps a stuck walk from hanging the test.
    for (int frame = 0; frame < 1200 && tank->getMovementComponent()->isMoving(); ++frame) {
        runFrames(1);
    }
    runFrames(30);
    EXPECT_EQ(tank->getTile(), goal);
    EXPECT_FALSE(tank->getMovementComponent()->isMoving());
    const std::vector<uint8_t> pixels = mapAlone();
    EXPECT_TRUE(kmtest::matchesReference("battle_unit_moved", pixels, 480, 320, 2));
}

TEST_F(GameScenePictureTest, TheSelectedTanksOverlayOpensItsPanelAndBobsAsStored) {
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(30);
    Unit* tank = Unit::getUnitById(2);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->getPlayer(), activePlayer());
    tank->getContext()->setParent(tank->getPlayer()->getContext());
    auto* hud = dynamic_cast<HUDComponent*>(tank->getComponentByName("hud"));
    ASSERT_NE(hud, nullptr);
    const float rest = hud->getRestHeight();
    TaskData select(6, 0, 0);
    tank->sendTask(&select);
    // Half a bob: the full group at its highest, the panel and wings long open.
    runFrames(60);
    EXPECT_TRUE(hud->isPanelOpen());
    EXPECT_TRUE(hud->getStatusPanel()->isVisible());
    EXPECT_TRUE(hud->isBobbing());
    EXPECT_GT(hud->getFullGroup()->getPositionY(), rest + 1.0f);
    EXPECT_FALSE(hud->isCompactShown());
    const std::vector<uint8_t> pixels = mapAlone();
    EXPECT_TRUE(kmtest::matchesReference("battle_selected_tank_overlay", pixels, 480, 320, 2));
}

TEST_F(GameScenePictureTest, TheSelectedInfantryShowsItsActionBarBetweenTheWingsAsStored) {
    loadSampleLevel();
    for (const SpriteSheetEntry& sheet : getGlobalHudSpriteSheets()) {
        ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
    }
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(30);
    // The sample level's US infantry, in the town.
    Unit* infantry = Unit::getUnitById(1);
    ASSERT_NE(infantry, nullptr);
    infantry->getContext()->setParent(infantry->getPlayer()->getContext());
    TaskData select(6, 0, 0);
    infantry->sendTask(&select);
    runFrames(30);
    GlobalHud* hud = GameScene::getGlobalHud();
    const std::vector<MenuButton*>& buttons = hud->getActionBarButtons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](MenuButton* button) { return button->getTag() == 0; }))
        << "fortify is offered";
    // Glyphs depend on the font library's version: the texts stay out of the picture.
    hud->getPlayerName()->setVisible(false);
    hud->removeSubtitle();
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_selected_infantry_bar", pixels, 480, 320, 2));
}

// Glyphs depend on the font library's version: every text of the scene stays out of its picture.
void hideTexts(gannet::GNNode* node) {
    if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
        node->setVisible(false);
    }
    if (gannet::GNArray* children = node->getChildren()) {
        for (gannet::GNObject* child : *children) {
            hideTexts(static_cast<gannet::GNNode*>(child));
        }
    }
}

// Level 101 with its mission: after the opening the camera is back where the battle began and the finger
// points at the US tank (the mission boxes came and went during the opening); after the first computer
// turn, in which the JP squads moved on their orders, the plate of the player's start-of-turn line ("Your
// turn, ..."), which stays until a unit or tile is chosen; its text is hidden with the others.
TEST_F(GameScenePictureTest, Level101WithItsMissionLooksAsStoredAfterTheOpeningAndTheFirstComputerTurn) {
    withoutLevelScript = false;
    startDirector(0.1);
    loadSampleLevel();
    for (const SpriteSheetEntry& sheet : getGlobalHudSpriteSheets()) {
        ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
    }
    // The computer's turn exchanges fire: the same damage rolls and impacts in every run, else the health
    // shown at the JP destroyer follows the clock the game's random state starts from.
    mvutil::setRandomSeed(mvutil::defaultRandom(), 1);
    mvutil::setRandomSeed(UnitAttackable::impactRandom(), 1);
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    Context* context = getGameContext();
    bool cutscene = false;
    for (int frame = 0; frame < 80 && !(cutscene && context->getInt("cutscene.mode") == 0); ++frame) {
        runFrames(1);
        cutscene = cutscene || context->getInt("cutscene.mode") == 1;
    }
    ASSERT_TRUE(cutscene);
    ASSERT_EQ(context->getInt("cutscene.mode"), 0);
    // The finger fades in.
    runFrames(10);
    ASSERT_NE(ScriptManager::sharedInstance()->getFinger(), nullptr);
    hideTexts(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_level101_after_opening", kmtest::drawnOnBlack(battle.get()), 480,
                                         320, 2));

    Player* us = activePlayer();
    endTurn();
    ASSERT_TRUE(activePlayer() && activePlayer()->isComputer());
    endTurn();
    ASSERT_EQ(activePlayer(), us) << "the computer's turn ended";
    runFrames(20);
    hideTexts(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_level101_after_computer_turn", kmtest::drawnOnBlack(battle.get()),
                                         480, 320, 2));
}

} // namespace
