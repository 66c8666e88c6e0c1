/*
 * Feeds sets of touches to a GNTouchDispatcher and checks, through a shared log, which receivers
 * get which touches and in what order. send() builds a set from the fixture's three touches and
 * passes it on with a phase index. Targeted receivers are asked about one touch at a time and may
 * claim it; standard receivers get a whole set afterwards. Hooks run from inside a began call
 * change the registrations during a dispatch, and the tests look at the outcome once it is over.
 * Separate tests cover the points kept by GNTouch and the reference held by a handler.
 */
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNStandardTouchHandler.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDelegate.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using CallLog = std::vector<std::string>;

// A receiver that writes "<name>:<call>:<touch ids>" for every call and can act from inside its callbacks.
class Receiver : public GNObject, public GNTouchDelegate {
public:
    // The log is borrowed and has to outlive the receiver; the fixture keeps it as a member.
    Receiver(CallLog* log, std::string name) : mLog(log), mName(std::move(name)) {}

    bool gnTouchBegan(GNTouch* touch, GNEvent*) override {
        record("began", touch);
        runHook();
        // A non-empty claimIds wins over claimAll: with {0}, touch 0 is claimed and touch 1
        // refused even if claimAll is true. The hook has already run, so it can still change the
        // answer.
        return claimIds.empty() ? claimAll : contains(claimIds, touch->getID());
    }
    void gnTouchMoved(GNTouch* touch, GNEvent*) override { record("moved", touch); }
    void gnTouchEnded(GNTouch* touch, GNEvent*) override { record("ended", touch); }
    void gnTouchCancelled(GNTouch* touch, GNEvent*) override { record("cancelled", touch); }
    void gnTouchesBegan(GNSet* touches, GNEvent*) override {
        // Kept without a retain, for comparing addresses. It must not be read through once the
        // sender has released the set.
        lastSet = touches;
        record("began", touches);
        runHook();
    }
    void gnTouchesMoved(GNSet* touches, GNEvent*) override { record("moved", touches); }
    void gnTouchesEnded(GNSet* touches, GNEvent*) override { record("ended", touches); }
    void gnTouchesCancelled(GNSet* touches, GNEvent*) override { record("cancelled", touches); }

    bool claimAll = false;
    std::vector<int> claimIds;
    // Runs once, in the first began call.
    std::function<void()> onBegan;
    GNSet* lastSet = nullptr;

private:
    static bool contains(const std::vector<int>& ids, int id) {
        for (int each : ids) {
            if (each == id) {
                return true;
            }
        }
        return false;
    }
    void runHook() {
        if (onBegan) {
            // Cleared before the call so that the hook runs once, even if it leads to another
            // began call on this receiver.
            auto hook = std::move(onBegan);
            onBegan = nullptr;
            hook();
        }
    }
    void record(const char* call, GNTouch* touch) {
        mLog->push_back(mName + ":" + call + ":" + std::to_string(touch->getID()));
    }
    // The ids are sorted because the order inside a set is not part of what is tested. A set
    // holding touches 1 and 0 is logged as "name:began:0,1". The cast relies on the tests putting
    // nothing but GNTouch objects into their sets.
    void record(const char* call, GNSet* touches) {
        std::vector<int> ids;
        for (GNObject* member : *touches) {
            ids.push_back(static_cast<GNTouch*>(member)->getID());
        }
        std::sort(ids.begin(), ids.end());
        std::string text = mName + ":" + call + ":";
        for (size_t i = 0; i < ids.size(); ++i) {
            text += (i ? "," : "") + std::to_string(ids[i]);
        }
        mLog->push_back(text);
    }

    CallLog* mLog;
    std::string mName;
};

class TouchDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        dispatcher = new GNTouchDispatcher();
        ASSERT_TRUE(dispatcher->init());
        // The touches start at (0, 0), (10, 20) and (20, 40), with their index as id, so an id in
        // the log is also an index into this array.
        for (int id = 0; id < 3; ++id) {
            touch[id] = new GNTouch();
            touch[id]->setTouchInfo(id, 10.0f * id, 20.0f * id);
        }
    }
    void TearDown() override {
        // The dispatcher is released before the touches and receivers, so it lets go of its
        // handlers and claims while those objects still exist.
        dispatcher->release();
        for (GNTouch* each : touch) {
            each->release();
        }
        for (Receiver* each : receivers) {
            each->release();
        }
    }

    // The fixture keeps the reference from new and releases it in TearDown, so tests use the
    // pointer without releasing it.
    Receiver* receiver(const std::string& name) {
        receivers.push_back(new Receiver(&log, name));
        return receivers.back();
    }

    // Ids must be 0 to 2. The same GNTouch objects go into the set on every call, so a claim made
    // in a began call can be matched in a later moved or ended call although the set itself is
    // new. The receivers ignore the event argument, so null is enough.
    void send(unsigned int index, std::initializer_list<int> ids) {
        GNSet* set = new GNSet();
        for (int id : ids) {
            set->addObject(touch[id]);
        }
        dispatcher->touches(set, nullptr, index);
        set->release();
    }

    GNTouchDispatcher* dispatcher = nullptr;
    GNTouch* touch[3] = {};
    std::vector<Receiver*> receivers;
    CallLog log;
};

} // namespace

TEST(GNTouchTest, KeepsStartAndPreviousPoints) {
    GNTouch touch;
    touch.setTouchInfo(2, 10.0f, 20.0f);
    // Each later call moves the current point to the previous one and leaves the start alone.
    // After the third call the start is (10, 20), the previous point (15, 18) and the current one
    // (16, 30).
    touch.setTouchInfo(2, 15.0f, 18.0f);
    touch.setTouchInfo(2, 16.0f, 30.0f);
    EXPECT_EQ(touch.getID(), 2);
    EXPECT_TRUE(touch.getStartLocationInView().equals(GNPoint(10.0f, 20.0f)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(GNPoint(15.0f, 18.0f)));
    EXPECT_TRUE(touch.getLocationInView().equals(GNPoint(16.0f, 30.0f)));
}

TEST(GNTouchTest, DeltaIsInGLCoordinatesWithYUp) {
    // GL coordinates depend on the director's view and projection, so the context, the view and
    // the 2D projection are set up before the touch is asked for them.
    kmtest::GLTestContext::current();
    kmtest::FrameStepper stepper;
    GNDirector* director = GNDirector::sharedDirector();
    auto* view = new kmtest::TestGLView(480, 320);
    director->setOpenGLView(view);
    director->setProjection(kGNDirectorProjection2D);
    GNTouch touch;
    touch.setTouchInfo(0, 10.0f, 20.0f);
    touch.setTouchInfo(0, 13.0f, 25.0f);
    // View y grows downwards, GL y upwards.
    EXPECT_TRUE(touch.getDelta().equals(GNPoint(3.0f, -5.0f)));
    EXPECT_NEAR(touch.getLocation().x, 13.0f, 1e-3f);
    EXPECT_NEAR(touch.getLocation().y, 295.0f, 1e-3f);
    // The director is shut down while the view it was given still exists; the view is deleted here
    // by the test.
    kmtest::FrameStepper::shutDownDirector();
    delete view;
}

TEST_F(TouchDispatcherTest, TargetedReceiversAreAskedByPriorityThenLatestFirst) {
    struct Case {
        const char* name;
        int priority;
    };
    // Lower numbers are asked first, and among equals the latest addition comes first. That gives
    // E, C at -5, then B, A at 0, then D at 3. Nobody claims the touch, so it travels through the
    // whole list.
    const Case cases[] = {{"A", 0}, {"B", 0}, {"C", -5}, {"D", 3}, {"E", -5}};
    for (const Case& each : cases) {
        dispatcher->addTargetedDelegate(receiver(each.name), each.priority, false);
    }
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"E:began:0", "C:began:0", "B:began:0", "A:began:0", "D:began:0"}));
}

TEST_F(TouchDispatcherTest, SwallowedClaimHidesTouchFromLaterReceivers) {
    Receiver* front = receiver("front");
    front->claimIds = {0};
    Receiver* behind = receiver("behind");
    behind->claimAll = true;
    Receiver* standard = receiver("standard");
    dispatcher->addTargetedDelegate(front, -1, true);
    dispatcher->addTargetedDelegate(behind, 0, false);
    dispatcher->addStandardDelegate(standard, 0);

    // front claims and swallows touch 0 but refuses touch 1. The targeted calls are counted
    // because the order of the two touches within the set is not fixed, while the standard call is
    // known to come last.
    send(GNTouchDispatcher::kGNTouchBegan, {0, 1});
    // Touch 1 is not claimed by front, so it goes on; the standard receiver never sees touch 0.
    EXPECT_EQ(std::count(log.begin(), log.end(), "behind:began:0"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "behind:began:1"), 1);
    EXPECT_EQ(log.back(), "standard:began:1");

    log.clear();
    // behind was not asked about touch 0 and so holds no claim on it; the move goes to front
    // alone.
    send(GNTouchDispatcher::kGNTouchMoved, {0});
    // The working set is empty after the swallow, so the standard receivers are skipped.
    EXPECT_EQ(log, (CallLog{"front:moved:0"}));

    log.clear();
    send(GNTouchDispatcher::kGNTouchEnded, {0, 1});
    EXPECT_EQ(std::count(log.begin(), log.end(), "front:ended:0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "behind:ended:1"), 1);
    EXPECT_EQ(log.back(), "standard:ended:1");
    // An ended call has to drop the claim as well as report it, or the touch would still count as
    // claimed when it begins again. The cast is valid because both receivers were registered as
    // targeted.
    EXPECT_EQ(
        static_cast<GNTargetedTouchHandler*>(dispatcher->findHandler(front))->getClaimedTouches()->count(),
        0u);
    EXPECT_EQ(
        static_cast<GNTargetedTouchHandler*>(dispatcher->findHandler(behind))->getClaimedTouches()->count(),
        0u);
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimLetsTheTouchGoOn) {
    Receiver* front = receiver("front");
    // The claim gives front the later calls for this touch, but without the swallow flag the touch
    // stays in the set for the standard receiver.
    front->claimAll = true;
    Receiver* standard = receiver("standard");
    dispatcher->addTargetedDelegate(front, 0, false);
    dispatcher->addStandardDelegate(standard, 0);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"front:began:0", "standard:began:0"}));
}

TEST_F(TouchDispatcherTest, UnclaimedTouchGetsNoLaterCalls) {
    Receiver* picky = receiver("picky");
    dispatcher->addTargetedDelegate(picky, 0, true);
    // picky has no claimIds and claimAll is false, so it refuses the touch. The swallow flag has
    // no effect without a claim, and later phases go to claiming receivers only.
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    send(GNTouchDispatcher::kGNTouchMoved, {0});
    send(GNTouchDispatcher::kGNTouchCancelled, {0});
    EXPECT_EQ(log, (CallLog{"picky:began:0"}));
}

TEST_F(TouchDispatcherTest, WithoutMultiTouchOnlyTouchZeroIsDispatched) {
    dispatcher->setMultiTouchEnabled(false);
    Receiver* targeted = receiver("targeted");
    targeted->claimAll = true;
    Receiver* standard = receiver("standard");
    dispatcher->addTargetedDelegate(targeted, 0, false);
    dispatcher->addStandardDelegate(standard, 0);

    // Touch 1 is filtered out before either kind of receiver is reached, so the standard receiver
    // gets a set with touch 0 alone.
    send(GNTouchDispatcher::kGNTouchBegan, {0, 1});
    EXPECT_EQ(log, (CallLog{"targeted:began:0", "standard:began:0"}));

    log.clear();
    // Nothing is left after filtering, and the standard receiver is not called with an empty set.
    send(GNTouchDispatcher::kGNTouchMoved, {1});
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, StandardReceiversAloneGetTheIncomingSet) {
    Receiver* standard = receiver("standard");
    dispatcher->addStandardDelegate(standard, 0);
    GNSet* set = new GNSet();
    set->addObject(touch[0]);
    set->addObject(touch[1]);
    dispatcher->touches(set, nullptr, GNTouchDispatcher::kGNTouchBegan);
    // With no targeted receivers there is nothing to take out, so the very set that was passed in
    // arrives and not a copy. The test builds the set itself because send() would have released it
    // before this comparison.
    EXPECT_EQ(standard->lastSet, set);
    set->release();
}

TEST_F(TouchDispatcherTest, TargetedReceiversAloneNeverShrinkTheIncomingSet) {
    Receiver* swallower = receiver("swallower");
    swallower->claimAll = true;
    dispatcher->addTargetedDelegate(swallower, 0, true);
    GNSet* set = new GNSet();
    set->addObject(touch[0]);
    set->addObject(touch[1]);
    dispatcher->touches(set, nullptr, GNTouchDispatcher::kGNTouchBegan);
    // Both touches were swallowed, yet the caller's set still holds them: a swallow must not
    // change a set that belongs to the caller.
    EXPECT_EQ(set->count(), 2u);
    set->release();
}

TEST_F(TouchDispatcherTest, ReceiverRemovedDuringDispatchFinishesItThenGoes) {
    Receiver* leaver = receiver("leaver");
    // The hook fires on the first touch. The removal waits for the end of the dispatch, so leaver
    // is still asked about the second touch, which makes two entries.
    leaver->onBegan = [&] { dispatcher->removeDelegate(leaver); };
    dispatcher->addTargetedDelegate(leaver, 0, false);
    send(GNTouchDispatcher::kGNTouchBegan, {0, 1});
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(dispatcher->findHandler(leaver), nullptr);
}

TEST_F(TouchDispatcherTest, ReceiverAddedDuringDispatchWaitsForTheNextOne) {
    Receiver* host = receiver("host");
    Receiver* late = receiver("late");
    // Priority -10 would put late ahead of host. Waiting keeps it out of the running dispatch, and
    // the next one shows it sorted to the front.
    host->onBegan = [&] { dispatcher->addTargetedDelegate(late, -10, false); };
    dispatcher->addTargetedDelegate(host, 0, false);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"host:began:0"}));
    log.clear();
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"late:began:0", "host:began:0"}));
}

TEST_F(TouchDispatcherTest, RemoveThenAddDuringDispatchKeepsTheOldRegistration) {
    Receiver* host = receiver("host");
    Receiver* other = receiver("other");
    dispatcher->addTargetedDelegate(other, 5, true);
    // The two changes cancel out while the dispatch runs: other keeps its targeted handler with
    // priority 5 and the swallow flag, and the standard registration at -3 does not happen. The
    // dynamic_cast below tells the two kinds apart, as it yields null for a standard handler.
    host->onBegan = [&] {
        dispatcher->removeDelegate(other);
        dispatcher->addStandardDelegate(other, -3);
    };
    dispatcher->addTargetedDelegate(host, 0, false);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    auto* handler = dynamic_cast<GNTargetedTouchHandler*>(dispatcher->findHandler(other));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 5);
    EXPECT_TRUE(handler->isSwallowsTouches());
}

TEST_F(TouchDispatcherTest, AddThenRemoveDuringDispatchLeavesItUnregistered) {
    Receiver* host = receiver("host");
    Receiver* other = receiver("other");
    // In this order the removal has to cancel the waiting addition. The retain count of 1 shows
    // that no waiting entry still holds the receiver.
    host->onBegan = [&] {
        dispatcher->addStandardDelegate(other, 0);
        dispatcher->removeDelegate(other);
    };
    dispatcher->addTargetedDelegate(host, 0, false);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(dispatcher->findHandler(other), nullptr);
    EXPECT_EQ(other->retainCount(), 1u);
}

TEST_F(TouchDispatcherTest, RemoveAllDuringDispatchAlsoDropsReceiversAddedInIt) {
    Receiver* host = receiver("host");
    Receiver* late = receiver("late");
    // Removing everything must cover both the registered host and late, which is still waiting to
    // be added.
    host->onBegan = [&] {
        dispatcher->addStandardDelegate(late, 0);
        dispatcher->removeAllDelegates();
    };
    dispatcher->addTargetedDelegate(host, 0, false);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(dispatcher->findHandler(host), nullptr);
    EXPECT_EQ(dispatcher->findHandler(late), nullptr);
}

TEST_F(TouchDispatcherTest, SetPriorityResortsAndSamePriorityKeepsOrder) {
    Receiver* a = receiver("A");
    Receiver* b = receiver("B");
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 0, false);

    // B was added last and so already stands before A. Setting the priority it has must not move
    // it.
    dispatcher->setPriority(0, b);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"B:began:0", "A:began:0"}));

    log.clear();
    // 1 is greater than A's 0, so B now comes after A.
    dispatcher->setPriority(1, b);
    send(GNTouchDispatcher::kGNTouchBegan, {0});
    EXPECT_EQ(log, (CallLog{"A:began:0", "B:began:0"}));
    EXPECT_EQ(dispatcher->findHandler(b)->getPriority(), 1);
}

TEST_F(TouchDispatcherTest, MisuseIsReportedAndChangesNothing) {
    Receiver* a = receiver("A");
    Receiver* stranger = receiver("stranger");
    dispatcher->addTargetedDelegate(a, 4, false);
    kmtest::LogCapture capture;
    // Four misuses in turn: a second targeted registration, a priority for an unknown receiver,
    // one for null, and an index that is no touch phase. All are refused, so A stays at 4 instead
    // of 1 and stranger gets no handler.
    dispatcher->addTargetedDelegate(a, 1, true);
    dispatcher->setPriority(9, stranger);
    dispatcher->setPriority(9, nullptr);
    send(GNTouchDispatcher::kGNTouchMax, {0});
    // Every one of these asserts with an empty message, which logs nothing.
    EXPECT_EQ(capture.take(), "");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher->findHandler(a)->getPriority(), 4);
    EXPECT_EQ(dispatcher->findHandler(stranger), nullptr);
}

TEST_F(TouchDispatcherTest, NullReceiverIsReportedAndNeverRegistered) {
    kmtest::LogCapture capture;
    // The capture has to exist before these calls. Each kind of registration reports the null
    // itself, hence the message twice.
    dispatcher->addTargetedDelegate(nullptr, 0, true);
    dispatcher->addStandardDelegate(nullptr, 0);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: touch delegate should not be null\n"
                              "Gannet: Error: Assert failed: touch delegate should not be null\n");
    EXPECT_EQ(dispatcher->findHandler(nullptr), nullptr);
    dispatcher->removeDelegate(nullptr);
    // This walks the lists after the refused registrations and would call a null receiver had one
    // been stored.
    send(GNTouchDispatcher::kGNTouchBegan, {0});
}

TEST_F(TouchDispatcherTest, SwitchedOffDispatchReachesNobody) {
    Receiver* a = receiver("A");
    a->claimAll = true;
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->setDispatchEvents(false);
    GNSet* set = new GNSet();
    set->addObject(touch[0]);
    // The switch is checked through touchesBegan(), not through the send() helper. A would claim
    // any touch, so its empty claim set shows that the dispatch stopped before it was asked.
    dispatcher->touchesBegan(set, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(static_cast<GNTargetedTouchHandler*>(dispatcher->findHandler(a))->getClaimedTouches()->count(),
              0u);

    dispatcher->setDispatchEvents(true);
    // The same set goes through three phases. The moved and ended calls arrive because the began
    // call, now let through, produced a claim.
    dispatcher->touchesBegan(set, nullptr);
    dispatcher->touchesMoved(set, nullptr);
    dispatcher->touchesEnded(set, nullptr);
    EXPECT_EQ(log, (CallLog{"A:began:0", "A:moved:0", "A:ended:0"}));
    set->release();
}

TEST_F(TouchDispatcherTest, RegistrationHoldsTheReceiverUntilRemoved) {
    Receiver* a = receiver("A");
    dispatcher->addStandardDelegate(a, 0);
    // One reference belongs to the fixture and one to the registration. Outside a dispatch, both
    // ways of removing give the second one back at once.
    EXPECT_EQ(a->retainCount(), 2u);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), 1u);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->removeAllDelegates();
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(TouchDispatcherTest, FindHandlerPrefersTheTargetedList) {
    Receiver* a = receiver("A");
    dispatcher->addStandardDelegate(a, 0);
    // A receiver may be in the standard and the targeted list at the same time, since only a
    // repeat within one kind is refused. A single removeDelegate() then clears both, as the null
    // result below shows.
    dispatcher->addTargetedDelegate(a, 0, false);
    EXPECT_NE(dynamic_cast<GNTargetedTouchHandler*>(dispatcher->findHandler(a)), nullptr);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(dispatcher->findHandler(a), nullptr);
}

TEST(GNTouchHandlerTest, SetDelegateMovesTheRetain) {
    struct Plain : GNObject, GNTouchDelegate {};
    auto* first = new Plain();
    auto* second = new Plain();
    auto* handler = new GNStandardTouchHandler();
    ASSERT_TRUE(handler->initWithDelegate(first, 3));
    EXPECT_EQ(first->retainCount(), 2u);
    // The handler takes a reference on second and gives back the one on first; the priority set at
    // initialisation is untouched.
    handler->setDelegate(second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    EXPECT_EQ(handler->getPriority(), 3);
    // The handler's last reference goes here, and its hold on second goes with it.
    handler->release();
    EXPECT_EQ(second->retainCount(), 1u);
    first->release();
    second->release();
}
