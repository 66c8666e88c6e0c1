/*
 * Checks how an animate action turns a time between 0 and 1 into sprite frames, including loops,
 * reversal, copying and restoring the first picture. The fixture builds animations from lists of
 * delay units, and a node that records each setDisplayFrame call stands in for a sprite. Tests
 * start the action on that node and call update with a fraction of the whole duration, not
 * seconds, then look at both the frame on display and the number of frames set.
 */
#include "gannet/actions/GNAnimate.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteProtocol.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// A node that shows sprite frames and remembers every frame it was given.
class FrameNode : public GNNode, public GNSpriteProtocol {
public:
    ~FrameNode() override {
        if (mFrame) {
            mFrame->release();
        }
    }
    // Retains the new frame before releasing the old one, so that setting the same frame twice
    // cannot destroy it in between. The list keeps bare pointers without a retain, so its entries
    // are fit for counting and comparing, not for use after a frame may be gone.
    void setDisplayFrame(GNSpriteFrame* frame) override {
        if (frame) {
            frame->retain();
        }
        if (mFrame) {
            mFrame->release();
        }
        mFrame = frame;
        shown.push_back(frame);
    }
    bool isFrameDisplayed(GNSpriteFrame* frame) override { return frame == mFrame; }
    GNSpriteFrame* displayFrame() override { return mFrame; }

    std::vector<GNSpriteFrame*> shown;

private:
    GNSpriteFrame* mFrame = nullptr;
};

// The node is made with the fixture and given back in its destructor, which runs after TearDown
// has purged the pooled actions and animations.
class GNAnimateTest : public testing::Test {
protected:
    ~GNAnimateTest() override { node->release(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Frames of the given delay units, 0.5 s per unit.
    GNAnimation* animation(const std::vector<float>& delayUnits, uint32_t loops = 1) {
        GNArray* frames = GNArray::create();
        for (float units : delayUnits) {
            auto* frame = new GNAnimationFrame();
            frame->initWithSpriteFrame(GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, 8, 8)), units,
                                       nullptr);
            frames->addObject(frame);
            // The array holds its own reference, so this gives back the one from new and leaves
            // the array as the owner.
            frame->release();
        }
        return GNAnimation::create(frames, 0.5f, loops);
    }

    // The sprite frame of the animation's frame at the index.
    static GNSpriteFrame* frameAt(GNAnimation* animation, uint32_t index) {
        return static_cast<GNAnimationFrame*>(animation->getFrames()->objectAtIndex(index))->getSpriteFrame();
    }

    kmtest::FrameStepper stepper;
    FrameNode* node = new FrameNode();
};

} // namespace

// The units add up to 4, which at 0.5 s each gives 2 s. The second frame starts after 1 of 4 units
// and the third after 3 of 4, and a frame already counts as reached when t equals its start.
TEST_F(GNAnimateTest, FramesBeginAtTheirShareOfTheLoop) {
    struct Case {
        float t;
        uint32_t frame;
    };
    // Delay units 1, 2 and 1 split the loop at 0, 0.25 and 0.75.
    const Case cases[] = {{0.0f, 0}, {0.24f, 0}, {0.25f, 1}, {0.74f, 1}, {0.75f, 2}, {1.0f, 2}};
    GNAnimation* frames = animation({1.0f, 2.0f, 1.0f});
    GNAnimate* animate = GNAnimate::create(frames);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    animate->startWithTarget(node);
    for (const Case& c : cases) {
        animate->update(c.t);
        EXPECT_EQ(node->displayFrame(), frameAt(frames, c.frame)) << "t = " << c.t;
    }
    // Six updates ran but just three of them crossed a start time, so repeated updates within one
    // frame must not set it again.
    EXPECT_EQ(node->shown.size(), 3u) << "a frame is set once, when its time is reached";
}

// Four equal frames start at 0, 0.25, 0.5 and 0.75. A jump to 0.6 passes three starts, and each
// passed frame is still set in turn rather than skipped.
TEST_F(GNAnimateTest, SeveralFramesPassedInOneUpdateLeaveTheLastShown) {
    GNAnimation* frames = animation({1.0f, 1.0f, 1.0f, 1.0f});
    GNAnimate* animate = GNAnimate::create(frames);
    animate->startWithTarget(node);
    animate->update(0.6f);
    EXPECT_EQ(node->shown.size(), 3u);
    EXPECT_EQ(node->displayFrame(), frameAt(frames, 2));
}

TEST_F(GNAnimateTest, EachLoopStartsFromTheFirstFrame) {
    GNAnimation* frames = animation({1.0f, 1.0f}, 2);
    GNAnimate* animate = GNAnimate::create(frames);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    animate->startWithTarget(node);
    animate->update(0.3f);
    EXPECT_EQ(node->displayFrame(), frameAt(frames, 1));
    animate->update(0.55f);
    EXPECT_EQ(node->displayFrame(), frameAt(frames, 0)) << "the second loop begins";
    animate->update(0.8f);
    EXPECT_EQ(node->displayFrame(), frameAt(frames, 1));
}

// The frame to restore has to be on the node before startWithTarget. At 0.6 the second frame is
// showing, so without the restore flag stop leaves that one in place.
TEST_F(GNAnimateTest, RestoresTheOriginalFrameOnStopWhenAsked) {
    for (bool restore : {true, false}) {
        GNSpriteFrame* original = GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, 1, 1));
        node->setDisplayFrame(original);
        GNAnimation* frames = animation({1.0f, 1.0f});
        frames->setRestoreOriginalFrame(restore);
        GNAnimate* animate = GNAnimate::create(frames);
        animate->startWithTarget(node);
        animate->update(0.6f); // stopped before its end
        animate->stop();
        EXPECT_EQ(node->displayFrame() == original, restore) << "restore " << restore;
    }
}

// Reversal has to carry over the loops, the restore flag and the delay per unit, and each frame
// keeps its own units. The order becomes 3 then 1, so the second frame starts at 3 / 4 = 0.75 of a
// loop.
TEST_F(GNAnimateTest, ReverseShowsTheFramesInTheOtherOrder) {
    GNAnimation* frames = animation({1.0f, 3.0f}, 2);
    frames->setRestoreOriginalFrame(true);
    GNAnimate* reversed = GNAnimate::create(frames)->reverse();
    ASSERT_NE(reversed, nullptr);
    GNAnimation* backwards = reversed->getAnimation();
    EXPECT_EQ(backwards->getLoops(), 2u);
    EXPECT_TRUE(backwards->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(backwards->getDelayPerUnit(), 0.5f);
    auto* first = static_cast<GNAnimationFrame*>(backwards->getFrames()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(first->getDelayUnits(), 3.0f);
    reversed->startWithTarget(node);
    reversed->update(0.4f); // 0.8 of the first loop: the last of the reversed frames
    EXPECT_EQ(node->displayFrame(), frameAt(backwards, 1));
}

// Two frames of one unit last 2 * 0.5 = 1 s. The copy is run to its end while the original is
// never started, so both frames shown come from the copied animation.
TEST_F(GNAnimateTest, CopyPlaysACopyOfTheAnimation) {
    GNAnimate* animate = GNAnimate::create(animation({1.0f, 1.0f}));
    auto* copy = static_cast<GNAnimate*>(animate->copy());
    EXPECT_NE(copy->getAnimation(), animate->getAnimation());
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    copy->startWithTarget(node);
    copy->update(1.0f);
    EXPECT_EQ(node->shown.size(), 2u);
    copy->release();
}

// An update to the very end passes both known start times, so the count of two shows that the
// extra frames are ignored rather than read past the split times.
TEST_F(GNAnimateTest, FramesAddedAfterCreationWithoutSplitTimeAreNotShown) {
    GNAnimation* frames = animation({1.0f, 1.0f});
    GNAnimate* animate = GNAnimate::create(frames);
    // The animation now has four frames; the action knows split times for two.
    frames->setFrames(animation({1.0f, 1.0f, 1.0f, 1.0f})->getFrames());
    animate->startWithTarget(node);
    animate->update(1.0f);
    EXPECT_EQ(node->shown.size(), 2u);
}

TEST_F(GNAnimateTest, MissingAnimationIsReportedAndNotCreated) {
    // Has to exist before the call below, so that the message is caught.
    kmtest::LogCapture capture;
    EXPECT_EQ(GNAnimate::create(nullptr), nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Animate: argument Animation must be non-NULL\n");
}

// Without frames there is no start time to reach, so neither a middle nor a final update may touch
// the node.
TEST_F(GNAnimateTest, EmptyAnimationShowsNothing) {
    GNAnimate* animate = GNAnimate::create(GNAnimation::create());
    animate->startWithTarget(node);
    animate->update(0.5f);
    animate->update(1.0f);
    EXPECT_TRUE(node->shown.empty());
}
