/*
 * Checks how keypad events travel from the dispatcher to its delegates, with receivers that write
 * each call into a shared log whose order is then compared. The dispatcher retains what is
 * registered, which the tests read off the retain counts. Changes requested while a dispatch is
 * running are queued and applied when it ends, removals first and additions second. The receivers
 * trigger such changes through a hook in their back call, and a second dispatch shows the
 * resulting list.
 */
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNKeypadHandler.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using CallLog = std::vector<std::string>;

// Writes its name and the event into the log of the fixture, so a single list shows both who was
// called and in what order. The log is borrowed and has to outlive the receiver.
class KeyReceiver : public GNObject, public GNKeypadDelegate {
public:
    KeyReceiver(CallLog* log, std::string name) : mLog(log), mName(std::move(name)) {}

    void keyBackClicked() override {
        mLog->push_back(mName + ":back");
        if (onBack) {
            // Moved out and cleared before the call, so the hook runs once even if it leads to
            // another back event. The explicit nullptr is needed because a moved-from
            // std::function may still hold something.
            auto hook = std::move(onBack);
            onBack = nullptr;
            hook();
        }
    }
    void keyMenuClicked() override { mLog->push_back(mName + ":menu"); }
    void keypadValueA(intptr_t value) override { mLog->push_back(mName + ":A" + std::to_string(value)); }
    void keypadValueB(intptr_t value) override { mLog->push_back(mName + ":B" + std::to_string(value)); }

    // Runs once, in the first back call.
    std::function<void()> onBack;

private:
    CallLog* mLog;
    std::string mName;
};

class KeypadDispatcherTest : public testing::Test {
protected:
    // Releases the dispatcher first, which gives up its references, and then the fixture's own
    // reference to each receiver.
    void TearDown() override {
        dispatcher->release();
        for (KeyReceiver* each : receivers) {
            each->release();
        }
    }
    // The fixture keeps the reference that comes from new, so a test must not release a receiver
    // made here.
    KeyReceiver* receiver(const std::string& name) {
        receivers.push_back(new KeyReceiver(&log, name));
        return receivers.back();
    }

    GNKeypadDispatcher* dispatcher = new GNKeypadDispatcher();
    std::vector<KeyReceiver*> receivers;
    CallLog log;
};

} // namespace

// Types 0 and 3 name no message: nobody is called, yet the dispatch still returns true, so the
// result does not tell whether anything was delivered.
TEST_F(KeypadDispatcherTest, MessagesReachReceiversInRegistrationOrder) {
    struct Case {
        int type;
        CallLog expected;
    };
    const Case cases[] = {
        {kTypeBackClicked, {"A:back", "B:back"}},
        {kTypeMenuClicked, {"A:menu", "B:menu"}},
        {0, {}},
        {3, {}},
    };
    dispatcher->addDelegate(receiver("A"));
    dispatcher->addDelegate(receiver("B"));
    for (const Case& each : cases) {
        log.clear();
        EXPECT_TRUE(dispatcher->dispatchKeypadMSG(each.type));
        EXPECT_EQ(log, each.expected) << "type " << each.type;
    }
}

TEST_F(KeypadDispatcherTest, ReceiverRegisteredTwiceIsHeldOnce) {
    KeyReceiver* a = receiver("A");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(a);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (CallLog{"A:back"}));
    // One reference belongs to the fixture and one to the dispatcher. A second registration that
    // retained again would show 3 here, and the removal below would not bring the count back to 1.
    EXPECT_EQ(a->retainCount(), 2u);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), 1u);
}

// During the first dispatch the leaver asks to go and brings in another receiver, but the list
// being walked stays as it was: the stayer is still called and the newcomer is not. The second
// dispatch shows both changes.
TEST_F(KeypadDispatcherTest, SelfRemovalAndLateAdditionTakeEffectAfterTheDispatch) {
    KeyReceiver* leaver = receiver("leaver");
    KeyReceiver* stayer = receiver("stayer");
    KeyReceiver* late = receiver("late");
    leaver->onBack = [&] {
        dispatcher->removeDelegate(leaver);
        dispatcher->addDelegate(late);
    };
    dispatcher->addDelegate(leaver);
    dispatcher->addDelegate(stayer);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (CallLog{"leaver:back", "stayer:back"}));
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (CallLog{"stayer:back", "late:back"}));
}

// Since queued removals run before queued additions, the order of the calls inside the hook does
// not decide the outcome. A removal queued for a receiver that is not in the list yet has no
// effect on its later addition.
TEST_F(KeypadDispatcherTest, PendingChangesApplyRemovalsBeforeAdditions) {
    KeyReceiver* host = receiver("host");
    KeyReceiver* moved = receiver("moved");
    KeyReceiver* kept = receiver("kept");
    host->onBack = [&] {
        // Removed and re-added: it goes to the end of the list.
        dispatcher->removeDelegate(moved);
        dispatcher->addDelegate(moved);
        // Added and then removed: it is added all the same.
        dispatcher->addDelegate(kept);
        dispatcher->removeDelegate(kept);
    };
    dispatcher->addDelegate(host);
    dispatcher->addDelegate(moved);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(log, (CallLog{"host:menu", "moved:menu", "kept:menu"}));
}

TEST_F(KeypadDispatcherTest, ReceiverQueuedForAdditionStaysAliveUntilAdded) {
    KeyReceiver* host = receiver("host");
    // Created without the helper, because the hook gives up the only reference the test owns and
    // TearDown must not release it a second time.
    auto* late = new KeyReceiver(&log, "late");
    host->onBack = [&] {
        dispatcher->addDelegate(late);
        // Its owner lets go before the dispatch ends; the queue must keep it valid.
        late->release();
    };
    dispatcher->addDelegate(host);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    // The remaining reference is the dispatcher's, passed from the queue to the list.
    EXPECT_EQ(late->retainCount(), 1u);
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(log, (CallLog{"host:menu", "late:menu"}));
}

// The switch silences the two value events only. They still return true while it is off, and the
// back message arrives as before. The negative value checks that the sign survives.
TEST_F(KeypadDispatcherTest, ValueEventsFollowTheirSwitchAndMessagesIgnoreIt) {
    dispatcher->addDelegate(receiver("A"));
    dispatcher->dispatchKeypadValueA(7);
    dispatcher->dispatchKeypadValueB(-3);
    EXPECT_EQ(log, (CallLog{"A:A7", "A:B-3"}));

    log.clear();
    dispatcher->setKeypadValuesEnabled(false);
    EXPECT_FALSE(dispatcher->isKeypadValuesEnabled());
    EXPECT_TRUE(dispatcher->dispatchKeypadValueA(7));
    EXPECT_TRUE(dispatcher->dispatchKeypadValueB(7));
    EXPECT_TRUE(log.empty());
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (CallLog{"A:back"}));
}

// The calls pass when nothing crashes and the later dispatch, with no receiver registered, still
// returns true.
TEST_F(KeypadDispatcherTest, NullReceiversAreIgnored) {
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    dispatcher->forceAddDelegate(nullptr);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
}

// Initialising with null is reported but still succeeds, and the handler then holds no delegate.
// The log is compared as a whole, so the prefix and the line end count too.
TEST(GNKeypadHandlerTest, NullDelegateIsReported) {
    kmtest::LogCapture capture;
    auto* handler = new GNKeypadHandler();
    EXPECT_TRUE(handler->initWithDelegate(nullptr));
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: It's a wrong delegate!\n");
    EXPECT_EQ(handler->getDelegate(), nullptr);
    handler->release();
}
