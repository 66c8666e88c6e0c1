/*
 * Builds and copies a timed list of animation frames and keeps the sum of their delay units beside
 * it. The create functions make an object, run an initialiser on it and autorelease it. An
 * initialiser has to run before frames are added one by one, because it makes the array that
 * addSpriteFrame appends to. Adding through the animation keeps the sum in step with the array,
 * and the duration is worked out from that sum on request.
 */
#include "gannet/sprite_nodes/GNAnimation.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

namespace gannet {

namespace {

// A null array counts as empty. This only reports a wrong element; the initialisers test the type
// again in their own loops, so such an element is still left out when execution goes on after the
// report.
template <typename Element> void assertElementTypes(GNArray* array) {
    const uint32_t count = array ? array->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        GNAssert(dynamic_cast<Element*>(array->objectAtIndex(i)) != nullptr, "element type is wrong!");
    }
}

} // namespace

GNAnimation::GNAnimation() = default;

GNAnimation::~GNAnimation() {
    if (mFrames) {
        mFrames->release();
    }
}

GNAnimation* GNAnimation::create() {
    auto* animation = new GNAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

GNAnimation* GNAnimation::createWithSpriteFrames(GNArray* spriteFrames, float delay) {
    auto* animation = new GNAnimation();
    animation->initWithSpriteFrames(spriteFrames, delay);
    animation->autorelease();
    return animation;
}

GNAnimation* GNAnimation::create(GNArray* animationFrames, float delayPerUnit, uint32_t loops) {
    auto* animation = new GNAnimation();
    animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool GNAnimation::init() {
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool GNAnimation::initWithSpriteFrames(GNArray* spriteFrames, float delay) {
    assertElementTypes<GNSpriteFrame>(spriteFrames);
    mLoops = 1;
    mDelayPerUnit = delay;
    // The sum is zeroed and the empty array installed before the loop, since addSpriteFrame adds 1
    // to the one and appends to the other. Three sprite frames with a delay of 0.2 give 3 units
    // and a duration of 0.6 seconds.
    mTotalDelayUnits = 0.0f;
    GNArray* frames = new GNArray();
    setFrames(frames);
    // setFrames has retained the array, so giving up the reference from new leaves the animation
    // holding it.
    frames->release();

    // A wrong element would reach the animate action as a sprite frame.
    for (GNObject* element : GNArrayElements<GNObject>(spriteFrames)) {
        if (auto* spriteFrame = dynamic_cast<GNSpriteFrame*>(element)) {
            addSpriteFrame(spriteFrame);
        }
    }
    return true;
}

bool GNAnimation::initWithAnimationFrames(GNArray* animationFrames, float delayPerUnit, uint32_t loops) {
    assertElementTypes<GNAnimationFrame>(animationFrames);
    mDelayPerUnit = delayPerUnit;
    mLoops = loops;
    mTotalDelayUnits = 0.0f;
    GNArray* frames = new GNArray();
    for (GNObject* element : GNArrayElements<GNObject>(animationFrames)) {
        if (auto* animationFrame = dynamic_cast<GNAnimationFrame*>(element)) {
            // copy() hands over an owned reference, which is given up once the array holds the
            // frame.
            GNObject* copy = animationFrame->copy();
            frames->addObject(copy);
            copy->release();
            // Only accepted frames count. Units of 1, 2 and 0.5 make 3.5, which at 0.1 seconds per
            // unit lasts 0.35 seconds.
            mTotalDelayUnits += animationFrame->getDelayUnits();
        }
    }
    setFrames(frames);
    frames->release();
    return true;
}

void GNAnimation::addSpriteFrame(GNSpriteFrame* spriteFrame) {
    auto* animationFrame = new GNAnimationFrame();
    animationFrame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    mFrames->addObject(animationFrame);
    animationFrame->release();
    mTotalDelayUnits += 1.0f;
}

void GNAnimation::addSpriteFrameWithFileName(const char* filename) {
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(filename);
    if (!texture) {
        return;
    }
    const GNSize size = texture->getContentSize();
    addSpriteFrame(GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, size.width, size.height)));
}

void GNAnimation::addSpriteFrameWithTexture(GNTexture2D* texture, const GNRect& rect) {
    addSpriteFrame(GNSpriteFrame::createWithTexture(texture, rect));
}

float GNAnimation::getTotalDelayUnits() const {
    return mTotalDelayUnits;
}

float GNAnimation::getDelayPerUnit() const {
    return mDelayPerUnit;
}

void GNAnimation::setDelayPerUnit(float delayPerUnit) {
    mDelayPerUnit = delayPerUnit;
}

// This is the length of one pass; the loop count is not multiplied in.
float GNAnimation::getDuration() const {
    return mTotalDelayUnits * mDelayPerUnit;
}

// The array is handed out without an extra retain. Frames added to it directly do not reach
// mTotalDelayUnits.
GNArray* GNAnimation::getFrames() const {
    return mFrames;
}

void GNAnimation::setFrames(GNArray* frames) {
    if (frames == mFrames) {
        return;
    }
    gnAssignRetained(mFrames, frames);
}

bool GNAnimation::getRestoreOriginalFrame() const {
    return mRestoreOriginalFrame;
}

void GNAnimation::setRestoreOriginalFrame(bool restoreOriginalFrame) {
    mRestoreOriginalFrame = restoreOriginalFrame;
}

uint32_t GNAnimation::getLoops() const {
    return mLoops;
}

void GNAnimation::setLoops(uint32_t loops) {
    mLoops = loops;
}

GNObject* GNAnimation::copyWithZone(GNZone* zone) {
    // When the zone carries an animation, the state is written into that object; otherwise a new
    // one is made, and the caller owns it.
    GNAnimation* copy = zone ? dynamic_cast<GNAnimation*>(zone->mCopyObject) : nullptr;
    if (!copy) {
        copy = new GNAnimation();
    }
    copy->mDelayPerUnit = mDelayPerUnit;
    copy->mLoops = mLoops;
    copy->mTotalDelayUnits = 0.0f;
    // The same frame objects, not copies of them.
    auto* frames = new GNArray();
    for (GNObject* element : GNArrayElements<GNObject>(mFrames)) {
        if (auto* animationFrame = dynamic_cast<GNAnimationFrame*>(element)) {
            frames->addObject(animationFrame);
            // Summed again from the frames because setFrames leaves the sum alone.
            copy->mTotalDelayUnits += animationFrame->getDelayUnits();
        }
    }
    copy->setFrames(frames);
    frames->release();
    copy->setRestoreOriginalFrame(mRestoreOriginalFrame);
    return copy;
}

} // namespace gannet
