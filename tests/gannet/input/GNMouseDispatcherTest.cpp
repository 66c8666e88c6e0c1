/*
 * Drives a GNMouseDispatcher with hand-made mouse events and checks which receivers hear them and
 * how long one receiver keeps the pointer. Receivers append a line per call to a log shared
 * through the fixture, so expected results are plain lists or counts. A receiver can run a hook
 * inside mouseDown, which is how registrations are changed in the middle of an event. The fixture
 * holds one reference to a receiver, so a retain count of 1 means the dispatcher has let go of it.
 * The last test covers GNMouseHandler alone, without a dispatcher.
 */
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNMouseDelegate.h"
#include "gannet/input/GNMouseHandler.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using CallLog = std::vector<std::string>;

class MouseReceiver : public GNObject, public GNMouseDelegate {
public:
    MouseReceiver(CallLog* log, std::string name) : mLog(log), mName(std::move(name)) {}

    bool mouseDown(int button, float, float) override {
        mLog->push_back(mName + ":down" + std::to_string(button));
        if (onDown) {
            // The hook is moved out and the member cleared before the call, so a press that comes
            // back here from inside the hook does not run it again. A moved-from std::function has
            // no specified content, hence the explicit null.
            auto hook = std::move(onDown);
            onDown = nullptr;
            hook();
        }
        return accepts;
    }
    void mouseUp(int button, float, float) override {
        mLog->push_back(mName + ":up" + std::to_string(button));
    }
    void mouseValue(int32_t value) override { mLog->push_back(mName + ":value" + std::to_string(value)); }
    void mouseMoved(float, float) override { mLog->push_back(mName + ":moved"); }

    bool accepts = false;
    // Runs once, in the first down call.
    std::function<void()> onDown;

private:
    CallLog* mLog;
    std::string mName;
};

class MouseDispatcherTest : public testing::Test {
protected:
    void TearDown() override {
        // The dispatcher goes first and gives up its references while the receivers are still
        // alive; the fixture's own references then end them.
        dispatcher->release();
        for (MouseReceiver* each : receivers) {
            each->release();
        }
    }
    // The fixture owns the returned receiver. Tests must not release it, and it stays alive even
    // when a callback unregisters it.
    MouseReceiver* receiver(const std::string& name) {
        receivers.push_back(new MouseReceiver(&log, name));
        return receivers.back();
    }
    GNMouseDispatcher* dispatcher = new GNMouseDispatcher();
    std::vector<MouseReceiver*> receivers;
    CallLog log;
};

} // namespace

TEST_F(MouseDispatcherTest, FirstAcceptingTargetedReceiverCapturesThePointer) {
    MouseReceiver* a = receiver("A");
    MouseReceiver* b = receiver("B");
    a->accepts = b->accepts = true;
    MouseReceiver* standard = receiver("S");
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    dispatcher->addStandardDelegate(standard, 0);

    // One entry comes from the capturing targeted receiver and one from the standard receiver: a
    // capture shuts out the other targeted receiver but not the standard one. The call returns
    // false even though a receiver accepted.
    EXPECT_FALSE(dispatcher->mouseDown(0, 1.0f, 1.0f));
    ASSERT_EQ(log.size(), 2u);
    // The set's order decides which of the two is asked first; that one captures.
    const std::string captured = log[0].substr(0, 1);
    const std::string other = captured == "A" ? "B" : "A";
    EXPECT_EQ(log[1], "S:down0");

    log.clear();
    // The press count goes 1, 2, 1, 0 over down0, down1, up1 and up0. The capture therefore
    // outlasts the release of button 1 and still covers the final up0.
    dispatcher->mouseDown(1, 1.0f, 1.0f);
    dispatcher->mouseMoved(1.0f, 2.0f);
    dispatcher->mouseValue(5);
    dispatcher->mouseUp(1, 1.0f, 1.0f);
    dispatcher->mouseUp(0, 1.0f, 1.0f);
    EXPECT_EQ(log,
              (CallLog{captured + ":down1", "S:down1", captured + ":moved", "S:moved", captured + ":value5",
                       "S:value5", captured + ":up1", "S:up1", captured + ":up0", "S:up0"}));

    // The presses are all released, so the next event walks every targeted receiver again.
    log.clear();
    dispatcher->mouseMoved(1.0f, 2.0f);
    // Both targeted receivers are counted instead of compared as a list, because their order in
    // the set is not fixed.
    EXPECT_EQ(std::count(log.begin(), log.end(), other + ":moved"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), captured + ":moved"), 1);
}

TEST_F(MouseDispatcherTest, CaptureLastsUntilThePressCountReturnsToZero) {
    MouseReceiver* a = receiver("A");
    MouseReceiver* b = receiver("B");
    a->accepts = true;
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 0, true);

    // A release without a press leaves the count below zero.
    dispatcher->mouseUp(0, 0.0f, 0.0f);
    // The count runs -1, 0, -1. It does not stand at zero after the release, so A keeps the
    // capture although no button is down.
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    dispatcher->mouseUp(0, 0.0f, 0.0f);
    log.clear();
    dispatcher->mouseMoved(0.0f, 0.0f);
    EXPECT_EQ(log, (CallLog{"A:moved"}));

    // Two more presses and one release bring the count back to zero.
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    // From -1 the count runs 0, 1, 0. This time the release lands on zero and ends the capture, so
    // both receivers hear the next move.
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    dispatcher->mouseUp(0, 0.0f, 0.0f);
    log.clear();
    dispatcher->mouseMoved(0.0f, 0.0f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(MouseDispatcherTest, RemovingTheCapturedReceiverClearsTheCapture) {
    MouseReceiver* a = receiver("A");
    MouseReceiver* b = receiver("B");
    a->accepts = true;
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    dispatcher->removeDelegate(a);
    // Outside an event the removal takes effect at once, which leaves the fixture's reference
    // alone.
    EXPECT_EQ(a->retainCount(), 1u);
    log.clear();
    // B is reached only if the capture went away with A; a capture left behind would keep B from
    // being asked.
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    EXPECT_EQ(log, (CallLog{"B:down0"}));
}

TEST_F(MouseDispatcherTest, ChangesDuringAnEventWaitForItsEnd) {
    MouseReceiver* host = receiver("host");
    MouseReceiver* late = receiver("late");
    MouseReceiver* gone = receiver("gone");
    dispatcher->addStandardDelegate(host, 0);
    dispatcher->addStandardDelegate(gone, 0);
    host->onDown = [&] {
        dispatcher->addStandardDelegate(late, 0);
        dispatcher->removeDelegate(gone);
    };
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    // The removal made by the hook waits, so gone still hears this press whether it comes before
    // or after host. The addition waits as well, so late hears nothing until the next event.
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone:down0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:down0"), 0);

    log.clear();
    dispatcher->mouseMoved(0.0f, 0.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone:moved"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:moved"), 1);
}

TEST_F(MouseDispatcherTest, AddThenRemoveDuringAnEventLeavesItUnregistered) {
    MouseReceiver* host = receiver("host");
    MouseReceiver* late = receiver("late");
    dispatcher->addStandardDelegate(host, 0);
    host->onDown = [&] {
        // late is not registered yet when it is removed, so the removal has to cancel the waiting
        // addition. Otherwise late would join at the end of the event and also log the move below.
        dispatcher->addTargetedDelegate(late, 0, true);
        dispatcher->removeDelegate(late);
    };
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    EXPECT_EQ(late->retainCount(), 1u);
    log.clear();
    dispatcher->mouseMoved(0.0f, 0.0f);
    EXPECT_EQ(log, (CallLog{"host:moved"}));
}

TEST_F(MouseDispatcherTest, ForcedRemovalFromInsideACallbackIsSafe) {
    MouseReceiver* a = receiver("A");
    MouseReceiver* b = receiver("B");
    dispatcher->addStandardDelegate(a, 0);
    dispatcher->addStandardDelegate(b, 0);
    // Each receiver drops its own registration while its callback is still running. Two log
    // entries show that losing one neither skips nor repeats the other, in whichever order they
    // are called.
    a->onDown = [&] { dispatcher->forceRemoveDelegate(a); };
    b->onDown = [&] { dispatcher->forceRemoveDelegate(b); };
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(MouseDispatcherTest, SetPriorityOnlyWarns) {
    kmtest::LogCapture capture;
    dispatcher->setPriority(3, receiver("A"));
    EXPECT_EQ(capture.take(), "Gannet: Warning: GNMouseDispatcher::setPriority() stub!\n");
}

TEST_F(MouseDispatcherTest, NullReceiversAreIgnored) {
    dispatcher->addStandardDelegate(nullptr, 0);
    dispatcher->addTargetedDelegate(nullptr, 0, true);
    dispatcher->removeDelegate(nullptr);
    // These events would reach anything the null registrations had left behind; the empty log
    // shows that nothing was called.
    dispatcher->mouseDown(0, 0.0f, 0.0f);
    dispatcher->mouseUp(0, 0.0f, 0.0f);
    EXPECT_TRUE(log.empty());
}

TEST(GNMouseHandlerTest, KeepsItsSettingsAndMovesTheRetain) {
    struct Plain : GNObject, GNMouseDelegate {};
    auto* first = new Plain();
    auto* second = new Plain();
    auto* handler = new GNMouseHandler();
    ASSERT_TRUE(handler->initWithDelegate(first, 7, true));
    EXPECT_EQ(handler->getPriority(), 7);
    EXPECT_TRUE(handler->isSwallows());
    EXPECT_EQ(first->retainCount(), 2u);
    // Setting the delegate that is already held must leave the count at 2: one reference from new
    // and one from the handler.
    handler->setDelegate(first);
    EXPECT_EQ(first->retainCount(), 2u);
    handler->setDelegate(second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    // This is the handler's last reference, so its destruction gives back the one it held on
    // second.
    handler->release();
    EXPECT_EQ(second->retainCount(), 1u);
    first->release();
    second->release();
}
