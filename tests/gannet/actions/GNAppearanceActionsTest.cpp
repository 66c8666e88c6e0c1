/*
 * Checks the actions that change how a node looks (blinking, fading and tinting) and the action
 * that runs another one on a forced target. Most tests start an action on the fixture's colour
 * node and jump straight to a fraction of its duration with update, then read the node's
 * visibility, opacity or colour. The node keeps its state between such runs within a test, so the
 * result of one action is the starting point of the next. The forced target test goes through the
 * director's action manager instead.
 */
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNBlink.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNTargetedAction.h"
#include "gannet/actions/GNTintBy.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

namespace {

class GNAppearanceActionsTest : public testing::Test {
protected:
    GNAppearanceActionsTest() { node->init(); }
    ~GNAppearanceActionsTest() override { node->release(); }
    // The manager may still hold actions for the node, so they are removed first. The pool purge
    // then drops the remaining references, all before the destructor releases the node.
    void TearDown() override {
        stepper.director()->getActionManager()->removeAllActionsFromTarget(node);
        GNPoolManager::purgePoolManager();
    }

    // Starting the action makes it read the node's present state as its start value, so opacity or
    // colour must be set before this call. The time is a fraction from 0 to 1.
    void applyAt(GNActionInterval* action, float t) {
        action->startWithTarget(node);
        action->update(t);
    }

    void expectColor(uint8_t r, uint8_t g, uint8_t b, const std::string& label) {
        EXPECT_EQ(node->getColor().r, r) << label;
        EXPECT_EQ(node->getColor().g, g) << label;
        EXPECT_EQ(node->getColor().b, b) << label;
    }

    kmtest::FrameStepper stepper;
    GNNodeRGBA* node = new GNNodeRGBA();
};

} // namespace

// The time within a half second slice decides: up to and including 0.25 s the node is hidden,
// after that it shows. So 1.74 s is 0.24 s into the fourth slice and hidden, and 1.76 s is 0.26 s
// into it and visible.
TEST_F(GNAppearanceActionsTest, BlinkHidesTheFirstHalfOfEachBlink) {
    struct Case {
        float seconds;
        bool visible;
    };
    // Four blinks in two seconds: each half second starts with a quarter second hidden.
    const Case cases[] = {{0.1f, false}, {0.25f, false}, {0.3f, true},   {0.45f, true},
                          {0.6f, false}, {0.9f, true},   {1.74f, false}, {1.76f, true}};
    GNBlink* blink = GNBlink::create(2.0f, 4);
    blink->startWithTarget(node);
    for (const Case& c : cases) {
        // Turns seconds into the fraction of the 2 s duration that update expects.
        blink->update(c.seconds / 2.0f);
        EXPECT_EQ(node->isVisible(), c.visible) << c.seconds << " s";
    }
}

// The first step only sets time 0, then 0.4 + 0.6 reaches the full second. Starting hidden matters
// as a case because a blink ends in its visible half, so stop has to put the hidden state back.
TEST_F(GNAppearanceActionsTest, BlinkRestoresTheVisibilityOfItsStart) {
    for (bool visibleAtStart : {true, false}) {
        node->setVisible(visibleAtStart);
        GNBlink* blink = GNBlink::create(1.0f, 3);
        blink->startWithTarget(node);
        blink->step(0.0f);
        blink->step(0.4f);
        blink->step(0.6f);
        ASSERT_TRUE(blink->isDone());
        blink->stop();
        EXPECT_EQ(node->isVisible(), visibleAtStart);
    }
    GNBlink* reversed = GNBlink::create(1.0f, 3)->reverse();
    EXPECT_EQ(reversed->getDuration(), 1.0f);
}

TEST_F(GNAppearanceActionsTest, FadesTruncateTheirOpacity) {
    struct Case {
        const char* name;
        GNActionInterval* action;
        uint8_t opacityAtStart;
        float t;
        uint8_t expected;
    };
    // The actions are created once for the whole table and stay valid through the loop because the
    // pool is not purged before TearDown.
    const Case cases[] = {
        {"fade in half way (127.5)", GNFadeIn::create(1.0f), 0, 0.5f, 127},
        {"fade out half way", GNFadeOut::create(1.0f), 255, 0.5f, 127},
        {"fade in ends at 255", GNFadeIn::create(1.0f), 0, 1.0f, 255},
        {"fade out ends at 0", GNFadeOut::create(1.0f), 255, 1.0f, 0},
        {"fade to 100 from 200 half way", GNFadeTo::create(1.0f, 100), 200, 0.5f, 150},
        {"fade to 255 from 0 at a third (85)", GNFadeTo::create(1.0f, 255), 0, 1.0f / 3.0f, 85},
    };
    for (const Case& c : cases) {
        // Fades to a given opacity start from the node's own value: from 200 to 100 half way is
        // 200 - 100 * 0.5 = 150.
        node->setOpacity(c.opacityAtStart);
        applyAt(c.action, c.t);
        EXPECT_EQ(node->getOpacity(), c.expected) << c.name;
    }
}

// The first run takes the opacity from 255 to 0, and the second starts from that 0, so each check
// would fail if the reverse had kept the original direction.
TEST_F(GNAppearanceActionsTest, FadesReverseIntoEachOther) {
    node->setOpacity(255);
    applyAt(static_cast<GNActionInterval*>(GNFadeIn::create(1.0f)->reverse()), 1.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    applyAt(static_cast<GNActionInterval*>(GNFadeOut::create(1.0f)->reverse()), 1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(GNAppearanceActionsTest, TintsMoveEachChannel) {
    node->setColor(gnColor3B{0, 100, 200});
    GNTintTo* tintTo = GNTintTo::create(1.0f, 255, 0, 100);
    applyAt(tintTo, 0.5f);
    expectColor(127, 50, 150, "tint to, half way");
    // The copy starts from the half way colour (127, 50, 150), not from the original's start, and
    // still ends on the exact colour asked for.
    auto* copy = static_cast<GNTintTo*>(tintTo->copy());
    applyAt(copy, 1.0f);
    expectColor(255, 0, 100, "tint to copy, end");
    copy->release();

    // Channels are stored in 8 bits: 250 + 10 = 260 becomes 260 - 256 = 4, and 10 - 20 = -10
    // becomes 256 - 10 = 246. The green channel stays in range at 100 - 50 = 50.
    node->setColor(gnColor3B{250, 100, 10});
    GNTintBy* tintBy = GNTintBy::create(1.0f, 10, -50, -20);
    applyAt(tintBy, 1.0f);
    expectColor(4, 50, 246, "a channel past 255 or below 0 wraps");
}

TEST_F(GNAppearanceActionsTest, TintByCopyAndReverse) {
    node->setColor(gnColor3B{100, 100, 100});
    GNTintBy* tint = GNTintBy::create(1.0f, -30, -40, -50);
    auto* copy = static_cast<GNTintBy*>(tint->copy());
    applyAt(copy, 1.0f);
    expectColor(70, 60, 50, "the copy tints in the same direction");
    copy->release();
    // The original was never run, so its reverse works on the colour the copy left behind: 70 +
    // 30, 60 + 40 and 50 + 50 give 100 again.
    applyAt(tint->reverse(), 1.0f);
    expectColor(100, 100, 100, "the reverse undoes it");
}

// A plain node has no colour interface, so start, update and stop must each cope with a target
// they cannot change.
TEST_F(GNAppearanceActionsTest, TargetsWithoutColourAreLeftAlone) {
    auto* plain = new GNNode();
    GNActionInterval* actions[] = {GNFadeIn::create(1.0f), GNFadeOut::create(1.0f), GNFadeTo::create(1.0f, 9),
                                   GNTintTo::create(1.0f, 1, 2, 3), GNTintBy::create(1.0f, 1, 2, 3)};
    for (GNActionInterval* action : actions) {
        action->startWithTarget(plain);
        action->update(0.5f);
        action->stop();
    }
    plain->release();
}

TEST_F(GNAppearanceActionsTest, ActionsWithoutReverseReportIt) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNFadeTo::create(1.0f, 0)->reverse(), nullptr);
    EXPECT_EQ(GNTintTo::create(1.0f, 0, 0, 0)->reverse(), nullptr);
    EXPECT_EQ(GNTargetedAction::create(node, GNFadeIn::create(1.0f))->reverse(), nullptr);
    EXPECT_NE(capture.take().find("GNIntervalAction: reverse not implemented."), std::string::npos);
}

// The action is registered under one node but moves another, so the manager counts it for the
// first and not for the forced one. The first update sets time 0, and 0.5 s of the 1 s move then
// gives 10 * 0.5 = 5.
TEST_F(GNAppearanceActionsTest, TargetedActionMovesItsForcedTarget) {
    auto* forced = new GNNode();
    GNActionManager* manager = stepper.director()->getActionManager();
    GNTargetedAction* targeted =
        GNTargetedAction::create(forced, GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f)));
    EXPECT_EQ(targeted->getForcedTarget(), forced);
    EXPECT_EQ(forced->retainCount(), 2u);
    manager->addAction(targeted, node, false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(forced), 0u);
    manager->update(0.0f);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(forced->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f);

    targeted->stop();
    EXPECT_EQ(targeted->getTarget(), node) << "its own target stays set";
    manager->removeAllActionsFromTarget(node);

    auto* copy = static_cast<GNTargetedAction*>(targeted->copy());
    EXPECT_EQ(copy->getForcedTarget(), forced);
    copy->release();
    // Clearing the forced target gives up the action's reference. The copy has already released
    // its own, so just the test's count of one is left.
    targeted->setForcedTarget(nullptr);
    EXPECT_EQ(forced->retainCount(), 1u);
    forced->release();
    EXPECT_EQ(GNTargetedAction::create(node, nullptr), nullptr);
}
