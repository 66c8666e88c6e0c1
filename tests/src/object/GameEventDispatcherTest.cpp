/*
 * Drives the shared GameEventDispatcher with receivers that log the messages they get, and checks
 * order, removal and the queue. Handlers may change registrations while a dispatch runs: a removed
 * receiver is skipped at once, while an added one has to wait until the outermost dispatch has
 * ended. The second half runs a pseudo-random script of such changes. The dispatcher keeps its
 * state between tests, so the tests use message ids of their own.
 */
#include "src/object/GameEventDispatcher.h"

#include "src/object/Message.h"
#include "src/object/ObjectModelDoubles.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kestrelmoor;
using kmtest::RecordingReceiver;

namespace {

using Log = std::vector<std::string>;

class GameEventDispatcherTest : public testing::Test {
protected:
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    Log log;

    // Delivery happens before dispatchEvent returns, so the message can live on the stack. A
    // message for queueEvent has to come from new, because the dispatcher deletes it after
    // delivery.
    void dispatch(int32_t id) {
        Message message(id, 0, 0);
        dispatcher->dispatchEvent(&message);
    }
};

TEST_F(GameEventDispatcherTest, LowerPrioritiesComeFirstAndEqualOnesKeepTheirRegistrationOrder) {
    RecordingReceiver late(&log, "late"), first(&log, "first"), second(&log, "second"), early(&log, "early");
    dispatcher->addReceiver(&late, 1, 500);
    dispatcher->addReceiver(&first, 1, 0);
    dispatcher->addReceiver(&second, 1, 0);
    dispatcher->addReceiver(&early, 1, -100);
    // Registered again: keeps its place and its priority.
    dispatcher->addReceiver(&first, 1, 1000);
    dispatch(1);
    EXPECT_EQ(log, (Log{"early:1", "first:1", "second:1", "late:1"}));

    // Other ids and ids nobody registered reach nobody else.
    log.clear();
    dispatch(2);
    EXPECT_TRUE(log.empty());
}

// The priority -5 of the first registration stays in force after the removal. With the new value
// 50, moved would come after middle, whose priority is 0.
TEST_F(GameEventDispatcherTest, ReRegisteringAfterARemovalKeepsTheFirstPriority) {
    RecordingReceiver moved(&log, "moved"), middle(&log, "middle");
    dispatcher->addReceiver(&moved, 3, -5);
    dispatcher->addReceiver(&middle, 3, 0);
    dispatcher->removeReceiver(&moved, 3);
    dispatcher->addReceiver(&moved, 3, 50);
    dispatch(3);
    EXPECT_EQ(log, (Log{"moved:3", "middle:3"}));
}

TEST_F(GameEventDispatcherTest, RemovalFromEveryIdAndUnknownRemovalsAreQuiet) {
    RecordingReceiver both(&log, "both"), stranger(&log, "stranger");
    dispatcher->addReceiver(&both, 4, 0);
    dispatcher->addReceiver(&both, 5, 0);
    dispatcher->removeReceiver(&stranger, 4);
    dispatcher->removeReceiver(&stranger, 77);
    dispatcher->removeReceiver(&both);
    dispatch(4);
    dispatch(5);
    EXPECT_TRUE(log.empty());
}

// The re-entrant cases: what a handler changes while the dispatch of id 10 runs.
TEST_F(GameEventDispatcherTest, ChangesMadeByHandlersWaitForTheOutermostDispatch) {
    struct Case {
        const char* name;
        // Arranges a, b and c (registered in that order for id 10) and may give a its action.
        std::function<void(GameEventDispatcher*, RecordingReceiver&, RecordingReceiver&, RecordingReceiver&)>
            arrange;
        Log firstDispatch;
        // The log once the actions are taken away, which shows the lists as the first dispatch
        // left them.
        Log secondDispatch;
    };
    const Case cases[] = {
        {"a removes itself",
         [](GameEventDispatcher* d, RecordingReceiver& a, RecordingReceiver&, RecordingReceiver&) {
             // a is already being called, so its own entry stays in this log; b must not be
             // skipped because a's registration goes.
             a.action = [d, &a](Message*) { d->removeReceiver(&a, 10); };
         },
         {"a:10", "b:10", "c:10"},
         {"b:10", "c:10"}},
        {"a removes c, registered after it",
         [](GameEventDispatcher* d, RecordingReceiver& a, RecordingReceiver&, RecordingReceiver& c) {
             // c is still waiting for its turn, so the removal counts in the running dispatch:
             // c:10 is missing from the first log already.
             a.action = [d, &c](Message*) { d->removeReceiver(&c); };
         },
         {"a:10", "b:10"},
         {"a:10", "b:10"}},
        {"a nests a dispatch of id 11, where b removes c",
         [](GameEventDispatcher* d, RecordingReceiver& a, RecordingReceiver& b, RecordingReceiver& c) {
             d->addReceiver(&b, 11, 0);
             a.action = [d](Message* message) {
                 if (message->getId() == 10) {
                     Message nested(11, 0, 0);
                     d->dispatchEvent(&nested);
                 }
             };
             b.action = [d, &c](Message* message) {
                 if (message->getId() == 11) {
                     // The removal is asked for in the inner dispatch but holds for the outer one
                     // too, which has not reached c yet.
                     d->removeReceiver(&c, 10);
                 }
             };
         },
         {"a:10", "b:11", "b:10"},
         {"a:10", "b:10"}},
        {"a removes itself and registers again with another priority",
         [](GameEventDispatcher* d, RecordingReceiver& a, RecordingReceiver&, RecordingReceiver&) {
             // Registering again puts a behind its equals, so it comes last whether the old
             // priority 0 or the new 99 counts. It is not called twice in the running dispatch.
             a.action = [d, &a](Message*) {
                 d->removeReceiver(&a);
                 d->addReceiver(&a, 10, 99);
             };
         },
         {"a:10", "b:10", "c:10"},
         {"b:10", "c:10", "a:10"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Fresh receivers for the same id 10, so those of the case before must have left the
        // lists, or their entries would show in this log.
        RecordingReceiver a(&log, "a"), b(&log, "b"), cReceiver(&log, "c");
        dispatcher->addReceiver(&a, 10, 0);
        dispatcher->addReceiver(&b, 10, 0);
        dispatcher->addReceiver(&cReceiver, 10, 0);
        c.arrange(dispatcher, a, b, cReceiver);
        dispatch(10);
        EXPECT_EQ(log, c.firstDispatch) << c.name;
        log.clear();
        // Without this the second dispatch would change the lists again instead of showing them.
        a.action = nullptr;
        b.action = nullptr;
        dispatch(10);
        EXPECT_EQ(log, c.secondDispatch) << c.name;
    }
}

TEST_F(GameEventDispatcherTest, ReceiverAddedDuringADispatchGetsOnlyLaterMessages) {
    RecordingReceiver adder(&log, "adder"), newcomer(&log, "newcomer");
    dispatcher->addReceiver(&adder, 12, 0);
    // Priority -1 puts the newcomer ahead of the adder, yet it has to wait for the next dispatch,
    // where it comes first.
    adder.action = [this, &newcomer](Message*) { dispatcher->addReceiver(&newcomer, 12, -1); };
    dispatch(12);
    EXPECT_EQ(log, (Log{"adder:12"}));
    log.clear();
    adder.action = nullptr;
    dispatch(12);
    EXPECT_EQ(log, (Log{"newcomer:12", "adder:12"}));
}

TEST_F(GameEventDispatcherTest, AReceiverAddedAndRemovedInOneDispatchIsNeverListed) {
    RecordingReceiver host(&log, "host");
    dispatcher->addReceiver(&host, 13, 0);
    host.action = [this](Message*) {
        // Made, registered and gone within the same dispatch: nothing may point at it afterwards.
        auto shortLived = std::make_unique<RecordingReceiver>(&log, "short-lived");
        // Both additions are still pending when the receiver is destroyed at the end of this call.
        // If one were carried out afterwards, a later dispatch of 13 or 14 would call a destroyed
        // object.
        dispatcher->addReceiver(shortLived.get(), 13, 0);
        dispatcher->addReceiver(shortLived.get(), 14, 0);
    };
    dispatch(13);
    host.action = nullptr;
    dispatch(13);
    dispatch(14);
    EXPECT_EQ(log, (Log{"host:13", "host:13"}));
}

TEST_F(GameEventDispatcherTest, ANestedDispatchOfAnUnheardIdLeavesPendingRequestsToTheOutermost) {
    RecordingReceiver a(&log, "a"), late(&log, "late");
    dispatcher->addReceiver(&a, 15, 0);
    a.action = [this, &late](Message*) {
        dispatcher->addReceiver(&late, 15, 0);
        // An id nobody registered for. When this inner dispatch returns, the one for id 15 is
        // still running, so late must not be listed yet.
        Message unheard(16000, 0, 0);
        dispatcher->dispatchEvent(&unheard);
    };
    dispatch(15);
    EXPECT_EQ(log, (Log{"a:15"}));
    a.action = nullptr;
    dispatch(15);
    EXPECT_EQ(log, (Log{"a:15", "a:15", "late:15"}));
}

TEST_F(GameEventDispatcherTest, QueuedMessagesArriveOnePerFrameInOrderAndAreDeletedAfterDelivery) {
    kmtest::FrameStepper stepper;
    RecordingReceiver receiver(&log, "r");
    for (const int32_t id : {20, 21, 22}) {
        dispatcher->addReceiver(&receiver, id, 0);
    }
    // A message queued while one is handled waits for a later frame.
    receiver.action = [this](Message* message) {
        if (message->getId() == 20) {
            // 21 is already in the queue, so this 22 goes behind it and arrives in the third
            // frame.
            dispatcher->queueEvent(new kmtest::NotingMessage(22, &log));
        }
    };
    dispatcher->queueEvent(new kmtest::NotingMessage(20, &log));
    dispatcher->queueEvent(new kmtest::NotingMessage(21, &log));
    EXPECT_TRUE(log.empty());

    stepper.step();
    EXPECT_EQ(log, (Log{"r:20", "deleted 20"}));
    stepper.step();
    EXPECT_EQ(log, (Log{"r:20", "deleted 20", "r:21", "deleted 21"}));
    stepper.step();
    EXPECT_EQ(log, (Log{"r:20", "deleted 20", "r:21", "deleted 21", "r:22", "deleted 22"}));
    stepper.step();
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(GameEventDispatcherTest, CopyingIsRefusedWithAnAssertion) {
    kmtest::LogCapture capture;
    const GameEventDispatcher copy(*dispatcher);
    EXPECT_NE(capture.take().find("Assert failed: GameEventDispatcher is a singleton class."),
              std::string::npos);
}

TEST_F(GameEventDispatcherTest, DumpWritesTheHeaderLine) {
    kmtest::LogCapture capture;
    dispatcher->dumpReceivers();
    EXPECT_EQ(capture.take(), "ReceiverList: \n");
}

} // namespace

namespace {

// Receivers that, while handling, add, remove, create and destroy receivers, dispatch and queue, driven
// by a fixed pseudo-random script. What it checks is that nothing freed is ever called (the sanitizers
// watch) and that the dispatcher ends up consistent.
class ChurningReceiver;

struct Churn {
    // The fixed seed repeats the script on each run. The standard leaves the algorithm of
    // uniform_int_distribution open, so another library may draw another script.
    std::mt19937 random{20240611};
    // An empty pointer is a free slot. The vector keeps its size of 12, so the reference that act
    // takes to a slot stays valid while nested calls fill or empty slots.
    std::vector<std::unique_ptr<ChurningReceiver>> slots = std::vector<std::unique_ptr<ChurningReceiver>>(12);
    int depth = 0;
    int calls = 0;

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    void act(ChurningReceiver* self);
};

class ChurningReceiver : public IGameEventReceiver {
public:
    explicit ChurningReceiver(Churn* churn) : mChurn(churn) {}
    // Unregistering from every id here lets a slot be emptied even during a dispatch.
    ~ChurningReceiver() override { GameEventDispatcher::sharedInstance()->removeReceiver(this); }

    void onGameEvent(Message* /*message*/) override {
        ++mChurn->calls;
        // Touch no member after this call: in a nested dispatch another receiver may empty the
        // slot that owns this one.
        mChurn->act(this);
    }

private:
    Churn* mChurn;
};

// Carries out zero to two random steps for the receiver being called. Handlers further up the
// stack work on the same slots, so a nested dispatch may change what they find next.
void Churn::act(ChurningReceiver* self) {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (int step = pick(3); step > 0; --step) {
        std::unique_ptr<ChurningReceiver>& slot =
            slots[static_cast<size_t>(pick(static_cast<int>(slots.size())))];
        const int32_t id = 300 + pick(4);
        switch (pick(7)) {
        case 0:
            if (!slot) {
                slot = std::make_unique<ChurningReceiver>(this);
            }
            dispatcher->addReceiver(slot.get(), id, pick(5) - 2);
            break;
        case 1:
            if (slot) {
                dispatcher->removeReceiver(slot.get(), id);
            }
            break;
        case 2:
            if (slot) {
                dispatcher->removeReceiver(slot.get());
            }
            break;
        case 3:
            // Any receiver but the one running may go; it unregisters as it does.
            if (slot.get() != self) {
                slot.reset();
            }
            break;
        case 4:
            // Without a limit, handlers that dispatch to handlers could recurse without end; here
            // at most three nested dispatches are open at once.
            if (depth < 3) {
                ++depth;
                Message nested(id, 0, 0);
                dispatcher->dispatchEvent(&nested);
                --depth;
            }
            break;
        case 5:
            dispatcher->queueEvent(new Message(id, 0, 0));
            break;
        // The draw 6 comes here and refills a free slot, which makes up for receivers destroyed in
        // case 3.
        default:
            if (!slot) {
                slot = std::make_unique<ChurningReceiver>(this);
                dispatcher->addReceiver(slot.get(), id, 0);
            }
            break;
        }
    }
}

TEST(GameEventDispatcherChurnTest, HandlersThatChangeEverythingWhileDispatchingLeaveNothingDangling) {
    Churn churn;
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // Fills slots 0, 2, 4, 6, 8 and 10 for the four ids, with priorities 0, 2, 1, 0, 2 and 1; the
    // other half starts empty.
    for (size_t i = 0; i < churn.slots.size(); i += 2) {
        churn.slots[i] = std::make_unique<ChurningReceiver>(&churn);
        for (int32_t id = 300; id < 304; ++id) {
            dispatcher->addReceiver(churn.slots[i].get(), id, static_cast<int32_t>(i % 3));
        }
    }
    for (int round = 0; round < 400; ++round) {
        if (churn.pick(4) == 0) {
            dispatcher->update(1.0f / 60.0f);
        } else {
            Message message(300 + churn.pick(4), 0, 0);
            dispatcher->dispatchEvent(&message);
        }
    }
    // Guards against a script in which the receivers die out early and the rest of the run tests
    // nothing.
    EXPECT_GT(churn.calls, 400);

    // Once everyone is gone nothing is delivered, queued messages included.
    const int calls = churn.calls;
    for (auto& slot : churn.slots) {
        slot.reset();
    }
    // An update delivers one queued message, so it takes many to empty the queue. What stayed in
    // it could reach later tests through the shared dispatcher.
    for (int frame = 0; frame < 2000; ++frame) {
        dispatcher->update(1.0f / 60.0f);
    }
    for (int32_t id = 300; id < 304; ++id) {
        Message message(id, 0, 0);
        dispatcher->dispatchEvent(&message);
    }
    EXPECT_EQ(churn.calls, calls);
}

} // namespace
