// The menu: registration, touch and mouse tracking, the hit test and the layouts.

#include "gannet/menu_nodes/GNMenu.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNString.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/menu_nodes/MenuFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

// A touch receiver below the menu: claims every touch that reaches it.
class Catcher : public GNObject, public GNTouchDelegate {
public:
    // Returning true claims the touch, so its end is delivered here as well. Tests read began to
    // learn how many touches the menu let through.
    bool gnTouchBegan(GNTouch*, GNEvent*) override {
        ++began;
        return true;
    }
    void gnTouchEnded(GNTouch*, GNEvent*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

// Each test puts its menu in a scene of its own and sends touches through the dispatcher. A touch
// either ends in an item's callback, noted in taps, or passes the menu and is counted by the
// catcher, so the two together show who got it.
class GNMenuTest : public kmtest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        catcher = new Catcher();
        // Priority 0 places the catcher after the menu, which registers at -128, as lower values
        // are served first. It gets only the touches that the menu does not swallow.
        dispatcher()->addTargetedDelegate(catcher, 0, true);
    }

    void TearDown() override {
        for (GNNode* root : roots) {
            // Some tests have already taken their scene through onExit(), and a second call would
            // not be matched by an onEnter().
            if (root->isRunning()) {
                root->onExit();
            }
            // Pairs with the retain() in running(). It follows onExit(), which unregisters the
            // menu from the dispatcher, so no handler is left for a menu that is going away.
            root->release();
        }
        // The catcher leaves the dispatcher before its last reference is dropped, and both happen
        // before the base fixture is torn down.
        dispatcher()->removeDelegate(catcher);
        catcher->release();
        MenuFixture::TearDown();
    }

    // The menu in a running scene (so it is registered), under the parent when one is given.
    GNMenu* running(GNMenu* menu, GNNode* parent = nullptr) {
        GNScene* root = GNScene::create();
        // Nothing else here keeps the scene alive, as the director never runs it. TearDown()
        // releases it.
        root->retain();
        roots.push_back(root);
        (parent ? parent : root)->addChild(menu);
        if (parent) {
            root->addChild(parent);
        }
        // Called once the whole tree is joined, so that a menu under a parent is entered along
        // with the scene, and that is when it registers for touches.
        root->onEnter();
        return menu;
    }

    // Three items of 60 x 20 in a column at y 25, 0 and -25 around the window's centre (240, 160).
    GNMenu* column() {
        GNMenu* menu = GNMenu::createWithItems(item(1), item(2), item(3), nullptr);
        // The default padding is 5, so the centres lie 20 + 5 = 25 apart. In window coordinates
        // the items sit at y 185, 160 and 135, which are the heights the touch tests press.
        menu->alignItemsVertically();
        return running(menu);
    }

    Catcher* catcher = nullptr;
    // The scenes made by running(), each with one reference owned by the fixture. The newest is at
    // the back.
    std::vector<GNNode*> roots;
};

// Positions come in child order and relative to the menu, whose origin is the centre of the
// window.
std::vector<GNPoint> positionsOf(GNMenu* menu) {
    std::vector<GNPoint> positions;
    for (GNObject* child : *menu->getChildren()) {
        positions.push_back(static_cast<GNNode*>(child)->getPosition());
    }
    return positions;
}

GNArray* integers(const std::vector<int>& values) {
    GNArray* array = GNArray::create();
    for (int value : values) {
        array->addObject(GNInteger::create(value));
    }
    return array;
}

} // namespace

TEST_F(GNMenuTest, MenuCoversTheWindowAroundItsCentreAndRegistersAsATargetedSwallower) {
    GNMenu* menu = GNMenu::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getPosition().equals(GNPoint(240, 160)));
    EXPECT_TRUE(menu->getContentSize().equals(GNSize(480, 320)));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    EXPECT_EQ(menu->getTouchPriority(), kGNMenuHandlerPriority);
    running(menu);
    auto* handler = dynamic_cast<GNTargetedTouchHandler*>(dispatcher()->findHandler(menu));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_TRUE(handler->isSwallowsTouches());
    // The change must reach the handler that is already registered, not just the value stored in
    // the menu.
    menu->setHandlerPriority(-5);
    EXPECT_EQ(dispatcher()->findHandler(menu)->getPriority(), -5);

    kmtest::LogCapture capture;
    menu->addChild(GNNode::create());
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: Menu only supports MenuItem objects as children"));
    EXPECT_EQ(menu->getChildrenCount(), 1u) << "reported and added all the same";
}

TEST_F(GNMenuTest, ColumnAndRowCentreOnTheOrigin) {
    GNMenu* menu = GNMenu::createWithItems(item(1), item(2, 40), item(3, 80), nullptr);
    menu->alignItemsVertically();
    const std::vector<GNPoint> column = positionsOf(menu);
    // The heights add up to 3 * 20 + 2 * 5 = 70, so the column starts at y 35. The first centre is
    // 35 - 10 = 25 and the others follow in steps of 25. The different widths play no part.
    EXPECT_TRUE(column[0].equals(GNPoint(0, 25)));
    EXPECT_TRUE(column[1].equals(GNPoint(0, 0)));
    EXPECT_TRUE(column[2].equals(GNPoint(0, -25)));

    static_cast<GNNode*>(menu->getChildren()->objectAtIndex(1))->setScale(2);
    menu->alignItemsHorizontallyWithPadding(10);
    // Widths 60, 80 (40 at scale 2) and 80 with padding 10: 240 in all.
    const std::vector<GNPoint> row = positionsOf(menu);
    // The row starts at -240 / 2 = -120. The first centre is -120 + 30 = -90, the second -60 + 10
    // + 40 = -10, and the third 30 + 10 + 40 = 80. Without the scale, the middle item would count
    // as 40 wide.
    EXPECT_TRUE(row[0].equals(GNPoint(-90, 0)));
    EXPECT_TRUE(row[1].equals(GNPoint(-10, 0)));
    EXPECT_TRUE(row[2].equals(GNPoint(80, 0)));
}

TEST_F(GNMenuTest, TouchesAreClaimedOnlyOnAnItemAndActivateWhereTheyEnd) {
    struct Case {
        const char* name;
        std::function<void(GNMenu*)> prepare;
        std::vector<GNPoint> path; // press, moves, lift
        std::vector<std::string> taps;
        // How many touches the catcher should see. A touch that starts on an item stays with the
        // menu even when it is lifted elsewhere, so the dragged cases expect 0.
        int reachedBelow;
    } const cases[] = {
        {"a tap on the middle item", nullptr, {{240, 160}, {240, 160}}, {"tap 2"}, 0},
        {"outside every item", nullptr, {{400, 300}, {400, 300}}, {}, 1},
        {"on an item, dragged off and lifted outside", nullptr, {{240, 185}, {400, 300}, {400, 300}}, {}, 0},
        {"dragged from one item to another", nullptr, {{240, 185}, {240, 160}, {240, 135}, {240, 135}}, {"tap 3"},
         0},
        {"a disabled menu", [](GNMenu* m) { m->setEnabled(false); }, {{240, 160}, {240, 160}}, {}, 1},
        {"a hidden menu", [](GNMenu* m) { m->setVisible(false); }, {{240, 160}, {240, 160}}, {}, 1},
        {"a disabled item", [](GNMenu* m) { static_cast<GNMenuItem*>(m->getChildByTag(2))->setEnabled(false); },
         {{240, 160}, {240, 160}}, {}, 1},
        {"an invisible item", [](GNMenu* m) { m->getChildByTag(2)->setVisible(false); }, {{240, 160}, {240, 160}},
         {}, 1},
    };
    for (const Case& c : cases) {
        taps.entries.clear();
        catcher->began = 0;
        GNMenu* menu = column();
        // Most cases pass nullptr, which makes an empty std::function, and calling one of those
        // throws.
        if (c.prepare) {
            c.prepare(menu);
        }
        press(c.path.front().x, c.path.front().y);
        // Sends just the points between the first and the last. A path of two points is therefore
        // a press and a lift with no move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            drag(c.path[i].x, c.path[i].y);
        }
        lift(c.path.back().x, c.path.back().y);
        EXPECT_EQ(taps.entries, c.taps) << c.name;
        EXPECT_EQ(catcher->began, c.reachedBelow) << c.name;
        // Whichever way the touch went, the menu must be waiting again, or it would refuse the
        // next press.
        EXPECT_EQ(menu->getState(), kGNMenuStateWaiting) << c.name;
        // Leaving the scene unregisters this case's menu. Otherwise it would stay in front of the
        // catcher and could claim the touches of the next case.
        roots.back()->onExit();
    }
}

TEST_F(GNMenuTest, HiddenAncestorLetsTouchesThrough) {
    GNNode* popup = GNNode::create();
    GNMenu* menu = running(GNMenu::createWithItem(item(1)), popup);
    // Only the parent is hidden. The menu's own visible flag stays true, so the menu has to look
    // up through its ancestors before it claims a touch.
    popup->setVisible(false);
    tap(240, 160);
    EXPECT_TRUE(taps.entries.empty());
    EXPECT_EQ(catcher->began, 1);
    popup->setVisible(true);
    tap(240, 160);
    EXPECT_EQ(taps.entries, std::vector<std::string>{"tap 1"});
    EXPECT_EQ(menu->getState(), kGNMenuStateWaiting);
}

TEST_F(GNMenuTest, OverlappingItemsGoToTheFirstHittableChild) {
    // The items are not aligned, so both stay at the menu's origin and the larger first one covers
    // the second. The order of the children decides the hit, until the first item is disabled.
    GNMenu* menu = GNMenu::createWithItems(item(1, 100, 40), item(2, 40, 20), nullptr);
    running(menu);
    tap(240, 160);
    EXPECT_EQ(taps.entries, std::vector<std::string>{"tap 1"});
    static_cast<GNMenuItem*>(menu->getChildByTag(1))->setEnabled(false);
    tap(240, 160);
    EXPECT_EQ(taps.entries, (std::vector<std::string>{"tap 1", "tap 2"})) << "the disabled item is passed by";
}

TEST_F(GNMenuTest, SelectionFollowsTheFingerAndGoesWithItsItem) {
    GNMenu* menu = column();
    auto* top = static_cast<GNMenuItem*>(menu->getChildByTag(1));
    auto* middle = static_cast<GNMenuItem*>(menu->getChildByTag(2));
    press(240, 185);
    EXPECT_TRUE(top->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), top);
    drag(240, 160);
    EXPECT_FALSE(top->isSelected());
    EXPECT_TRUE(middle->isSelected());
    drag(400, 300);
    EXPECT_FALSE(middle->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    drag(240, 160);
    // The item goes while it is the selected one and the finger is still down. The menu must drop
    // its pointer at once, or the lift would activate an item that is no longer its child.
    menu->removeChild(middle, true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    lift(240, 160);
    EXPECT_TRUE(taps.entries.empty()) << "the removed item is not activated";

    press(240, 185);
    // Removing all the children takes a different call from removing one, and it has to clear the
    // selection just the same.
    menu->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    lift(240, 185);
    EXPECT_TRUE(taps.entries.empty());
}

TEST_F(GNMenuTest, LeavingTheSceneEndsTheTracking) {
    GNMenu* menu = column();
    press(240, 160);
    auto* middle = static_cast<GNMenuItem*>(menu->getChildByTag(2));
    EXPECT_TRUE(middle->isSelected());
    // The scene exits in the middle of a touch whose end the menu will not receive. The exit
    // itself has to clear the highlight, the selection and the tracking state, and take the menu
    // out of the dispatcher.
    roots.back()->onExit();
    EXPECT_FALSE(middle->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(menu->getState(), kGNMenuStateWaiting);
    EXPECT_EQ(dispatcher()->findHandler(menu), nullptr);
}

TEST_F(GNMenuTest, EventsInTheWrongStateAreReported) {
    // This menu is in no scene, so the handlers can be called by hand and out of order, without
    // the dispatcher keeping the sequence right.
    GNMenu* menu = GNMenu::createWithItem(item(1));
    GNTouch finger;
    finger.setTouchInfo(0, 240, 160);
    kmtest::LogCapture capture;
    menu->gnTouchMoved(&finger, nullptr);
    menu->gnTouchEnded(&finger, nullptr);
    menu->gnTouchCancelled(&finger, nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: [Menu gnTouchMoved] -- invalid state\n"
                              "Gannet: Error: Assert failed: [Menu gnTouchEnded] -- invalid state\n"
                              "Gannet: Error: Assert failed: [Menu gnTouchCancelled] -- invalid state\n");
    // Although the state is wrong, the move picks the item under the finger and the end activates
    // it. The cancel adds no second tap.
    EXPECT_EQ(taps.entries, std::vector<std::string>{"tap 1"}) << "after the report the handlers go on";
    taps.entries.clear();

    EXPECT_TRUE(menu->gnTouchBegan(&finger, nullptr));
    // The first call started tracking, so another touch is turned away even though it lies on the
    // same item.
    EXPECT_FALSE(menu->gnTouchBegan(&finger, nullptr)) << "one touch at a time";
    menu->gnTouchCancelled(&finger, nullptr);
    EXPECT_TRUE(taps.entries.empty()) << "a cancelled touch activates nothing";
}

TEST_F(GNMenuTest, OnlyTheFirstMouseButtonPresses) {
    GNMenu* menu = column();
    GNMouseDispatcher* mouse = GNDirector::sharedDirector()->getMouseDispatcher();
    // View coordinates, origin top left: (240, 160) is the middle item.
    mouse->mouseDown(1, 240, 160);
    EXPECT_EQ(menu->getState(), kGNMenuStateWaiting) << "button 1 is not claimed";
    mouse->mouseUp(1, 240, 160);
    // Counted from the top, y 135 is 320 - 135 = 185 from the bottom, which is the top item. The
    // move to 160 must then shift the selection to the middle one before the button is let go.
    mouse->mouseDown(0, 240, 135);
    EXPECT_EQ(menu->getState(), kGNMenuStateTrackingTouch);
    mouse->mouseMoved(240, 160);
    EXPECT_EQ(menu->getSelectedItem(), menu->getChildByTag(2));
    mouse->mouseUp(0, 240, 160);
    EXPECT_EQ(taps.entries, std::vector<std::string>{"tap 2"});
    kmtest::LogCapture capture;
    // A mouse also moves with no button down, so unlike gnTouchMoved() this handler must not
    // report a move in the waiting state.
    menu->gnMouseMoved(240, 160);
    EXPECT_EQ(capture.take(), "") << "moves while waiting are ignored";
}

TEST_F(GNMenuTest, GridsSpreadRowsOverTheWindowAndStackColumns) {
    GNMenu* menu = GNMenu::createWithItems(item(1, 40), item(2, 60), item(3, 30), nullptr);
    // The counts end at the 0: two items in the first row, one in the second. Across the window
    // two items stand at thirds, 480 / 3 - 240 = -80 and 80, and a single one in the middle. The
    // rows are 20 + 5 + 20 = 45 high. Half of that cut to 22 gives 22 - 10 = 12 for the first row,
    // and 25 less, -13, for the second.
    menu->alignItemsInColumns(2, 1, 0);
    std::vector<GNPoint> placed = positionsOf(menu);
    EXPECT_TRUE(placed[0].equals(GNPoint(-80, 12)));
    EXPECT_TRUE(placed[1].equals(GNPoint(80, 12)));
    EXPECT_TRUE(placed[2].equals(GNPoint(0, -13)));

    // Here the counts are items per column. Both items of the first column share its centre at x
    // -20, although one is 40 wide and the other 60. Heights are measured from the window's bottom
    // edge at -160: the first column stacks to 45, so it starts at 45 - 160 = -115, and the single
    // item of the second at 20 - 160 = -140.
    menu->alignItemsInRows(2, 1, 0);
    placed = positionsOf(menu);
    EXPECT_TRUE(placed[0].equals(GNPoint(-20, -115)));
    EXPECT_TRUE(placed[1].equals(GNPoint(-20, -145)));
    EXPECT_TRUE(placed[2].equals(GNPoint(30, -140)));
}

TEST_F(GNMenuTest, GridsWithAnyCountsStayInBounds) {
    GNArray* notNumbers = GNArray::create();
    notNumbers->addObject(GNString::create("2"));
    struct Case {
        const char* name;
        GNArray* counts;
        // How many of the four children the column layout should move. For {1} that is one child,
        // and the rest stay where they were. For {2, 5} the second row takes the two that remain,
        // so all four are placed.
        size_t placed;
    } const cases[] = {
        {"no counts", GNArray::create(), 0},
        {"a zero count", integers({0, 2}), 0},
        {"too few counts", integers({1}), 1},
        {"a negative count", integers({-2, 5}), 0},
        {"a last row left open", integers({2, 5}), 4},
        {"the largest count", integers({2147483647}), 4},
        {"counts that are not numbers", notNumbers, 0},
        {"more counts than children", integers({1, 1, 1, 1, 1, 1, 1}), 4},
    };
    // A position well outside the 480 x 320 window, which none of these layouts should produce, so
    // a child still there was not placed.
    const GNPoint untouched(1000, 1000);
    for (const Case& c : cases) {
        for (bool rows : {false, true}) {
            GNMenu* menu = GNMenu::createWithItems(item(1), item(2), item(3), item(4), nullptr);
            for (GNObject* child : *menu->getChildren()) {
                static_cast<GNNode*>(child)->setPosition(untouched);
            }
            if (rows) {
                menu->alignItemsInRowsWithArray(c.counts);
            } else {
                menu->alignItemsInColumnsWithArray(c.counts);
            }
            size_t placed = 0;
            for (const GNPoint& position : positionsOf(menu)) {
                // A count of zero or a huge one could end in a division by zero or an overflow,
                // which would show up as an infinite or NaN coordinate.
                ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << c.name;
                placed += position.equals(untouched) ? 0 : 1;
            }
            // The expected numbers hold for the column layout. For rows the test asks only that
            // the call returns and leaves finite positions.
            if (!rows) {
                EXPECT_EQ(placed, c.placed) << c.name;
            }
        }
    }
}
