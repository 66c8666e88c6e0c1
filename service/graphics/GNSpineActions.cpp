/*
 * Gives action sequences three steps for skeleton nodes: change the skin, start an animation, or
 * start one and wait for it. Each action keeps only names and settings from its creation and
 * resolves them on the target when it starts. The two instant ones are then finished, while the
 * waiting one stays active for a duration taken from the skeleton data beforehand.
 */
#include "service/graphics/GNSpineActions.h"

#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"

#include <memory>

using namespace gannet;

namespace spine {

GNSpineActionSetSkin* GNSpineActionSetSkin::create(const std::string& skinName) {
    return gnCreateAutoreleased<GNSpineActionSetSkin>([&skinName](GNSpineActionSetSkin* action) {
        action->mSkinName = skinName;
        return true;
    });
}

GNObject* GNSpineActionSetSkin::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpineActionSetSkin>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->mSkinName = mSkinName;
    return copy;
}

// The base call comes first, so that the action has its target before the skeleton is touched.
void GNSpineActionSetSkin::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        skeleton->setSkin(mSkinName);
    }
}

GNSpineActionSetAnimation* GNSpineActionSetAnimation::create(const std::string& animationName, bool loop) {
    return gnCreateAutoreleased<GNSpineActionSetAnimation>([&animationName, loop](GNSpineActionSetAnimation* action) {
        action->mAnimationName = animationName;
        action->mLoop = loop;
        return true;
    });
}

GNObject* GNSpineActionSetAnimation::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpineActionSetAnimation>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->mAnimationName = mAnimationName;
    copy->mLoop = mLoop;
    return copy;
}

// A name the skeleton lacks is logged by the node, and the animation already playing goes on.
void GNSpineActionSetAnimation::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        skeleton->setAnimation(mAnimationName, mLoop);
    }
}

GNSpineActionSetAnimationAndWait* GNSpineActionSetAnimationAndWait::create(const std::string& animationName,
                                                                           GNSpineSkeletonData* data) {
    // Both the wrapper and the data inside it may be null; the lookup is then skipped and the
    // duration becomes 0.
    const mvskeleton::Animation* animation =
        data && data->getSkeletonData() ? data->getSkeletonData()->findAnimation(animationName) : nullptr;
    const float duration = animation ? animation->duration : 0.0f;
    return gnCreateAutoreleased<GNSpineActionSetAnimationAndWait>(
        [&animationName, duration](GNSpineActionSetAnimationAndWait* action) {
            // The name is stored even when the lookup failed, so the start still asks the target
            // for it.
            action->mAnimationName = animationName;
            return action->initWithDuration(duration);
        });
}

GNObject* GNSpineActionSetAnimationAndWait::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpineActionSetAnimationAndWait>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // The duration is not copied here, as it belongs to the base class.
    copy->mAnimationName = mAnimationName;
    return copy;
}

void GNSpineActionSetAnimationAndWait::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        // Never looped, since the action waits for a single run only.
        skeleton->setAnimation(mAnimationName, false);
    }
}

void GNSpineActionSetAnimationAndWait::update(float t) {
    (void)t;
}

} // namespace spine
