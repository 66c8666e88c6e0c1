/*
 * Turns normalised time into sprite frame changes. initWithAnimation works out where each frame
 * begins within one loop; update then walks those split times from mNextFrame and shows the frames
 * whose start has been reached. Starting the action rewinds that position and the loop count and,
 * if the animation asks for it, keeps the frame on display so that stop can put it back.
 */
#include "gannet/actions/GNAnimate.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteProtocol.h"

#include <algorithm>
#include <cmath>

namespace gannet {

namespace {

// Reports every element that is not an animation frame; true when all are.
bool checkFrameTypes(GNArray* frames) {
    // A null array counts as empty and passes. The scan goes on after a wrong element, so each one
    // is reported.
    bool allFrames = true;
    const uint32_t count = frames ? frames->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!dynamic_cast<GNAnimationFrame*>(frames->objectAtIndex(i))) {
            GNAssert(false, "element type is wrong!");
            allFrames = false;
        }
    }
    return allFrames;
}

} // namespace

GNAnimate::GNAnimate() = default;

GNAnimate::~GNAnimate() = default;

GNAnimate* GNAnimate::create(GNAnimation* animation) {
    return gnCreateAutoreleased<GNAnimate>(
        [&](GNAnimate* animate) { return animate->initWithAnimation(animation); });
}

bool GNAnimate::initWithAnimation(GNAnimation* animation) {
    if (!gnCheck(animation != nullptr, "Animate: argument Animation must be non-NULL")) {
        return false;
    }
    const float singleDuration = animation->getDuration();
    // The action's time spans all loops: a 0.5 second animation with 3 loops lasts 1.5 seconds.
    initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    mNextFrame = 0;
    setAnimation(animation);
    mOriginalFrame.reset();
    mExecutedLoops = 0;

    GNArray* frames = animation->getFrames();
    const uint32_t count = frames ? frames->count() : 0;
    // Cleared first, so initialising again does not append to the split times of an earlier
    // animation.
    mSplitTimes.clear();
    mSplitTimes.reserve(count);
    if (count == 0) {
        return true;
    }
    checkFrameTypes(frames);

    float accumulatedUnits = 0.0f;
    const float secondsPerUnit = singleDuration / animation->getTotalDelayUnits();
    for (uint32_t i = 0; i < count; ++i) {
        auto* frame = dynamic_cast<GNAnimationFrame*>(frames->objectAtIndex(i));
        // Split times end at the first element that is not a frame.
        if (!frame) {
            break;
        }
        // Stored before the frame's own delay is added, so this is where the frame begins, not
        // where it ends. Delays of 1, 2 and 1 units with a total of 4 give 0, 0.25 and 0.75.
        mSplitTimes.push_back((accumulatedUnits * secondsPerUnit) / singleDuration);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

GNAnimation* GNAnimate::getAnimation() {
    return mAnimation;
}

void GNAnimate::setAnimation(GNAnimation* animation) {
    if (animation == mAnimation) {
        return;
    }
    mAnimation = animation;
}

GNObject* GNAnimate::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNAnimate>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mAnimation) {
        // The copy gets its own animation, and initialising with it rebuilds the split times.
        copy->initWithAnimation(gnAutoreleasedCopy(mAnimation.get()));
    }
    return copy;
}

void GNAnimate::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<GNSpriteProtocol*>(target);
    mOriginalFrame.reset();
    if (sprite && mAnimation && mAnimation->getRestoreOriginalFrame()) {
        mOriginalFrame = sprite->displayFrame();
    }
    mNextFrame = 0;
    mExecutedLoops = 0;
}

void GNAnimate::stop() {
    // Restoring comes before the base stop, because a stopped action no longer has a target.
    if (mAnimation && mAnimation->getRestoreOriginalFrame() && mTarget) {
        if (auto* sprite = dynamic_cast<GNSpriteProtocol*>(mTarget)) {
            sprite->setDisplayFrame(mOriginalFrame);
        }
    }
    GNActionInterval::stop();
}

void GNAnimate::update(float t) {
    if (!mAnimation) {
        return;
    }
    // Time 1 is left as it is: fmod would wrap it to 0 and the last frames of the final loop could
    // be missed. With 2 loops, t = 0.75 becomes 1.5, which is loop number 1 at local time 0.5;
    // entering that loop sends mNextFrame back to 0.
    if (t < 1.0f) {
        const uint32_t loops = mAnimation->getLoops();
        const auto loopNumber = static_cast<uint32_t>(t * static_cast<float>(loops));
        if (loopNumber > mExecutedLoops) {
            mNextFrame = 0;
            mExecutedLoops++;
        }
        t = std::fmod(t * static_cast<float>(loops), 1.0f);
    }

    auto* sprite = dynamic_cast<GNSpriteProtocol*>(mTarget);
    GNArray* frames = mAnimation->getFrames();
    if (!sprite || !frames) {
        return;
    }
    // Bounded by the split times too: the frame array may have grown since the split times were made.
    const uint32_t count = std::min<uint32_t>(frames->count(), static_cast<uint32_t>(mSplitTimes.size()));
    // Starting at mNextFrame avoids setting a frame again that this loop has already shown. A long
    // time step passes through several frames in one call and ends on the latest one due: with
    // splits 0, 0.25 and 0.75, t = 0.5 from the beginning sets frames 0 and 1 and leaves
    // mNextFrame at 2.
    for (uint32_t i = static_cast<uint32_t>(mNextFrame); i < count; ++i) {
        if (mSplitTimes[i] > t) {
            break;
        }
        auto* frame = dynamic_cast<GNAnimationFrame*>(frames->objectAtIndex(i));
        if (!frame) {
            break;
        }
        sprite->setDisplayFrame(frame->getSpriteFrame());
        mNextFrame = static_cast<int>(i) + 1;
    }
}

GNAnimate* GNAnimate::reverse() {
    if (!mAnimation) {
        return nullptr;
    }
    GNArray* frames = mAnimation->getFrames();
    const uint32_t count = frames ? frames->count() : 0;
    checkFrameTypes(frames);
    GNArray* reversedFrames = GNArray::createWithCapacity(count);
    // Counts from count down to 1 and reads i - 1, since an unsigned index cannot drop below 0 to
    // end the loop.
    for (uint32_t i = count; i > 0; --i) {
        auto* frame = dynamic_cast<GNAnimationFrame*>(frames->objectAtIndex(i - 1));
        if (!frame) {
            break;
        }
        // Copies, so the reversed animation does not share frame objects with this one.
        reversedFrames->addObject(gnAutoreleasedCopy(frame));
    }
    GNAnimation* reversed =
        GNAnimation::create(reversedFrames, mAnimation->getDelayPerUnit(), mAnimation->getLoops());
    // The create call above takes no restore flag, so it is carried over separately.
    reversed->setRestoreOriginalFrame(mAnimation->getRestoreOriginalFrame());
    return create(reversed);
}

} // namespace gannet
