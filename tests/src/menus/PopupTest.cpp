/*
 * Checks a popup's frame, its scrolling, its side buttons and its messages, and how it takes
 * touches and the back key. The tests create a popup around a plain node of a given height, open
 * it and let half a second pass, so that the animations are over before positions or the layer are
 * read. Closing needs the same wait, as the popup stays on the layer until its animation ends.
 */
#include "src/menus/Popup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/social/SocialGamingManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/GNScrollLayer.h"
#include "support/BattleFixture.h"
#include "support/PopupFrames.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class PopupTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addSmallPopupFrames();
    }
    static gannet::GNNode* contentOfHeight(float height) {
        gannet::GNNode* content = gannet::GNNodeRGBA::create();
        content->setContentSize(gannet::GNSize(100.0f, height));
        return content;
    }
    static NotificationManager* layer() { return NotificationManager::sharedInstance(); }
};

TEST_F(PopupTest, TheFrameGrowsWithItsContent) {
    struct Case {
        float contentHeight;
        int frameHeight;
        float upperScale;
        float lowerScale;
    };
    // The first content fits into the smallest frame: 30 - 48 + 4 is negative, so the height stays
    // 80 and both stretchable pieces keep their least scale of 0.1. The last needs 87 - 48 + 4 =
    // 43 more: 43 / 20 + 0.1 = 2.25, shared out as 1.125 for each piece.
    const Case cases[] = {
        {30.0f, 80, 0.1f, 0.1f},
        // 67 - 48 + 4 = 23 more: s = 23 / 20 + 0.1 = 1.25, the upper piece alone.
        {67.0f, 103, 1.25f, 0.1f},
        {87.0f, 123, 1.125f, 1.125f},
    };
    for (const Case& c : cases) {
        Popup* popup = Popup::create(contentOfHeight(c.contentHeight));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getFrameHeight(), c.frameHeight) << c.contentHeight;
        EXPECT_EQ(popup->getFrameWidth(), 200);
        EXPECT_FLOAT_EQ(popup->getFramePiece(2)->getScaleY(), c.upperScale) << c.contentHeight;
        EXPECT_FLOAT_EQ(popup->getFramePiece(3)->getScaleY(), c.lowerScale) << c.contentHeight;
        EXPECT_EQ(popup->getScrollLayer(), nullptr);
    }
    // 40 is half of the smallest frame's 80 points, though the frame is 103 points high here.
    EXPECT_FLOAT_EQ(Popup::create(contentOfHeight(67.0f))->getFramePiece(3)->getPositionY(), 40.0f)
        << "the lower piece keeps the old centre";
    EXPECT_EQ(Popup::create(nullptr)->getContent()->getContentSize().height, 0.0f) << "null: an empty node";
}

TEST_F(PopupTest, ContentTallerThanTheWindowIsScrolledInAFrameCappedAtTheWindow) {
    const float window = gannet::GNDirector::sharedDirector()->getWinSize().height;
    Popup* popup = Popup::create(contentOfHeight(window * 3.0f));
    EXPECT_EQ(popup->getFrameHeight(), static_cast<int>(window));
    ASSERT_NE(popup->getScrollLayer(), nullptr);
    ASSERT_NE(popup->getScrollHandle(), nullptr);
    // The handle keeps at least 30 points, however long the content is.
    EXPECT_GE(popup->getScrollHandle()->getContentSize().height, 30.0f);
    gannet::GNNode* handle = popup->getScrollHandle();
    const float top = handle->getPositionY();
    EXPECT_FLOAT_EQ(popup->getScrollLayer()->getScrollRatio(), 1.0f) << "a column reads 1 at its top";
    // Far more than the content's length, so the move has to stop at the end of the column.
    popup->getScrollLayer()->moveContentBy(1.0e6f);
    EXPECT_FLOAT_EQ(popup->getScrollLayer()->getScrollRatio(), 0.0f) << "and 0 at its bottom";
    EXPECT_LT(handle->getPositionY(), top) << "the handle follows to the bottom";
    // The handle's position is its upper edge, so its height is taken off to get the lower one.
    EXPECT_GE(handle->getPositionY() - handle->getContentSize().height, 0.0f) << "inside the frame";
    popup->getScrollLayer()->moveContentBy(-1.0e6f);
    EXPECT_FLOAT_EQ(handle->getPositionY(), top);
}

TEST_F(PopupTest, SideButtonsSpreadOverTheFrameHeight) {
    Popup* popup = Popup::create(contentOfHeight(30.0f));
    popup->addRightButton(nullptr, "IconConfirm");
    popup->addRightButton(nullptr, "IconConfirm");
    popup->addCancelButton(nullptr);
    popup->open();
    // The buttons slide in after open(); their places are read once that is over.
    runFor(0.5f);
    const auto& right = popup->getRightButtons();
    ASSERT_EQ(right.size(), 2u);
    // A third and two thirds of 80, in whole points.
    EXPECT_FLOAT_EQ(right[0]->getPositionY(), 26.0f);
    // The step is cut to whole points before it is multiplied: 80 / 3 gives 26, and twice that is
    // 52, where two thirds of 80 would be cut to 53.
    EXPECT_FLOAT_EQ(right[1]->getPositionY(), 52.0f);
    // A single button stands at half the height: 80 / 2 = 40. Each side is spread on its own, so
    // the two buttons on the right do not move it.
    EXPECT_FLOAT_EQ(popup->getLeftButtons()[0]->getPositionY(), 40.0f);
    for (const auto& button : right) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->getTag(), Popup::kButtonShownTag);
        EXPECT_FLOAT_EQ(button->getPositionX(), 0.0f) << "slid out of the frame's left edge";
        EXPECT_EQ(button->getTouchPriority(), Popup::kButtonTouchPriority);
    }
    popup->close();
    runFor(0.5f);
}

TEST_F(PopupTest, MessagesOfOpeningAndClosingAndTheBackKey) {
    // 105 and 10 come at once with open(), in this order. 11 comes as soon as closing begins, and
    // 106 only when the popup is gone.
    kmtest::MessageLog log({10, 11, 105, 106});
    int cancelled = 0;
    Popup* popup = Popup::create(contentOfHeight(30.0f));
    popup->addCancelButton([&cancelled] { ++cancelled; });
    popup->open(true);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0][0], 105);
    EXPECT_EQ(log.entries[1][0], 10);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(popup->getFrameNode()->getScale(), 1.0f);
    EXPECT_EQ(popup->getBackground()->getOpacity(), Popup::kBackgroundOpacity);
    EXPECT_TRUE(popup->onBack()) << "consumed though nothing is set";
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(popup->isClosing());
    // Now the key runs the cancel button's action and closes the popup. The third press falls into
    // the closing animation: it is still consumed, but the action does not run again.
    popup->setBackCancels(true);
    EXPECT_TRUE(popup->onBack());
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(popup->onBack()) << "a closing popup ignores the key";
    EXPECT_EQ(cancelled, 1);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[2][0], 11);
    EXPECT_EQ(layer()->getTopPopup(), popup) << "on the layer until the animation ends";
    runFor(0.5f);
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[3][0], 106);
    EXPECT_EQ(layer()->getTopPopup(), nullptr);
}

TEST_F(PopupTest, TheBackgroundSwallowsTouchesWhileItsButtonsStillTakeThem) {
    Popup* popup = Popup::create(contentOfHeight(30.0f));
    int confirmed = 0;
    MenuButton* confirm = popup->addConfirmButton([&confirmed] { ++confirmed; });
    popup->open(true);
    runFor(0.5f);
    // A low-priority watcher stands for the scene below.
    struct Below : gannet::GNTargetedTouchDelegate {
        int touches = 0;
        bool gnTouchBegan(gannet::GNTouch*, gannet::GNEvent*) override {
            ++touches;
            return true;
        }
    } below;
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    // Priority 0 comes after the popup's own, so the watcher hears only of touches that the popup
    // lets through.
    dispatcher->addTargetedDelegate(&below, 0, true);
    kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher));
    // A point in the corner of the screen, away from the frame and its buttons, so only the
    // background can take it.
    fingers.down({{0, 1.0f, 1.0f}});
    fingers.up({0});
    EXPECT_EQ(below.touches, 0);
    const gannet::GNPoint centre =
        confirm->convertToWorldSpace(gannet::GNPoint(confirm->getContentSize().width / 2, confirm->getContentSize().height / 2));
    // The fingers work in view coordinates, whose y runs down from the top, so the button's centre
    // goes from node to world to view.
    const gannet::GNPoint view = gannet::GNDirector::sharedDirector()->convertToUI(centre);
    fingers.down({{1, view.x, view.y}});
    fingers.up({1});
    EXPECT_EQ(confirmed, 1);
    // The confirm button has closed the popup as well; its background takes touches until the
    // animation is over.
    runFor(0.5f);
    fingers.down({{2, 1.0f, 1.0f}});
    fingers.up({2});
    EXPECT_EQ(below.touches, 1) << "gone with the popup";
    // The watcher lives on this function's stack, so the dispatcher has to let go of it before the
    // function ends.
    dispatcher->removeDelegate(&below);
}

} // namespace

TEST_F(PopupTest, APopupTakenOffTheStageOpenIsNoLongerHeldByTheSocialService) {
    // Held here, so that the popup outlives its removal from the stage and its address can still
    // be compared.
    gannet::GNRetained<Popup> popup(Popup::create(contentOfHeight(30.0f)));
    // Asks the service to visit its delegates and looks for the popup's address among them. The
    // popup itself is not called, so asking changes nothing.
    const auto listened = [&popup] {
        bool found = false;
        mvutil::SocialGamingManager::sharedInstance()->notifyDelegates(
            "", [&](mvutil::SocialGamingDelegate* delegate) { found |= delegate == popup.get(); });
        return found;
    };
    popup->open(true);
    runFor(0.5f);
    ASSERT_TRUE(listened());
    // Its scene replaced, the popup leaves the stage without closing.
    popup->removeFromParentAndCleanup(true);
    EXPECT_FALSE(listened());
}
