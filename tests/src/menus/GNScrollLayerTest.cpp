// The scroll layer: its layout and ratio, when it takes a touch from the buttons on it, its drag, glide and
// hard stops, and its clipping; then seeded random touches on a layer of buttons.
#include "src/menus/GNScrollLayer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/menus/MenuButton.h"
#include "support/MapFixture.h"
#include "support/ProbeNode.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Puts a GNScrollLayer with plain nodes or buttons into a running scene, touches it with one
// simulated finger and steps the scheduler by hand. A finger move only adds to the layer's pending
// scroll; the content node moves when frame() runs, so a test has to call frame() before it looks
// at the position. The content offset runs from the view's length minus the content's length up to
// 0, and the limits in the tests come from that difference. Tests with buttons also read the fired
// list, which shows whether the button or the layer ended up with the touch.
gannet::GNNode* itemOfSize(float width, float height) {
    gannet::GNNode* item = gannet::GNNode::create();
    item->setContentSize(gannet::GNSize(width, height));
    return item;
}

class GNScrollLayerTest : public kmtest::MapFixture {
protected:
    // The fingers point into the director's touch dispatcher, so they are dropped before the base
    // fixture goes.
    void TearDown() override {
        fingers.reset();
        MapFixture::TearDown();
    }

    // A layer of count items of the size in a running scene, its origin at the window's bottom left.
    GNScrollLayer* layerOf(int direction, const gannet::GNSize& view, int count, const gannet::GNSize& itemSize,
                           int spacing = 0) {
        // The array of pointers lives only until this helper returns, which is long enough because
        // create() reads it before then. The count passed on must match its length.
        std::vector<gannet::GNNode*> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(itemOfSize(itemSize.width, itemSize.height));
        }
        return placed(GNScrollLayer::create(view, direction, false, spacing, count, items.data(), gannet::GNPointZero,
                                            gannet::GNSizeZero));
    }

    // A row of 40 x 40 buttons in a 100 x 40 view; each press that fires is counted by its index.
    GNScrollLayer* rowOfButtons(int count) {
        std::vector<gannet::GNNode*> items;
        for (int i = 0; i < count; ++i) {
            auto* button = new MenuButton();
            // This gives up the reference from new, so the button lives on only through the layer
            // that takes it as an item.
            button->autorelease();
            button->init();
            button->removeSoundComponents();
            button->setContentSize(gannet::GNSize(40.0f, 40.0f));
            // The index is captured by value, so fired names the button by its place in the row,
            // counted from 0.
            button->setActivateCallback([this, i](MenuButton*) { fired.push_back(i); });
            items.push_back(button);
        }
        return placed(GNScrollLayer::create(gannet::GNSize(100.0f, 40.0f), GNScrollLayer::kHorizontal, false, 0,
                                            count, items.data(), gannet::GNPointZero, gannet::GNSizeZero));
    }

    // Replaces the scene of an earlier layer, so one test can place several layers in turn; a
    // layer returned before must not be used after the next call. New fingers are made each time,
    // so no touch carries over from the old layer.
    GNScrollLayer* placed(GNScrollLayer* layer) {
        layer->setAnchorPoint(gannet::GNPointZero);
        layer->setPosition(gannet::GNPointZero);
        if (scene) {
            // The layer before leaves the dispatcher.
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
        }
        scene = gannet::GNScene::create();
        scene->addChild(layer);
        scene->onEnter();
        fingers = std::make_unique<kmtest::TouchFingers>(
            static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
        return layer;
    }

    // The view point that the director turns into the GL point (its projection is not a plain flip, so
    // distances are set in GL points): found by halving, as the mapping grows along each axis.
    static gannet::GNPoint viewPoint(float x, float y) {
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        const float height = director->getWinSize().height;
        // Sixty halvings of a 4000-point span go below what a float can tell apart, so the result
        // is as exact as the mapping allows. GL y falls while view y grows, so y is compared with
        // its sign turned: with a target of 20 and a GL y of 50, -50 is below -20 and the search
        // goes on in the larger view values.
        auto solve = [&](float target, bool horizontal) {
            float low = -2000.0f;
            float high = 2000.0f;
            for (int i = 0; i < 60; ++i) {
                const float middle = (low + high) * 0.5f;
                const gannet::GNPoint gl = director->convertToGL(
                    horizontal ? gannet::GNPoint(middle, height - y) : gannet::GNPoint(x, middle));
                const float value = horizontal ? gl.x : -gl.y;
                (value < (horizontal ? target : -target) ? low : high) = middle;
            }
            return (low + high) * 0.5f;
        };
        const float viewX = solve(x, true);
        return gannet::GNPoint(viewX, solve(y, false));
    }
    void down(float x, float y) {
        const gannet::GNPoint at = viewPoint(x, y);
        fingers->down({{0, at.x, at.y}});
    }
    void move(float x, float y) {
        const gannet::GNPoint at = viewPoint(x, y);
        fingers->move({{0, at.x, at.y}});
    }
    void up() { fingers->up({0}); }
    // One step of a sixtieth of a second. Nothing else advances the layer's scrolling here, so the
    // tests decide how much time passes between two touch events.
    static void frame() { gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f); }

    std::unique_ptr<kmtest::TouchFingers> fingers;
    std::vector<int> fired;
};

TEST_F(GNScrollLayerTest, ItemsLineUpFromTheStartAndTheRatioRunsAlongTheAxis) {
    // Three 60-point items with 10 between them: 200 points of content in a 100-point view.
    GNScrollLayer* column = layerOf(GNScrollLayer::kVertical, gannet::GNSize(100.0f, 100.0f), 3,
                                    gannet::GNSize(50.0f, 60.0f), 10);
    // 3 * 60 + 2 * 10 = 200; the spacing counts only between items, not after the last.
    EXPECT_FLOAT_EQ(column->getScrolledSize().height, 200.0f);
    // The view is 100 high and the content 200, so 100 - 200 = -100 lines up both top edges.
    EXPECT_FLOAT_EQ(column->getContentNode()->getPositionY(), -100.0f) << "the top of the content at the top";
    auto* first = static_cast<gannet::GNNode*>(column->getItems()->objectAtIndex(0));
    // An item's position is its lower edge in the content: 200 - 60 = 140.
    EXPECT_FLOAT_EQ(first->getPositionY(), 140.0f) << "the first item at the top";
    // A column begins at ratio 1 and reaches 0 at its bottom, while the row below begins at 0 and
    // ends at 1.
    EXPECT_FLOAT_EQ(column->getScrollRatio(), 1.0f);
    column->setContentOffset(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(column->getScrollRatio(), 0.0f) << "bottom";

    GNScrollLayer* row = layerOf(GNScrollLayer::kHorizontal, gannet::GNSize(100.0f, 50.0f), 3,
                                 gannet::GNSize(60.0f, 30.0f), 10);
    EXPECT_FLOAT_EQ(row->getScrolledSize().width, 200.0f);
    EXPECT_FLOAT_EQ(row->getScrollRatio(), 0.0f) << "start";
    row->setContentOffset(-100.0f, 0.0f);
    EXPECT_FLOAT_EQ(row->getScrollRatio(), 1.0f) << "end";
    row->scrollToStart();
    EXPECT_FLOAT_EQ(row->getContentNode()->getPositionX(), 0.0f);

    // Content exactly as long as the view: nothing to scroll, and the ratio is 0 instead of a division by 0.
    for (int direction : {GNScrollLayer::kHorizontal, GNScrollLayer::kVertical}) {
        GNScrollLayer* exact = layerOf(direction, gannet::GNSize(100.0f, 100.0f), 1, gannet::GNSize(100.0f, 100.0f));
        EXPECT_EQ(exact->getScrollRatio(), 0.0f) << direction;
    }

    // A zero view height follows the content, while the touch rectangle keeps a zero height.
    GNScrollLayer* open = layerOf(GNScrollLayer::kHorizontal, gannet::GNSize(100.0f, 0.0f), 2,
                                  gannet::GNSize(60.0f, 30.0f));
    EXPECT_FLOAT_EQ(open->getContentSize().height, 30.0f);
    EXPECT_FALSE(open->isTouchInside(gannet::GNPoint(10.0f, 10.0f)));
    // A rectangle of zero height still contains the points on its edge, so y 0 is inside and y 10
    // is not.
    EXPECT_TRUE(open->isTouchInside(gannet::GNPoint(10.0f, 0.0f)));
    // The 20-point margin widens only the touch rectangle, and it now reaches y 10.
    open->setTouchMargins(0, 0, 20, 0);
    EXPECT_TRUE(open->isTouchInside(gannet::GNPoint(10.0f, 10.0f)));
}

TEST_F(GNScrollLayerTest, AShortOrCrossingMoveLeavesTheTapToTheButton) {
    struct Case {
        const char* name;
        float dx;
        float dy;
    };
    // The touch starts at (5, 20) on button 0, which covers 0 to 40 on both axes. The moves end at
    // x 34.5 or y 35, still on that button, so its press can fire on release.
    const Case cases[] = {{"tap", 0.0f, 0.0f}, {"29.5 points along", 29.5f, 0.0f}, {"across the axis", 0.0f, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        GNScrollLayer* layer = rowOfButtons(5);
        down(5.0f, 20.0f);
        move(5.0f + c.dx, 20.0f + c.dy);
        up();
        // These frames would apply any scroll that the short move had left pending.
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        EXPECT_FALSE(layer->isTouchClaimed());
        EXPECT_EQ(fired, std::vector<int>{0});
        EXPECT_FLOAT_EQ(layer->getContentNode()->getPositionX(), 0.0f);
    }
}

TEST_F(GNScrollLayerTest, ThirtyPointsAlongTheAxisTakeTheTouchFromTheButton) {
    GNScrollLayer* layer = rowOfButtons(5);
    auto* button = static_cast<MenuButton*>(layer->getItems()->objectAtIndex(1));
    // Button 1 covers x 40 to 80. The move to 14.5 is 30.5 points along the axis, just over the
    // limit of 30.
    down(45.0f, 20.0f);
    EXPECT_TRUE(button->isControllerSelected()) << "pressed";
    move(14.5f, 20.0f);
    EXPECT_TRUE(layer->isTouchClaimed());
    EXPECT_FALSE(button->isControllerSelected()) << "the button saw the touch cancelled";
    // The finger goes back to where it pressed and leaves again. A taken touch is not handed back,
    // so the button stays silent.
    move(45.0f, 20.0f);
    move(15.0f, 20.0f);
    up();
    EXPECT_TRUE(fired.empty());
    frame();
    EXPECT_LT(layer->getContentNode()->getPositionX(), 0.0f) << "the layer went on receiving the moves";
}

TEST_F(GNScrollLayerTest, ADragStopsExactlyAtEachEnd) {
    GNScrollLayer* layer = rowOfButtons(5);
    down(90.0f, 20.0f);
    // The finger travels 680 points to the left, but the content can move only 200 - 100 = 100.
    for (float x = 90.0f; x > -600.0f; x -= 20.0f) {
        move(x, 20.0f);
        frame();
    }
    // Frames with a resting finger let the pending scroll run out, and the assertion catches even
    // a short overshoot that would spring back.
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_GE(layer->getContentNode()->getPositionX(), -100.0f);
    }
    EXPECT_FLOAT_EQ(layer->getContentNode()->getPositionX(), -100.0f) << "200 wide in a 100 view";
    EXPECT_FLOAT_EQ(layer->getScrollRatio(), 1.0f);
    // The same touch now goes the other way, without a release in between, so the stop at one end
    // must not block the way to the other.
    for (float x = -600.0f; x < 600.0f; x += 20.0f) {
        move(x, 20.0f);
        frame();
        ASSERT_LE(layer->getContentNode()->getPositionX(), 0.0f);
    }
    up();
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_FLOAT_EQ(layer->getContentNode()->getPositionX(), 0.0f);
}

TEST_F(GNScrollLayerTest, AFlickGlidesUntilTwoPointsRemainAndANewTouchHalvesIt) {
    // Twenty buttons make 800 points, so the end at -700 is too far away to cut the glide short.
    GNScrollLayer* layer = rowOfButtons(20);
    down(95.0f, 20.0f);
    move(60.0f, 20.0f);
    move(20.0f, 20.0f);
    up();
    EXPECT_FALSE(layer->isTouching());
    float before = layer->getContentNode()->getPositionX();
    frame();
    EXPECT_LT(layer->getContentNode()->getPositionX(), before) << "glides after release";
    int frames = 0;
    // The pending distance shrinks by a constant factor and would never reach 0 by itself, so the
    // layer sets it to 0 once it is small. The limit of 600 frames keeps a glide that never ends
    // from hanging the test.
    while (layer->getPendingScroll().x != 0.0f && frames < 600) {
        const float pending = layer->getPendingScroll().x;
        frame();
        ++frames;
        if (layer->getPendingScroll().x == 0.0f) {
            // The decay of one frame: 1000 / (3000 / 60 + 1000) = 1 / 1.05. A pending distance of
            // 2.1 becomes 2.0, which is small enough to stop; 2.2 becomes about 2.095 and glides
            // on.
            const float decayed = pending * 1000.0f / (3000.0f / 60.0f + 1000.0f);
            EXPECT_LE(std::fabs(decayed), 2.0f) << "stops only within 2 points";
        }
    }
    EXPECT_LT(frames, 600);
    before = layer->getContentNode()->getPositionX();
    frame();
    EXPECT_FLOAT_EQ(layer->getContentNode()->getPositionX(), before) << "at rest";

    // A new flick, then a finger that stays: the pending distance halves each frame.
    down(95.0f, 20.0f);
    move(40.0f, 20.0f);
    up();
    frame();
    down(50.0f, 20.0f);
    const float pending = layer->getPendingScroll().x;
    // The new touch must not clear the pending distance at once; with 0 here, the check for the
    // half below would pass without proving anything.
    ASSERT_NE(pending, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(layer->getPendingScroll().x, pending * 0.5f);
    up();
}

TEST_F(GNScrollLayerTest, ContentNoLongerThanTheViewNeverScrollsNorTakesTheTouch) {
    // Two buttons are 80 points long in a view of 100, so there is no range to scroll. The move
    // goes past the 30-point limit, but x 38 is still on button 0, which therefore fires.
    GNScrollLayer* layer = rowOfButtons(2);
    down(5.0f, 20.0f);
    move(38.0f, 20.0f);
    EXPECT_FALSE(layer->isTouchClaimed()) << "33 points along, still on the button";
    up();
    frame();
    EXPECT_FLOAT_EQ(layer->getContentNode()->getPositionX(), 0.0f);
    EXPECT_EQ(fired, std::vector<int>{0});
}

TEST_F(GNScrollLayerTest, AClippedLayerOffScreenDrawsNothing) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    std::vector<std::string> log;
    // The probe writes its calls to the log, so an item:draw entry shows that the layer passed the
    // visit on to its item.
    auto* probe = kmtest::Probe<gannet::GNNode>::create(&log, "item");
    probe->setContentSize(gannet::GNSize(50.0f, 50.0f));
    gannet::GNNode* items[] = {probe};
    GNScrollLayer* layer = placed(GNScrollLayer::create(gannet::GNSize(50.0f, 50.0f), GNScrollLayer::kHorizontal, true,
                                                        0, 1, items, gannet::GNPointZero, gannet::GNSizeZero));
    struct Case {
        const char* name;
        float x;
        float y;
        bool drawn;
    };
    // The layer is 50 x 50 with its origin at the lower left. At -60 its far edge lies at -10,
    // outside the window, while at -25 half of it is still visible.
    const Case cases[] = {
        {"on screen", 10.0f, 10.0f, true},
        {"off to the left", -60.0f, 10.0f, false},
        {"off below", 10.0f, -60.0f, false},
        {"beyond the right edge", window.width + 1.0f, 10.0f, false},
        {"beyond the top edge", 10.0f, window.height + 1.0f, false},
        {"half off to the left", -25.0f, 10.0f, true},
    };
    for (const Case& c : cases) {
        log.clear();
        layer->setPosition(gannet::GNPoint(c.x, c.y));
        // Visited directly, so each position gives exactly one drawing pass, and a drawn item must
        // log exactly one draw.
        layer->visit();
        EXPECT_EQ(std::count(log.begin(), log.end(), "item:draw") == 1, c.drawn) << c.name;
    }
    // The probe logs its exit while the log still exists.
    scene->onExit();
    scene->removeAllChildrenWithCleanup(true);
    scene.reset();
}

TEST_F(GNScrollLayerTest, ARemovedItemLeavesAGapThatTheItemsAboveCloseInAboutASecond) {
    // Four 50-point items, 10 apart: 230 points in a 100-point view.
    GNScrollLayer* column = layerOf(GNScrollLayer::kVertical, gannet::GNSize(100.0f, 100.0f), 4,
                                    gannet::GNSize(50.0f, 50.0f), 10);
    auto* above = static_cast<gannet::GNNode*>(column->getItems()->objectAtIndex(0));
    const float start = above->getPositionY();
    column->removeItemAt(1);
    EXPECT_EQ(column->getItemCount(), 3);
    // 230 - 50 - 10 = 170: the item goes together with one spacing. Count and size change at once,
    // while the items move over the next frames.
    EXPECT_FLOAT_EQ(column->getScrolledSize().height, 170.0f);
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_LT(above->getPositionY(), start) << "half-way down";
    // The item above has to come down by the same 60 points. After 30 frames it must be on its way
    // and not yet there; after 70 it must be within a point of the end.
    EXPECT_GT(above->getPositionY(), start - 60.0f);
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    EXPECT_NEAR(above->getPositionY(), start - 60.0f, 1.0f) << "the gap is closed";
    column->removeAllItems();
    EXPECT_EQ(column->getItemCount(), 0);
    // After the last item is gone the list itself is null, not empty, so it has to be checked
    // before use.
    EXPECT_EQ(column->getItems(), nullptr);
}

// Random fingers on a row of buttons: the content never passes an end, a touch is taken over at most once
// and a taken touch never fires a button.
TEST_F(GNScrollLayerTest, SeededRandomTouchesKeepTheContentInsideAndNeverFireATakenTouch) {
    // The seed fixes the series of draws, and the trace names it, so a failing run can be
    // repeated.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        fired.clear();
        GNScrollLayer* layer = rowOfButtons(8);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(-50.0f, 150.0f);
        std::uniform_real_distribution<float> y(-10.0f, 50.0f);
        std::uniform_int_distribution<int> moves(0, 6);
        for (int touch = 0; touch < 30; ++touch) {
            const size_t firedBefore = fired.size();
            // Halved and shifted, the start lies between 0 and 100 in x and between 5 and 35 in y,
            // so each touch begins inside the view, while the later moves may leave it.
            down(x(random) * 0.5f + 25.0f, y(random) * 0.5f + 10.0f);
            int claims = 0;
            bool wasClaimed = false;
            for (int i = moves(random); i > 0; --i) {
                move(x(random), y(random));
                if (layer->isTouchClaimed() && !wasClaimed) {
                    ++claims;
                    wasClaimed = true;
                }
                frame();
                const float at = layer->getContentNode()->getPositionX();
                ASSERT_LE(at, 0.0f);
                // Eight buttons are 320 points long, and 100 - 320 = -220 is the far end.
                ASSERT_GE(at, -220.0f);
            }
            up();
            EXPECT_LE(claims, 1);
            if (wasClaimed) {
                EXPECT_EQ(fired.size(), firedBefore) << "a taken touch fired a button";
            }
            // Between 0 and 6 frames pass before the next touch, so a finger can also land while
            // the content is still gliding.
            for (int i = moves(random); i > 0; --i) {
                frame();
            }
        }
    }
}

} // namespace
