/*
 * Sends simulated finger touches at a 100 by 50 node and checks which of them it claims and when
 * its callback runs. A second delegate is registered behind the node at priority 10, so its count
 * of began touches shows whether the node swallowed a touch or let it through. The nodes are never
 * added to a parent, so the tests call onEnter and onExit themselves.
 */
#include "src/hud/TouchNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class TouchNodeTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        dispatcher()->addStandardDelegate(&below, 10);
    }
    void TearDown() override {
        // The delegate is a member of the fixture, so it leaves the dispatcher before the fixture
        // goes away.
        dispatcher()->removeDelegate(&below);
        MapFixture::TearDown();
    }
    static gannet::GNTouchDispatcher* dispatcher() {
        return gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    }
    // A 100 x 50 node at the window's top left corner, on the stage.
    TouchNode* nodeAtTheCorner(bool withCallback, bool onRelease) {
        // Without a callback the node gets neither dispatcher nor function, which makes it a pure
        // blocker.
        TouchNode* node = TouchNode::create(withCallback ? dispatcher() : nullptr,
                                            withCallback ? TouchNode::Callback([this](TouchNode*) { ++calls; })
                                                         : TouchNode::Callback(),
                                            100.0f, 50.0f);
        node->setTriggerOnRelease(onRelease);
        // With the anchor at its top left, the node covers x from 0 to 100 and y from 0 to 50 in
        // finger coordinates.
        node->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
        node->setPosition(kmtest::TouchFingers::gl(0.0f, 0.0f));
        node->onEnter();
        return node;
    }

    kmtest::TouchesBelow below;
    int calls = 0;
};

TEST_F(TouchNodeTest, ClaimsWhatItsRectangleHitsEdgeIncludedUnlessItIsHidden) {
    const struct {
        float x, y;
        bool visible;
        int calls;
        int below;
    } cases[] = {
        {100.0f, 25.0f, true, 1, 0},
        {100.5f, 25.0f, true, 0, 1},
        {50.0f, 25.0f, false, 0, 1},
    };
    for (const auto& c : cases) {
        calls = 0;
        below.began = 0;
        TouchNode* node = nodeAtTheCorner(true, false);
        node->setVisible(c.visible);
        kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher()));
        fingers.down({{0, c.x, c.y}});
        fingers.up({0});
        EXPECT_EQ(calls, c.calls) << c.x << (c.visible ? "" : " hidden");
        EXPECT_EQ(below.began, c.below) << c.x;
        node->onExit();
    }
}

TEST_F(TouchNodeTest, OnReleaseItCallsOnlyWhenTheTouchEndsInsideAndSwallowsEither) {
    TouchNode* node = nodeAtTheCorner(true, true);
    kmtest::TouchFingers fingers(static_cast<gannet::EGLTouchDelegate*>(dispatcher()));
    fingers.down({{0, 10.0f, 10.0f}});
    EXPECT_EQ(calls, 0);
    // The finger leaves the rectangle before it lifts. The claim made on touch down holds, so the
    // delegate below sees nothing although no callback runs.
    fingers.move({{0, 300.0f, 200.0f}});
    fingers.up({0});
    EXPECT_EQ(calls, 0) << "ended outside";
    EXPECT_EQ(below.began, 0) << "still swallowed";
    fingers.down({{0, 10.0f, 10.0f}});
    fingers.up({0});
    EXPECT_EQ(calls, 1);
    node->onExit();

    TouchNode* blocker = nodeAtTheCorner(false, false);
    // Priority 1 comes before the 10 of the delegate below, so the blocker is asked first.
    blocker->setTouchPriority(1);
    EXPECT_FALSE(TouchNode::create(nullptr, nullptr, 1.0f, 1.0f)->isTriggerOnRelease()) << "the default";
    fingers.down({{0, 10.0f, 10.0f}});
    fingers.up({0});
    EXPECT_EQ(below.began, 0) << "a blocker without callback swallows";
    blocker->onExit();
}

} // namespace
