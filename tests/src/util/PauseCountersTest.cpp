/*
 * Checks two nested counters: one that blocks input, which can be suspended and restored, and one
 * that pauses the shared input manager. Both are global state, so the first test begins with a
 * reset and the fixture resumes and purges the manager after each test.
 */
#include "src/util/PauseCounters.h"

#include "service/input/InputManager.h"
#include "support/InputPads.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kestrelmoor;

namespace {

TEST(PauseCountersTest, InputStaysBlockedWhileAnyoneHoldsItAndComesBackAfterASuspension) {
    struct Step {
        std::function<void()> call;
        bool blockedAfter;
    };
    resetInputBlock();
    // The steps run in order on one count. The third unblock finds the count at 0 and leaves it
    // there, since the next block takes effect at once. One block is held at the suspension and
    // another is taken during it; after the restore a single unblock frees the input, so the saved
    // count replaces the new one rather than adding to it. The final restore, after a reset, finds
    // nothing to bring back.
    const std::vector<Step> steps = {
        {blockInput, true},        {blockInput, true},        {unblockInput, true},    {unblockInput, false},
        {unblockInput, false},     {blockInput, true},        {suspendInputBlock, false}, {blockInput, true},
        {restoreInputBlock, true}, {unblockInput, false},     {blockInput, true},      {resetInputBlock, false},
        {restoreInputBlock, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].call();
        EXPECT_EQ(isInputBlocked(), steps[i].blockedAfter) << "after step " << i;
    }
}

class InputManagerPauseTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        pad = kmtest::connectPad();
        // A pressed button and a tilted axis are the traces by which the tests see whether a
        // device was reset.
        pad->setButton(6, true);
        pad->setAxis(1, 0.5f);
    }
    void TearDown() override {
        // An extra resume is allowed, so this needs no check whether the test left a pause behind.
        // The pad is let go before the manager is purged, and the pool goes last.
        resumeInputManager();
        pad.reset();
        mvutil::InputManager::purgeSharedInstance();
        gannet::GNPoolManager::purgePoolManager();
    }

    gannet::GNRetained<mvutil::InputDevice> pad;
};

TEST_F(InputManagerPauseTest, AResumeWithoutAPauseTurnsDeliveryOnAndResetsNoDevice) {
    mvutil::InputManager::sharedInstance()->setEnabled(false);
    resumeInputManager();
    EXPECT_TRUE(mvutil::InputManager::sharedInstance()->isEnabled());
    EXPECT_FALSE(isInputManagerPaused());
    EXPECT_TRUE(pad->isButtonPressed(6));
    EXPECT_EQ(pad->getAxisValue(1), 0.5f);
}

TEST_F(InputManagerPauseTest, TheLastResumeOfNestedPausesResetsTheDevices) {
    pauseInputManager();
    pauseInputManager();
    EXPECT_FALSE(mvutil::InputManager::sharedInstance()->isEnabled());
    resumeInputManager();
    EXPECT_TRUE(isInputManagerPaused());
    EXPECT_FALSE(mvutil::InputManager::sharedInstance()->isEnabled());
    // The inner resume only lowers the count, so the pad keeps its state until the outer one.
    EXPECT_TRUE(pad->isButtonPressed(6));
    resumeInputManager();
    EXPECT_FALSE(isInputManagerPaused());
    EXPECT_TRUE(mvutil::InputManager::sharedInstance()->isEnabled());
    EXPECT_FALSE(pad->isButtonPressed(6));
    EXPECT_EQ(pad->getAxisValue(1), 0.0f);
}

} // namespace
