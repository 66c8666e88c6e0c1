/*
 * Plays finger movements into a touch input component and checks which gesture tasks its owner
 * receives. TouchFingers takes window points, the component turns them into taps, drags, long
 * presses and pinches, and a GestureLog subscribed to the owner records the resulting tasks in
 * order. Time passes for the long press when a test calls hold. Touch claims, the active touch
 * count and the input block are shared by all components, so the fixture resets the claims around
 * each test, and tests that block input release it again.
 */
#include "src/map/PlayerTouchInputComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/hud/NotificationManager.h"
#include "src/map/TouchTimer.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/ITaskHandler.h"
#include "src/object/TaskData.h"
#include "src/object/ZoomTaskData.h"
#include "src/util/PauseCounters.h"
#include "support/MapFixture.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kestrelmoor::PlayerTouchInputComponent;
using kmtest::TouchFingers;

// The gesture tasks an object received: id, the two parameters as floats, and a zoom's factor.
struct Gesture {
    int32_t id;
    float x;
    float y;
    float factor;
};

class GestureLog : public kestrelmoor::ITaskHandler {
public:
    // The parameters arrive as integers holding packed floats and are unpacked here. A task
    // without a zoom factor is logged with 0, which sets it apart from a real factor.
    void handleTask(kestrelmoor::TaskData* task) override {
        const auto* zoom = dynamic_cast<kestrelmoor::ZoomTaskData*>(task);
        gestures.push_back({task->getId(), kestrelmoor::floatFromTaskParam(task->getParam1()),
                            kestrelmoor::floatFromTaskParam(task->getParam2()), zoom ? zoom->getValue() : 0.0f});
    }
    int32_t getPriority() const override { return 0; }
    std::vector<int32_t> ids() const {
        std::vector<int32_t> result;
        for (const Gesture& gesture : gestures) {
            result.push_back(gesture.id);
        }
        return result;
    }
    void listenTo(kestrelmoor::GameObject* object) {
        for (const int32_t id : {6, 8, 10, 13, 14, 15, 16, 17}) {
            object->subscribeTask(id, this);
        }
    }

    std::vector<Gesture> gestures;
};

class PlayerTouchInputComponentTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // As the game runs: view points become GL points without the perspective's rounding.
        gannet::GNDirector::sharedDirector()->setProjection(gannet::kGNDirectorProjection2D);
        // The block counter and the touch claims are static and outlive a test. A finger or a
        // block left over from an earlier one would make the first touch here behave as a second
        // finger or be ignored.
        kestrelmoor::resetInputBlock();
        kestrelmoor::BaseInputComponent::resetTouches();
        owner = kmtest::TestPlayer::create(0);
        // The fifth argument turns the bounds check off, so a touch anywhere in the window is
        // claimed; the bounds test passes true. The component is not enabled here, because
        // TouchFingers drives it directly.
        input = PlayerTouchInputComponent::create(owner, 0, nullptr, 10, false, true);
        owner->addComponent(input);
        log.listenTo(owner);
    }

    void TearDown() override {
        // Cleanup disables the component and so takes it off the touch dispatcher. It has to
        // happen before the owner is let go and before the map fixture is torn down.
        owner->cleanup();
        owner.reset();
        kestrelmoor::BaseInputComponent::resetTouches();
        MapFixture::TearDown();
    }

    // Moves the shared timer on by hand, so the 0.3 second limit can be met exactly without
    // waiting.
    static void hold(float seconds) { kestrelmoor::TouchTimer::sharedInstance()->update(seconds); }

    gannet::GNRetained<kmtest::TestPlayer> owner;
    PlayerTouchInputComponent* input = nullptr;
    GestureLog log;
};

TEST_F(PlayerTouchInputComponentTest, IsRegisteredWithTheTouchDispatcherWhileEnabled) {
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    input->enable();
    // Enabling twice registers once: the single disable below is enough to remove the handler.
    input->enable();
    EXPECT_NE(dispatcher->findHandler(input), nullptr);
    input->disable();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    EXPECT_FALSE(input->isRegistered());
    input->enable();
    // The owner's teardown disables its components, which takes the registration away.
    owner->cleanup();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    EXPECT_EQ(PlayerTouchInputComponent::create(nullptr, 0, nullptr, 10, false, true), nullptr);
}

TEST_F(PlayerTouchInputComponentTest, ASingleTouchTapsWhereItBeganUnlessItMovedTenPoints) {
    struct Case {
        float moveBy;
        std::vector<int32_t> ids;
    };
    // The limit belongs to the drag: 9.99 points are still a tap, 10 are not. Coming back to half
    // the distance does not turn a started drag into a tap again. The release of a drag sends 14
    // and 17.
    const Case cases[] = {
        {0.0f, {6}},
        {9.99f, {6}},
        {10.0f, {13, 16, 14, 17}},
    };
    TouchFingers touch(input);
    for (const Case& c : cases) {
        log.gestures.clear();
        touch.down({{0, 100.0f, 100.0f}});
        touch.move({{0, 100.0f + c.moveBy, 100.0f}});
        touch.move({{0, 100.0f + c.moveBy * 0.5f, 100.0f}});
        touch.up({0});
        ASSERT_EQ(log.ids(), c.ids) << "moved by " << c.moveBy;
        if (c.ids.front() == 6) {
            EXPECT_EQ(log.gestures[0].x, TouchFingers::gl(100.0f, 100.0f).x) << "the point where it began";
            EXPECT_EQ(log.gestures[0].y, TouchFingers::gl(100.0f, 100.0f).y);
        } else {
            // The move that starts the drag sends nothing; the next one moves by its own step.
            EXPECT_EQ(log.gestures[0].x, TouchFingers::gl(105.0f, 100.0f).x);
            // From 110 back to 105 gives a step of -5. The scroll is measured from the previous
            // point, not from where the finger went down.
            EXPECT_FLOAT_EQ(log.gestures[1].x, -5.0f);
            EXPECT_FLOAT_EQ(log.gestures[1].y, 0.0f);
        }
        EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
    }
}

TEST_F(PlayerTouchInputComponentTest, AHeldTouchLongPressesOnceAndItsReleaseGoesToTheTimersTarget) {
    auto* target = kmtest::TestPlayer::create(1);
    GestureLog targetLog;
    targetLog.listenTo(target);
    kestrelmoor::TouchTimer* timer = kestrelmoor::TouchTimer::sharedInstance();
    TouchFingers touch(input);

    touch.down({{0, 50.0f, 60.0f}});
    hold(0.29f);
    EXPECT_TRUE(log.ids().empty());
    // 0.29 + 0.02 = 0.31 seconds passes the limit and sends the long press. The half second after
    // it must not send another.
    hold(0.02f);
    hold(0.5f);
    EXPECT_EQ(log.ids(), std::vector<int32_t>{8}) << "once";
    // Set after the long press has fired, while the finger is still down, and used at the release.
    // The owner then gets neither a tap nor the end of the drag.
    timer->setTarget(target);
    touch.move({{0, 80.0f, 60.0f}});
    touch.move({{0, 90.0f, 60.0f}});
    touch.up({0});
    EXPECT_EQ(log.ids(), (std::vector<int32_t>{8, 13, 16})) << "a drag after the long press still scrolls";
    ASSERT_EQ(targetLog.ids(), std::vector<int32_t>{10});
    EXPECT_EQ(targetLog.gestures[0].x, TouchFingers::gl(90.0f, 60.0f).x) << "at the last point";

    log.gestures.clear();
    touch.down({{0, 50.0f, 60.0f}});
    hold(0.2f);
    // 15 points are more than the 10 of a drag, so the long press is off although the finger stays
    // down for 0.4 seconds in all. This drag has a single move, so just its end is logged.
    touch.move({{0, 50.0f, 75.0f}});
    hold(0.2f);
    touch.up({0});
    EXPECT_EQ(log.ids(), (std::vector<int32_t>{14, 17})) << "a drag before 0.3 s prevents the long press";
    EXPECT_EQ(targetLog.ids(), std::vector<int32_t>{10});

    log.gestures.clear();
    touch.down({{0, 50.0f, 60.0f}});
    // Exactly 0.3 seconds is already enough.
    hold(0.3f);
    touch.up({0});
    EXPECT_EQ(log.ids(), std::vector<int32_t>{8}) << "no target: the release goes nowhere, and no tap";
}

TEST_F(PlayerTouchInputComponentTest, TwoFingersScrollTogetherOrPinchAboutTheirMidpoint) {
    TouchFingers touch(input);
    touch.down({{0, 100.0f, 100.0f}});
    touch.down({{1, 200.0f, 100.0f}});
    EXPECT_EQ(kestrelmoor::BaseInputComponent::getTouchOwner(0), nullptr) << "the second finger drops the claim";
    touch.move({{0, 110.0f, 100.0f}, {1, 210.0f, 100.0f}});
    EXPECT_TRUE(log.ids().empty()) << "the first move only records the distance";
    // The midpoint goes from (160, 100) to (170, 103), a step of 10 and 3. The fingers' distance
    // stays near 100, so this is a scroll and not a pinch.
    touch.move({{0, 120.0f, 104.0f}, {1, 220.0f, 102.0f}});
    ASSERT_EQ(log.ids(), std::vector<int32_t>{16});
    EXPECT_FLOAT_EQ(log.gestures[0].x, 10.0f);
    // Window y runs down and GL y runs up, so the expected step is taken as a difference of two
    // converted points instead of a plain 3.
    EXPECT_FLOAT_EQ(log.gestures[0].y, TouchFingers::gl(0.0f, 3.0f).y - TouchFingers::gl(0.0f, 0.0f).y);
    EXPECT_EQ(input->getGestureMode(), 1);

    log.gestures.clear();
    touch.move({{1, 240.0f, 102.0f}});
    EXPECT_TRUE(log.ids().empty()) << "one moving finger of two is ignored";

    // Both fingers are compared with the last move they made together, not with the lone move to
    // 240. The distance grows from about 100 to about 160, a factor near 1.6, and the midpoint
    // goes from x = 170 to 180. The zoom is sent before the scroll.
    touch.move({{0, 100.0f, 104.0f}, {1, 260.0f, 102.0f}});
    ASSERT_EQ(log.ids(), (std::vector<int32_t>{15, 16}));
    const gannet::GNPoint midpoint = TouchFingers::gl(180.0f, 103.0f);
    EXPECT_GT(log.gestures[0].factor, 1.0f);
    EXPECT_NEAR(log.gestures[0].factor, std::hypot(160.0f, 2.0f) / std::hypot(100.0f, 2.0f), 1e-5);
    EXPECT_FLOAT_EQ(log.gestures[0].x, midpoint.x);
    EXPECT_FLOAT_EQ(log.gestures[0].y, midpoint.y);
    EXPECT_NEAR(log.gestures[1].x, 180.0f - 170.0f, 1e-3) << "the midpoint's movement";
    EXPECT_EQ(input->getGestureMode(), 2);

    log.gestures.clear();
    // One finger of a pinch is left. It must not turn into a tap or a drag of its own, but it
    // stays counted until it is lifted.
    touch.up({0});
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 1);
    touch.move({{1, 300.0f, 102.0f}});
    touch.up({1});
    EXPECT_TRUE(log.ids().empty()) << "the finger left over produces nothing";
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
}

TEST_F(PlayerTouchInputComponentTest, ASecondFingerFreesAClaimOfAnyIdSoNoFingerStaysCounted) {
    TouchFingers touch(input);
    // The ids are neither 0 nor in rising order, so the claim has to be found by whoever holds it
    // and not by a fixed id.
    touch.down({{9, 100.0f, 100.0f}});
    touch.down({{3, 200.0f, 100.0f}});
    touch.up({9});
    touch.up({3});
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
    // A touch that taps proves the count really is back at 0: with a finger still counted it would
    // be taken for the second of two.
    touch.down({{0, 100.0f, 100.0f}});
    touch.up({0});
    EXPECT_EQ(log.ids(), std::vector<int32_t>{6});
}

TEST_F(PlayerTouchInputComponentTest, ActionMessagesBlockInputUntilTheirPartnerArrives) {
    // The first message of each pair blocks input and the second one releases it. 44 is released
    // by 46, not by 45.
    const int32_t pairs[][2] = {{2, 3},   {4, 5},   {10, 11}, {37, 38}, {39, 40}, {42, 43},
                                {44, 46}, {47, 48}, {50, 51}, {52, 53}, {54, 55}};
    for (const auto& pair : pairs) {
        kestrelmoor::dispatchMessageNow(pair[0]);
        EXPECT_TRUE(kestrelmoor::isInputBlocked()) << pair[0];
        kestrelmoor::dispatchMessageNow(pair[1]);
        EXPECT_FALSE(kestrelmoor::isInputBlocked()) << pair[1];
    }
    // The counter stops at 0. If the stray 5 took it to -1, the 2 after it would bring it to 0 and
    // input would stay open.
    kestrelmoor::dispatchMessageNow(5);
    kestrelmoor::dispatchMessageNow(2);
    EXPECT_TRUE(kestrelmoor::isInputBlocked()) << "a stray 5 left the counter at 0";
    kestrelmoor::dispatchMessageNow(3);

    TouchFingers touch(input);
    touch.down({{0, 100.0f, 100.0f}});
    // The block is looked at when a finger goes down, not when it is lifted, so the touch already
    // under way completes as a tap.
    kestrelmoor::dispatchMessageNow(44);
    touch.up({0});
    EXPECT_EQ(log.ids(), std::vector<int32_t>{6}) << "begun before the block, it still taps";
    // Finger 1 goes down while 44 still blocks, so it is never claimed. Lifting it after the
    // unblock neither taps nor disturbs the count.
    touch.down({{1, 100.0f, 100.0f}});
    kestrelmoor::dispatchMessageNow(46);
    touch.up({1});
    EXPECT_EQ(log.ids(), std::vector<int32_t>{6}) << "begun while blocked, no tap after the unblock";
    EXPECT_EQ(PlayerTouchInputComponent::getActiveTouchCount(), 0);
}

TEST_F(PlayerTouchInputComponentTest, NewTouchesWaitWhileTheNotificationLayerShowsSomething) {
    auto* shown = gannet::GNNode::create();
    // A single child on the notification layer is enough to hold new touches back, and removing it
    // lets them through again.
    kestrelmoor::NotificationManager::sharedInstance()->addChild(shown);
    TouchFingers touch(input);
    touch.down({{0, 100.0f, 100.0f}});
    touch.up({0});
    EXPECT_TRUE(log.ids().empty());
    shown->removeFromParent();
    touch.down({{0, 100.0f, 100.0f}});
    touch.cancel({0});
    EXPECT_TRUE(log.ids().empty()) << "a cancelled touch neither taps nor ends a drag";
}

TEST_F(PlayerTouchInputComponentTest, WithBoundsATouchIsClaimedOnlyOnTheVisibleOwner) {
    auto* bounded = kmtest::TestPlayer::create(2);
    PlayerTouchInputComponent* boundedInput = PlayerTouchInputComponent::create(bounded, 0, nullptr, 10, true, true);
    bounded->addComponent(boundedInput);
    GestureLog boundedLog;
    boundedLog.listenTo(bounded);
    bounded->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    bounded->setContentSize(gannet::GNSize(40.0f, 30.0f));
    const gannet::GNPoint corner = TouchFingers::gl(0.0f, 0.0f);
    // GL coordinates grow upwards, so the 30 points of height are taken off the window's upper
    // left corner. The owner then covers window points 0 to 40 across and 0 to 30 down: the touch
    // at x = 41 misses and the one at (20, 10) hits.
    bounded->setPosition(gannet::GNPoint(corner.x, corner.y - 30.0f));
    EXPECT_TRUE(boundedInput->hitTest(bounded->convertToWorldSpace(gannet::GNPoint(40.0f, 30.0f))))
        << "edges included";
    TouchFingers touch(boundedInput);
    touch.down({{0, 41.0f, 10.0f}});
    touch.up({0});
    touch.down({{0, 20.0f, 10.0f}});
    // Bounds and visibility are checked when the finger goes down. Hiding the owner afterwards
    // fails a new hit test, but the claimed touch still ends in its tap.
    bounded->setVisible(false);
    EXPECT_FALSE(boundedInput->hitTest(TouchFingers::gl(20.0f, 10.0f)));
    touch.up({0});
    EXPECT_EQ(boundedLog.ids(), std::vector<int32_t>{6});
    // The fixture's teardown takes care of its own owner alone, so this second one is cleaned up
    // here.
    bounded->cleanup();
}

} // namespace
