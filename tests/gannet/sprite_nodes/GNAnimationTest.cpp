/*
 * Checks how an animation adds up its length, as delay units times the delay per unit, and which
 * objects it copies, shares or retains. Helpers build autoreleased sprite frames and animation
 * frames, which the tests feed into an animation directly, through arrays or from files and
 * textures. Objects returned by copy() arrive with a reference the test owns, so they go into a
 * pointer that releases them. The unit total is stored apart from the frame array, and several
 * tests change one of the two and show that the other stays as it was.
 */
#include "gannet/sprite_nodes/GNAnimation.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gannet;

namespace {

class GNAnimationTest : public kmtest::TextureCacheFixture {
protected:
    // No texture is attached: the tests using this helper look at rectangles, pointers and retain
    // counts, none of which needs one.
    static GNSpriteFrame* spriteFrame(float width = 1) {
        return GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, width, 1));
    }

    // Autoreleased.
    static GNAnimationFrame* animationFrame(float delayUnits, GNDictionary* userInfo = nullptr) {
        // The reference from new is handed to the autorelease pool, so callers must not release
        // the result themselves.
        auto* frame = new GNAnimationFrame();
        frame->initWithSpriteFrame(spriteFrame(), delayUnits, userInfo);
        frame->autorelease();
        return frame;
    }

    // The cast is unchecked, so the array has to hold animation frames and the index has to be
    // below its count.
    static GNAnimationFrame* frameAt(GNAnimation* animation, uint32_t index) {
        return static_cast<GNAnimationFrame*>(animation->getFrames()->objectAtIndex(index));
    }
};

// The deleter calls release() instead of delete, because the object is reference counted and
// others may hold it too. T must be the object's real type, as the cast is unchecked.
template <typename T> std::unique_ptr<T, void (*)(T*)> owned(GNObject* object) {
    return {static_cast<T*>(object), [](T* o) { o->release(); }};
}

} // namespace

TEST_F(GNAnimationTest, SpriteFramesLastOneUnitEach) {
    GNAnimation* animation = GNAnimation::create();
    EXPECT_EQ(animation->getFrames()->count(), 0u);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.0f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    // Three sprite frames of one unit give a total of 3, and at 0.1 seconds a unit the duration is
    // 0.3. The total grows on adding, so the delay can be set afterwards.
    for (int i = 0; i < 3; ++i) {
        animation->addSpriteFrame(spriteFrame());
    }
    animation->setDelayPerUnit(0.1f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_NEAR(animation->getDuration(), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(frameAt(animation, 2)->getDelayUnits(), 1.0f);
    EXPECT_EQ(frameAt(animation, 2)->getUserInfo(), nullptr);

    // The trailing nullptr ends the argument list. Two frames at 0.25 seconds a unit last 0.5
    // seconds.
    GNArray* spriteFrames = GNArray::create(spriteFrame(), spriteFrame(), nullptr);
    GNAnimation* fromSpriteFrames = GNAnimation::createWithSpriteFrames(spriteFrames, 0.25f);
    EXPECT_FLOAT_EQ(fromSpriteFrames->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(fromSpriteFrames->getDuration(), 0.5f);
    EXPECT_EQ(frameAt(fromSpriteFrames, 1)->getSpriteFrame(), spriteFrames->objectAtIndex(1));
}

TEST_F(GNAnimationTest, AnimationFramesAreCopiedAndTheirUnitsSummed) {
    GNArray* frames = GNArray::create(animationFrame(1), animationFrame(2), animationFrame(3), nullptr);
    GNAnimation* animation = GNAnimation::create(frames, 0.5f, 4);
    // 1 + 2 + 3 units make 6, and 6 times 0.5 is 3 seconds. The four loops do not enter the
    // duration.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 6.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 3.0f);
    EXPECT_EQ(animation->getLoops(), 4u);
    ASSERT_EQ(animation->getFrames()->count(), 3u);
    // The animation holds its own frame objects here, unlike a copied animation, which shares them
    // with its source.
    EXPECT_NE(frameAt(animation, 0), frames->objectAtIndex(0));
    EXPECT_FLOAT_EQ(frameAt(animation, 2)->getDelayUnits(), 3.0f);

    EXPECT_EQ(GNAnimation::create(nullptr, 0.5f, 1)->getFrames()->count(), 0u);
}

TEST_F(GNAnimationTest, ElementsOfTheWrongKindAreReportedAndLeftOut) {
    // One element suits each factory: the animation frame suits create, the sprite frame suits
    // createWithSpriteFrames. The other two are reported in each call, which makes the four lines
    // expected below.
    GNArray* mixed = GNArray::create(animationFrame(2), GNString::create("x"), spriteFrame(), nullptr);
    kmtest::LogCapture capture;
    GNAnimation* animation = GNAnimation::create(mixed, 1, 1);
    GNAnimation* fromSprites = GNAnimation::createWithSpriteFrames(mixed, 1);
    const std::string line = "Gannet: Error: Assert failed: element type is wrong!\n";
    EXPECT_EQ(capture.take(), line + line + line + line);
    EXPECT_EQ(animation->getFrames()->count(), 1u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2.0f);
    EXPECT_EQ(fromSprites->getFrames()->count(), 1u);
    EXPECT_FLOAT_EQ(fromSprites->getTotalDelayUnits(), 1.0f);
}

TEST_F(GNAnimationTest, CopySharesTheAnimationFrames) {
    GNArray* frames = GNArray::create(animationFrame(1), animationFrame(2), nullptr);
    GNAnimation* source = GNAnimation::create(frames, 0.1f, 3);
    source->setRestoreOriginalFrame(true);
    auto copy = owned<GNAnimation>(source->copy());
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_FLOAT_EQ(copy->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 3.0f);
    EXPECT_NE(copy->getFrames(), source->getFrames());

    // Set to 10 through the copy, the delay also reads 10 through the source. Both totals stay at
    // 3, since changing a frame does not make its animations add up again.
    frameAt(copy.get(), 0)->setDelayUnits(10);
    EXPECT_FLOAT_EQ(frameAt(source, 0)->getDelayUnits(), 10.0f) << "the same frame object";
    EXPECT_FLOAT_EQ(source->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 3.0f);
}

TEST_F(GNAnimationTest, SetFramesKeepsTheTotal) {
    GNAnimation* animation = GNAnimation::create(GNArray::create(animationFrame(2), nullptr), 1, 1);
    GNArray* other = GNArray::create(animationFrame(5), animationFrame(5), nullptr);
    animation->setFrames(other);
    // The array is stored without copying: one reference from its creation plus one from the
    // animation makes 2. The total remains 2 from the first frame, although the new frames sum to
    // 10.
    EXPECT_EQ(animation->getFrames(), other);
    EXPECT_EQ(other->retainCount(), 2u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2.0f);
}

TEST_F(GNAnimationTest, FramesFromFilesAndTextures) {
    writePng("a.png", 6, 3);
    GNAnimation* animation = GNAnimation::create();
    animation->addSpriteFrameWithFileName("a.png");
    // A file that cannot be loaded adds no frame, so the count stays at 1 and the next frame added
    // gets index 1.
    animation->addSpriteFrameWithFileName("missing.png");
    ASSERT_EQ(animation->getFrames()->count(), 1u);
    GNSpriteFrame* frame = frameAt(animation, 0)->getSpriteFrame();
    EXPECT_EQ(frame->getTexture(), GNTextureCache::sharedTextureCache()->textureForKey("a.png"));
    EXPECT_TRUE(frame->getRect().equals(GNRect(0, 0, 6, 3)));

    animation->addSpriteFrameWithTexture(frame->getTexture(), GNRect(1, 1, 2, 2));
    EXPECT_TRUE(frameAt(animation, 1)->getSpriteFrame()->getRect().equals(GNRect(1, 1, 2, 2)));
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2.0f);
}

TEST_F(GNAnimationTest, AnimationFrameCopyHoldsCopiesOfItsParts) {
    GNDictionary* userInfo = GNDictionary::create();
    userInfo->setObject(GNString::create("boom"), "sound");
    GNAnimationFrame* frame = animationFrame(2.5f, userInfo);
    auto copy = owned<GNAnimationFrame>(frame->copy());
    EXPECT_FLOAT_EQ(copy->getDelayUnits(), 2.5f);
    ASSERT_NE(copy->getSpriteFrame(), nullptr);
    // The copy has a new sprite frame with the same rectangle, and its own dictionary with the
    // same entries.
    EXPECT_NE(copy->getSpriteFrame(), frame->getSpriteFrame());
    EXPECT_TRUE(copy->getSpriteFrame()->getRect().equals(frame->getSpriteFrame()->getRect()));
    ASSERT_NE(copy->getUserInfo(), nullptr);
    EXPECT_NE(copy->getUserInfo(), userInfo);
    EXPECT_STREQ(copy->getUserInfo()->valueForKey("sound")->getCString(), "boom");

    // Without user info the copy keeps null instead of making an empty dictionary.
    auto bare = owned<GNAnimationFrame>(animationFrame(1)->copy());
    EXPECT_EQ(bare->getUserInfo(), nullptr);
}

TEST_F(GNAnimationTest, AnimationFrameSettersRetainTheNewAndReleaseTheOld) {
    GNSpriteFrame* first = spriteFrame();
    GNSpriteFrame* second = spriteFrame();
    // This frame is not autoreleased, so the release() at the end destroys it at once and its
    // effect on the second sprite frame can be counted.
    auto* frame = new GNAnimationFrame();
    frame->initWithSpriteFrame(first, 1, nullptr);
    EXPECT_EQ(first->retainCount(), 2u);
    // Setting the sprite frame already held must leave its count at 2: one reference from creation
    // and one from this frame.
    frame->setSpriteFrame(first);
    EXPECT_EQ(first->retainCount(), 2u);
    frame->setSpriteFrame(second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    frame->release();
    EXPECT_EQ(second->retainCount(), 1u);
}
