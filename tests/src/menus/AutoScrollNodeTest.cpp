// The ticker box: where its node rests, when it starts to run, its wrap and its freeze while hidden.
#include "src/menus/AutoScrollNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class AutoScrollNodeTest : public kmtest::MapFixture {
protected:
    // A clipped 100 x 20 box holding a node of the width.
    static AutoScrollNode* boxWith(float width) {
        gannet::GNNode* item = gannet::GNNode::create();
        item->setContentSize(gannet::GNSize(width, 20.0f));
        return AutoScrollNode::create(gannet::GNSize(100.0f, 20.0f), true, item, gannet::GNPointZero,
                                      gannet::GNSizeZero);
    }
    static float contentX(AutoScrollNode* box) { return box->getContentNode()->getPositionX(); }
};

TEST_F(AutoScrollNodeTest, ANodeThatFitsRestsCentredOrLeftAlignedAndNeverMoves) {
    struct Case {
        const char* name;
        float width;
        float restingX;
    };
    const Case cases[] = {{"narrower: centred", 50.0f, 50.0f}, {"exactly as wide: from the left", 100.0f, 50.0f}};
    for (const Case& c : cases) {
        AutoScrollNode* box = boxWith(c.width);
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(contentX(box), c.restingX) << c.name;
        EXPECT_FLOAT_EQ(box->getContentNode()->getPositionY(), 10.0f) << c.name;
        for (int i = 0; i < 40; ++i) {
            box->update(0.5f);
        }
        EXPECT_FLOAT_EQ(contentX(box), c.restingX) << c.name;
    }
    EXPECT_EQ(AutoScrollNode::create(gannet::GNSize(100.0f, 20.0f), true, nullptr, gannet::GNPointZero,
                                     gannet::GNSizeZero),
              nullptr);
}

TEST_F(AutoScrollNodeTest, ALongNodeWaitsTwoAndAHalfSecondsThenRunsHalfAPointAFrameAndWraps) {
    // 250 wide: its centre starts at 125 and wraps once below -(125 + 5), by 255.
    AutoScrollNode* box = boxWith(250.0f);
    EXPECT_FLOAT_EQ(contentX(box), 125.0f) << "from the left edge";
    for (int i = 0; i < 4; ++i) {
        box->update(0.5f);
    }
    EXPECT_FLOAT_EQ(contentX(box), 125.0f) << "still after 2 s";
    box->update(0.5f);
    EXPECT_FLOAT_EQ(contentX(box), 124.5f) << "moves once 2.5 s have passed";
    box->update(0.001f);
    EXPECT_FLOAT_EQ(contentX(box), 124.0f) << "a step per frame, whatever its length";

    // Hidden, it keeps its place and its time.
    box->setVisible(false);
    const float elapsed = box->getElapsed();
    for (int i = 0; i < 10; ++i) {
        box->update(1.0f);
    }
    EXPECT_FLOAT_EQ(contentX(box), 124.0f);
    EXPECT_FLOAT_EQ(box->getElapsed(), elapsed);
    box->setVisible(true);

    // 124 down to -130 takes 508 more steps; the next one wraps to where the copy was.
    for (int i = 0; i < 508; ++i) {
        box->update(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(contentX(box), -130.0f);
    box->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(contentX(box), 124.5f) << "the copy 255 behind takes the first one's place";
}

TEST_F(AutoScrollNodeTest, ItNeverTakesATouch) {
    AutoScrollNode* box = boxWith(250.0f);
    scene = gannet::GNScene::create();
    scene->addChild(box);
    scene->onEnter();
    EXPECT_FALSE(box->isTouchEnabled());
    EXPECT_EQ(gannet::GNDirector::sharedDirector()->getTouchDispatcher()->findHandler(box), nullptr);
}

} // namespace
