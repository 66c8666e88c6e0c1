// The shared menu widgets drawn from the resource kit in the headless context and compared with stored
// pictures: both popup sizes, the settings and rename popups, slider and button states, the digit sheets,
// the status bar, a rank insignia and the menu backdrop still and animated. Text is hidden before drawing:
// fonts differ between machines, the widgets' own drawings do not.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "src/util/ResourceManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/menus/RankSprite.h"
#include "src/menus/RenamePlayerPopup.h"
#include "src/menus/SettingsPopup.h"
#include "src/menus/VolumeSlider.h"
#include "src/profile/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"
#include "support/ServiceTestSupport.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// A test builds its widgets, lets frames run where something has to move or open, and hands a node
// to looksAsStored, which hides the text, draws the node and compares the pixels with the stored
// picture.
class MenuPicturesTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the shared frame cache and resource manager are
        // dropped, so that a frame cached under the same name cannot stand in for one of the
        // kit's.
        BattleFixture::SetUp();
        // The kit in the low resolution set, its own frames only.
        gannet::GNFileUtils::purgeFileUtils();
        // The root has to be set after the purge above and before the first sheet is loaded, since
        // the sheets are given by relative names.
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceManager::purgeSharedInstance();
        for (const char* sheet : {"gfx/hudGlobal", "gfx/hudMenu", "gfx/artwork"}) {
            // A failed ASSERT leaves SetUp at once and googletest then skips the test body, so a
            // sheet that does not load is reported by its name and not as a picture that differs.
            ASSERT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
        }
        // The key has to keep this exact spelling. The separator is put in by hand, so grouped
        // numbers do not hang on a language file.
        mvutil::Language::addEntry("T_GAME_NRSEPERATOR", ",");
    }

    // Every text label under the node is hidden.
    static void hideText(gannet::GNNode* node) {
        // Nothing makes the labels visible again, so a node that has been compared once stays
        // without text for the rest of its test.
        if (dynamic_cast<gannet::GNLabelTTF*>(node)) {
            node->setVisible(false);
        }
        // The walk goes down through the children of every node, labels included, so text nested
        // deep inside a popup's buttons is found as well.
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
            hideText(child);
        }
    }

    // The node is drawn as it stands at the call, so any opening or fading must have been run
    // before. The result carries the comparison's message out to EXPECT_TRUE in the test.
    static ::testing::AssertionResult looksAsStored(const char* picture, gannet::GNNode* node) {
        hideText(node);
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(node), 480, 320, 2);
    }

    // A tinted block for a popup's content, so that its place shows.
    static gannet::GNNode* block(float width, float height) {
        gannet::GNLayerColor* content = gannet::GNLayerColor::create(gannet::gnColor4B{90, 140, 90, 255}, width, height);
        // With the flag off the block's anchor point counts when it is positioned, so a popup can
        // place it like an ordinary node.
        content->ignoreAnchorPointForPosition(false);
        return content;
    }

    // The popup tests add nothing to a scene themselves. What they open is drawn below this shared
    // node, so they compare this node and not the popup.
    static gannet::GNNode* layer() { return NotificationManager::sharedInstance(); }

    // The background as a scene's only child, its update and skeletons run for the seconds.
    ::testing::AssertionResult backgroundLooksAsStored(bool animated, float seconds, const char* picture) {
        gannet::GNScene* scene = gannet::GNScene::create();
        MenuBackground* background = MenuBackground::create(false, animated);
        if (!background) {
            // An ASSERT macro needs a function that returns void, so the null case is returned as
            // a failure here.
            return ::testing::AssertionFailure() << "no background";
        }
        scene->addChild(background);
        gannet::GNDirector::sharedDirector()->runWithScene(scene);
        // The scene gets one frame before the seconds are counted, so even the still background
        // with its 0.0 seconds has been through a frame.
        runFrames(1);
        runFor(seconds);
        return looksAsStored(picture, scene);
    }
};

TEST_F(MenuPicturesTest, ASmallPopupWithSideButtons) {
    Popup* popup = Popup::create(block(120.0f, 40.0f));
    ASSERT_NE(popup, nullptr);
    // The buttons take null callbacks because only their looks matter here and none of them is
    // clicked.
    popup->addConfirmButton(nullptr);
    popup->addRightButton(nullptr, "IconBack");
    popup->addCancelButton(nullptr);
    popup->open(true);
    runFor(0.6f);
    EXPECT_TRUE(looksAsStored("menu_popup_small", layer()));
    popup->close();
    // Closing gets the same 0.6 seconds as opening, so it can run its course before the fixture is
    // torn down.
    runFor(0.6f);
}

TEST_F(MenuPicturesTest, ALargePopupScrollsContentTallerThanTheWindow) {
    // At 900 units the block is far taller than the 320 of the window, which forces the scrolling
    // layout. A block that fitted would leave that part of the popup undrawn.
    Popup* popup = Popup::createLarge(block(200.0f, 900.0f));
    ASSERT_NE(popup, nullptr);
    // The handle is checked by itself, so a popup that did not choose to scroll fails here before
    // any picture is compared.
    ASSERT_NE(popup->getScrollHandle(), nullptr);
    popup->addConfirmButton(nullptr);
    popup->open(false);
    runFor(0.6f);
    EXPECT_TRUE(looksAsStored("menu_popup_large", layer()));
    popup->close();
    runFor(0.6f);
}

TEST_F(MenuPicturesTest, TheSettingsPopupAndTheRenamePopupAboveIt) {
    PlayerProfile::sharedInstance()->setPlayerName("Ann");
    SettingsPopup* settings = SettingsPopup::create();
    ASSERT_NE(settings, nullptr);
    settings->open(true);
    runFor(0.6f);
    EXPECT_TRUE(looksAsStored("menu_settings_popup", layer()));
    // The settings popup stays open, so the second picture holds both. Its labels are already
    // hidden, and the next comparison walks the tree again to catch those of the rename popup.
    settings->openRenamePopup();
    runFor(0.6f);
    EXPECT_TRUE(looksAsStored("menu_rename_popup", layer()));
}

TEST_F(MenuPicturesTest, SlidersButtonsDigitsStatusBarAndRank) {
    // This scene is not given to the director and no time is run. Every state is set by a direct
    // call and drawn at once.
    gannet::GNScene* scene = gannet::GNScene::create();
    scene->addChild(gannet::GNLayerColor::create(gannet::gnColor4B{70, 70, 80, 255}, 480, 320));
    // Sliders at 0, a half and 1; the last with the controller's focus look.
    const float values[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        VolumeSlider* slider = VolumeSlider::create(i == 1 ? "IconConfirm" : "", values[i]);
        ASSERT_NE(slider, nullptr);
        // The sliders stand below each other at heights 300, 270 and 240.
        slider->setPosition(gannet::GNPoint(120.0f, 300.0f - 30.0f * static_cast<float>(i)));
        scene->addChild(slider);
        if (i == 2) {
            slider->setControllerSelected(true);
        }
    }
    // A side button normal, selected and pressed; a toggle off and on; a long button without its label.
    for (int i = 0; i < 3; ++i) {
        MenuButtonSprite* button =
            MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select", nullptr);
        ASSERT_NE(button, nullptr);
        button->setPosition(gannet::GNPoint(40.0f + 60.0f * static_cast<float>(i), 190.0f));
        scene->addChild(button);
        if (i == 1) {
            button->setControllerSelected(true);
        } else if (i == 2) {
            // The press is called directly and no release follows, so the button is still in its
            // pressed look when the scene is drawn.
            button->onPressed();
        }
    }
    for (int i = 0; i < 2; ++i) {
        MenuButtonToggleSprite* toggle = MenuButtonToggleSprite::create("ButtonOpt", "ButtonOptPressed", "ButtonOptSelect", nullptr);
        ASSERT_NE(toggle, nullptr);
        toggle->setPosition(gannet::GNPoint(210.0f + 36.0f * static_cast<float>(i), 190.0f));
        // The toggle at x 210 is off and the one at x 246 is on.
        toggle->setToggled(i == 1);
        scene->addChild(toggle);
    }
    const MenuButtonSpriteWithLabel::Look normal{"ButtonLongSmallEdgeLeft", "ButtonLongSmallBody"};
    const MenuButtonSpriteWithLabel::Look selected{"ButtonLongSmallEdgeLeftSelect", "ButtonLongSmallBodySelect"};
    const MenuButtonSpriteWithLabel::Look pressed{"ButtonLongSmallEdgeLeftPressed", "ButtonLongSmallBodyPressed"};
    MenuButtonSpriteWithLabel* longButton =
        MenuButtonSpriteWithLabel::create(normal, selected, pressed, gannet::GNNode::create(), nullptr, 140.0f, 0.0f);
    ASSERT_NE(longButton, nullptr);
    longButton->setPosition(gannet::GNPoint(380.0f, 190.0f));
    scene->addChild(longButton);
    // The four digit sheets with three groups each.
    const char* sheets[] = {"gfx/numbers.PNG", "gfx/numbers4.PNG", "gfx/numbersOutlined.PNG",
                            "gfx/numbersOutlinedBig.PNG"};
    for (int i = 0; i < 4; ++i) {
        NumberLabel* label = NumberLabel::create(sheets[i], ":");
        ASSERT_NE(label, nullptr);
        // Seven digits make the groups 1, 234 and 567, so the separator given above appears twice
        // in each row.
        label->setNumber(1234567);
        label->setPosition(gannet::GNPoint(10.0f, 130.0f - 30.0f * static_cast<float>(i)));
        scene->addChild(label);
    }
    MenuStatusBarTop* bar = MenuStatusBarTop::create();
    ASSERT_NE(bar, nullptr);
    bar->setValues("Ann", 98765);
    bar->setPosition(gannet::GNPoint(90.0f, 5.0f));
    scene->addChild(bar);
    RankSprite* rank = RankSprite::createForXp(0);
    ASSERT_NE(rank, nullptr);
    rank->setScale(0.5f);
    rank->setPosition(gannet::GNPoint(400.0f, 80.0f));
    scene->addChild(rank);
    EXPECT_TRUE(looksAsStored("menu_controls", scene));
}

TEST_F(MenuPicturesTest, TheStillBackground) {
    EXPECT_TRUE(backgroundLooksAsStored(false, 0.0f, "menu_background_still"));
}

TEST_F(MenuPicturesTest, TheAnimatedBackgroundAfterFivePointEightSeconds) {
    // The second aircraft is on its way, the first has just set off.
    EXPECT_TRUE(backgroundLooksAsStored(true, 5.8f, "menu_background_animated"));
}

TEST_F(MenuPicturesTest, TheMainMenuWithTheNewsBadgeOnItsButtonsCorner) {
    mvutil::Framework::startOnce();
    kmtest::CannedHttpTransport transport;
    // Declared after the transport, the seam is destroyed before it, so the library does not keep
    // a pointer to a transport that is gone.
    const kmtest::ScopedSeam<mvinternal::HttpTransport> seam{&transport};
    // The two counts arrive as strings and the badge shows their sum: 2 and 3 give the "5"
    // expected below.
    const std::string body = R"({"news":"2","updates":"3"})";
    transport.reply.completed = true;
    transport.reply.status = 200;
    transport.reply.body.assign(body.begin(), body.end());
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // The profile is made that of a returning player before the menu is created, so that the menu
    // is not met as on a first start.
    profile->answerAnalyticsPopup(true);
    profile->setFirstStart(false);
    profile->markDailyRewardCollected();
    profile->setPlayerName("Ada");
    MainMenu* menu = MainMenu::create(0, 0, 1);
    ASSERT_NE(menu, nullptr);
    gannet::GNDirector::sharedDirector()->runWithScene(menu);
    runFrames(2);
    // Replies reach the menu through main thread tasks. Several passes leave room for a task that
    // queues another one.
    for (int pass = 0; pass < 3; ++pass) {
        mvutil::Framework::runMainThreadTasks();
    }
    // The intro is over and the badge has faded in.
    runFrames(1);
    runFor(3.0f);
    gannet::GNSprite* badge = menu->getNewsBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_STREQ(menu->getNewsBadgeLabel()->getString(), "5");
    EXPECT_TRUE(looksAsStored("menu_main_news_badge", menu));

    // The badge itself is what changes the button's corner.
    const gannet::GNPoint centre = badge->convertToWorldSpace(
        gannet::GNPoint(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
    const kmtest::Rgba withBadge = kmtest::windowPixelAt(kmtest::drawnOnBlack(menu), static_cast<int>(centre.x),
                                                         static_cast<int>(centre.y));
    // Only the visibility changes between the two drawings, so a different pixel can come from
    // nothing but the badge. Its number is already hidden by the comparison above.
    badge->setVisible(false);
    const kmtest::Rgba without = kmtest::windowPixelAt(kmtest::drawnOnBlack(menu), static_cast<int>(centre.x),
                                                       static_cast<int>(centre.y));
    EXPECT_NE(withBadge, without);
    // The menu is replaced and the remaining tasks are run while the transport still exists,
    // because both it and its seam end with this function.
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNScene::create());
    runFrames(2);
    mvutil::Framework::runMainThreadTasks();
}

} // namespace
