// The menus' building blocks drawn with the kit's art and compared with stored pictures: a row of level
// buttons (locked, with a medal, multiplayer, half-way through its unlock), a ticker before and after its
// wrap, and the settings node in both layouts. No text is drawn.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/app/GameLayerReset.h"
#include "src/util/Resolution.h"
#include "src/menus/SpriteSheets.h"
#include "src/level/LevelData.h"
#include "src/menus/AutoScrollNode.h"
#include "src/menus/BasicSettingsNode.h"
#include "src/menus/LevelButton.h"
#include "src/profile/PlayerProfile.h"
#include "src/kit/KitFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/FrameStepper.h"
#include "support/LevelDescription.h"
#include "support/ReferenceImage.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

// Holds one scene that the tests fill and step by hand, without handing it to the director to run.
// What is drawn therefore depends on the scene's children and on the time given to the scheduler
// through runFor.
class MenuBlocksPictureTest : public kmtest::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        useResolutionSet(kmtest::highResolutionSet());
        // The high set's atlas factor, as the launch sets it.
        atlasScaleFactor = 1;
        // The menu sheets come first, then those for mission 2 and the global HUD are appended to
        // the same list, so one loop loads them and names the sheet that fails.
        SpriteSheetGroup sheets = getMenuSpriteSheets();
        for (const SpriteSheetGroup& more : {getMissionSpriteSheets(2), getGlobalHudSpriteSheets()}) {
            sheets.insert(sheets.end(), more.begin(), more.end());
        }
        for (const SpriteSheetEntry& sheet : sheets) {
            ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
        }
        // A 480 x 320 view, so that the clipped ticker has a scissor box.
        view = new kmtest::TestGLView(480.0f, 320.0f);
        gannet::GNDirector::sharedDirector()->setOpenGLView(view);
        scene = gannet::GNScene::create();
    }
    void TearDown() override {
        // A failed sheet assertion ends SetUp before the scene and the view exist. The scene is
        // checked for that reason, and deleting a null view does nothing.
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
            scene.reset();
        }
        // The director still refers to the view, so it is shut down before the view is deleted.
        kmtest::FrameStepper::shutDownDirector();
        delete view;
        resetGameLayer();
        LevelData::resetAllTablesForTesting();
        // This factor is a global that outlives the test. SetUp changed it to 1, and other tests
        // expect it back at 2.
        atlasScaleFactor = 2;
        KitFixture::TearDown();
    }
    static void runFor(float seconds) {
        gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
        // Steps of a fixed 1/60 s make the pictures repeatable: 2.5 s is about 150 updates,
        // whatever the machine's speed. Nothing is drawn in between.
        for (float passed = 0.0f; passed < seconds; passed += 1.0f / 60.0f) {
            scheduler->update(1.0f / 60.0f);
        }
    }
    ::testing::AssertionResult looksLike(const char* picture) {
        // The scene is drawn at the moment of this call, so the calls to runFor before it decide
        // which state is compared.
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(scene.get()), 480, 320, 2);
    }

    gannet::GNRetained<gannet::GNScene> scene;
    // Owned by the fixture: created in SetUp and deleted in TearDown.
    kmtest::TestGLView* view = nullptr;
};

TEST_F(MenuBlocksPictureTest, ARowOfLevelButtons) {
    std::string error;
    ASSERT_TRUE(kmtest::loadLevelDescription(R"({
      "factions": [{"id": 1, "name": "US"}, {"id": 2, "name": "JP"}],
      "campaigns": [
        {"id": 1, "levels": [
          {"id": 11, "width": 1, "height": 1, "players": [{"factionId": 1}]},
          {"id": 12, "width": 1, "height": 1, "players": [{"factionId": 1}]},
          {"id": 13, "width": 1, "height": 1, "players": [{"factionId": 2}]}]},
        {"id": 2, "multiplayer": true, "levels": [{"id": 21, "width": 1, "height": 1, "players": [{"factionId": 1}]}]}]})",
                                             &error))
        << error;
    // Set before the buttons are created, so that the button for level 12 finds its medal in the
    // profile.
    PlayerProfile::sharedInstance()->setLevelMedal(12, true);
    // From left to right: a locked level, an open one with a medal, the one from the multiplayer
    // campaign, and a locked one of the other faction, which is unlocked below.
    const struct {
        int levelId;
        bool locked;
    } buttons[] = {{11, true}, {12, false}, {21, false}, {13, true}};
    LevelButton* unlocking = nullptr;
    for (int i = 0; i < 4; ++i) {
        LevelButton* button = LevelButton::create(buttons[i].levelId, i + 1, i, buttons[i].locked, nullptr);
        ASSERT_NE(button, nullptr);
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        // The centres lie at x = 90, 190, 290 and 390, halfway up the 320-point view.
        button->setPosition(gannet::GNPoint(90.0f + 100.0f * static_cast<float>(i), 160.0f));
        scene->addChild(button);
        // After the loop this points to the last button, level 13, which was created locked.
        unlocking = button;
    }
    // The scene is entered before the animation starts, because actions run only on nodes of a
    // running scene.
    scene->onEnter();
    unlocking->playUnlockAnimation();
    runFor(2.5f);
    // Guards the picture: if the animation became shorter than 2.5 s, this would fail and name the
    // cause, where the picture alone would just differ.
    EXPECT_TRUE(unlocking->isUnlockAnimating());
    EXPECT_TRUE(looksLike("menu_level_buttons"));
}

TEST_F(MenuBlocksPictureTest, ATickerBeforeAndAfterItsWrap) {
    // A strip of three plates stands for a long text.
    gannet::GNNode* strip = gannet::GNNode::create();
    const char* frames[] = {"LSMissionUS", "LSMissionMP", "LSMissionJP"};
    for (int i = 0; i < 3; ++i) {
        gannet::GNSprite* plate = gannet::GNSprite::createWithSpriteFrameName(frames[i]);
        ASSERT_NE(plate, nullptr);
        plate->setAnchorPoint(gannet::GNPointZero);
        // The plates start at 0, 70 and 140; the strip's width of 204 leaves 64 points for the
        // last one.
        plate->setPosition(gannet::GNPoint(70.0f * static_cast<float>(i), 0.0f));
        strip->addChild(plate);
    }
    strip->setContentSize(gannet::GNSize(204.0f, 64.0f));
    // The window is 150 points wide and the strip 204, so the strip does not fit and has to
    // scroll.
    AutoScrollNode* ticker =
        AutoScrollNode::create(gannet::GNSize(150.0f, 64.0f), true, strip, gannet::GNPointZero, gannet::GNSizeZero);
    ticker->setAnchorPoint(gannet::GNPointZero);
    // Centres the window in the view: 165 + 150 / 2 = 240 and 128 + 64 / 2 = 160.
    ticker->setPosition(gannet::GNPoint(165.0f, 128.0f));
    scene->addChild(ticker);
    scene->onEnter();
    // 2.5 s still, then 0.5 points a frame: after 3.5 s it has moved 30 points.
    runFor(3.5f);
    EXPECT_TRUE(looksLike("menu_ticker_before_wrap"));
    // 204 + 5 points to the wrap: 418 frames; after 440 the copy has taken over.
    runFor(440.0f / 60.0f);
    EXPECT_TRUE(looksLike("menu_ticker_after_wrap"));
}

TEST_F(MenuBlocksPictureTest, TheSettingsNodeInBothLayouts) {
    for (const bool inBattle : {false, true}) {
        SCOPED_TRACE(inBattle ? "battle" : "menus");
        // Both values are fixed before the node is created, so the pictures do not depend on the
        // profile's defaults.
        PlayerProfile::sharedInstance()->setVoicesEnabled(true);
        PlayerProfile::sharedInstance()->setAnimationSpeed(0.25f);
        BasicSettingsNode* node = BasicSettingsNode::create(inBattle);
        ASSERT_NE(node, nullptr);
        node->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        node->setPosition(gannet::GNPoint(240.0f, 160.0f));
        scene->addChild(node);
        EXPECT_TRUE(looksLike(inBattle ? "menu_settings_battle" : "menu_settings_menus"));
        // Removed at the end of each pass, or the menu layout would still be in the battle
        // picture.
        node->removeFromParentAndCleanup(true);
    }
}

} // namespace
