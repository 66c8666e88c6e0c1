/*
 * Starts an animation once on a skeleton node and then lets its length pass. The length comes from
 * the data given at creation, the animation from the target's own data at the start. The two must
 * therefore belong to the same skeleton for the wait to fit.
 */
#include "service/graphics/GNSpineActionSetAnimationAndWait.h"

#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"

#include <memory>

using namespace gannet;

namespace spine {

GNSpineActionSetAnimationAndWait* GNSpineActionSetAnimationAndWait::create(const std::string& animationName,
                                                                           GNSpineSkeletonData* data) {
    const mvskeleton::Animation* animation =
        data && data->getSkeletonData() ? data->getSkeletonData()->findAnimation(animationName) : nullptr;
    // An animation of 1.5 seconds gives a wait of 1.5; null data or an unknown name gives 0.
    const float duration = animation ? animation->duration : 0.0f;
    return gnCreateAutoreleased<GNSpineActionSetAnimationAndWait>(
        [&animationName, duration](GNSpineActionSetAnimationAndWait* action) {
            action->mAnimationName = animationName;
            return action->initWithDuration(duration);
        });
}

GNObject* GNSpineActionSetAnimationAndWait::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpineActionSetAnimationAndWait>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->mAnimationName = mAnimationName;
    return copy;
}

void GNSpineActionSetAnimationAndWait::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        skeleton->setAnimation(mAnimationName, false);
    }
}

// Nothing to do per step: the skeleton node's own update moves the animation on.
void GNSpineActionSetAnimationAndWait::update(float t) {
    (void)t;
}

} // namespace spine
