/*
 * Checks actions that run two others side by side, and one that plays another action backwards. A
 * spawn lasts as long as its longer part; the shorter part is put in a sequence with a delay that
 * fills the rest, so both receive the same time from 0 to 1. That padding decides when a part
 * starts and ends, and it is kept by reverse() and copy(). The tests read the effect from a node's
 * position and opacity or from a log of recorded calls.
 */
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNReverseTime.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "support/FrameStepper.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using kmtest::ActionLog;
using kmtest::RecordingInterval;

namespace {

class GNSpawnTest : public testing::Test {
protected:
    // The member initialisers have already created the node when this body runs.
    GNSpawnTest() { node->init(); }
    ~GNSpawnTest() override { node->release(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    RecordingInterval* interval(const std::string& name, float duration) {
        return RecordingInterval::create(&log, name, duration);
    }

    kmtest::FrameStepper stepper;
    GNNodeRGBA* node = new GNNodeRGBA();
    ActionLog log;
};

} // namespace

TEST_F(GNSpawnTest, ShorterActionIsPaddedAndFinishesEarly) {
    GNSpawn* spawn = GNSpawn::createWithTwoActions(GNMoveBy::create(1.0f, GNPoint(30.0f, 0.0f)),
                                                   GNFadeTo::create(3.0f, 0));
    EXPECT_EQ(spawn->getDuration(), 3.0f);
    spawn->startWithTarget(node);
    // A third of 3 s is 1 s, so the move is complete. The fade has gone a third of the way from
    // 255 to 0, which is 170.
    spawn->update(1.0f / 3.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30.0f) << "the move ends at a third of the spawn";
    EXPECT_EQ(node->getOpacity(), 170);
    spawn->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30.0f);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(GNSpawnTest, StartsUpdatesAndStopsBothActionsInOrder) {
    GNSpawn* spawn = GNSpawn::createWithTwoActions(interval("a", 2.0f), interval("b", 2.0f));
    spawn->startWithTarget(node);
    spawn->update(0.5f);
    spawn->stop();
    // Without padding both parts are started at once by startWithTarget(), and the first part
    // comes before the second in every phase.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "b.start", "a.update(0.500)", "b.update(0.500)",
                                                   "a.stop", "b.stop"}));
}

TEST_F(GNSpawnTest, CreationFormsChainToTheLeft) {
    EXPECT_EQ(GNSpawn::create(interval("a", 2.0f), nullptr)->getDuration(), 2.0f);
    // Three actions nest as ((a, b), c), and the longest decides: max(max(1, 4), 2) = 4.
    EXPECT_EQ(GNSpawn::create(interval("a", 1.0f), interval("b", 4.0f), interval("c", 2.0f), nullptr)
                  ->getDuration(),
              4.0f);
    // The cast selects the action list overload, since a bare null would also match the array one.
    EXPECT_EQ(GNSpawn::create(static_cast<GNFiniteTimeAction*>(nullptr), nullptr), nullptr);
    GNArray* array = GNArray::create();
    EXPECT_EQ(GNSpawn::create(array), nullptr);
    array->addObject(interval("a", 1.0f));
    array->addObject(interval("b", 5.0f));
    EXPECT_EQ(GNSpawn::create(array)->getDuration(), 5.0f);
    EXPECT_EQ(GNSpawn::createWithTwoActions(nullptr, interval("a", 1.0f)), nullptr);
}

TEST_F(GNSpawnTest, ReverseAndCopyKeepThePadding) {
    GNSpawn* spawn = GNSpawn::createWithTwoActions(interval("a", 1.0f), interval("b", 2.0f));
    GNSpawn* reversed = spawn->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(node);
    reversed->update(0.25f);
    // a' comes after the delay that padded it: half a second in, only b' runs.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b'.start", "b'.update(0.250)"}));

    auto* copy = static_cast<GNSpawn*>(spawn->copy());
    EXPECT_EQ(copy->getDuration(), 2.0f);
    log.clear();
    copy->startWithTarget(node);
    copy->update(1.0f);
    // b starts first here although a was given first: a sits in the padding sequence, which starts
    // it only at the first update. In that update a still comes before b.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b.start", "a.start", "a.update(1.000)", "a.stop",
                                                   "b.update(1.000)"}));
    copy->release();
}

TEST_F(GNSpawnTest, ReverseTimePlaysTheOtherActionBackwards) {
    GNReverseTime* reverseTime = GNReverseTime::create(GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f)));
    node->setPosition(GNPoint(5.0f, 0.0f));
    reverseTime->startWithTarget(node);
    // The other action gets 1 - t, so the first update puts the node at 5 + 10 = 15 and the last
    // one brings it back to 5.
    reverseTime->update(0.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 15.0f) << "t = 0 is the move's end";
    reverseTime->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 5.0f);

    auto* reversed = dynamic_cast<GNMoveBy*>(reverseTime->reverse());
    EXPECT_NE(reversed, nullptr) << "the reverse of a reverse is the action itself";
    EXPECT_EQ(GNReverseTime::create(nullptr), nullptr);
}

TEST_F(GNSpawnTest, ReverseTimeStartsAndStopsTheOtherAction) {
    GNReverseTime* reverseTime = GNReverseTime::create(interval("a", 2.0f));
    EXPECT_EQ(reverseTime->getDuration(), 2.0f);
    reverseTime->startWithTarget(node);
    // 1 - 0.25 = 0.75 is what the other action sees.
    reverseTime->update(0.25f);
    reverseTime->stop();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.start", "a.update(0.750)", "a.stop"}));
    auto* copy = static_cast<GNReverseTime*>(reverseTime->copy());
    EXPECT_EQ(copy->getDuration(), 2.0f);
    copy->release();
}
