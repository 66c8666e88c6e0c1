/*
 * Starts a named animation on a skeleton node the moment the action starts; the name is looked up
 * only then, in the target's own data, so one that the skeleton lacks is logged by the node and
 * leaves the current animation playing.
 */
#include "service/graphics/GNSpineActionSetAnimation.h"

#include "service/graphics/GNSpineSkeletonNode.h"

#include <memory>

using namespace gannet;

namespace spine {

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
    // A field left out here would not reach a copy of the action.
    copy->mAnimationName = mAnimationName;
    copy->mLoop = mLoop;
    return copy;
}

void GNSpineActionSetAnimation::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        skeleton->setAnimation(mAnimationName, mLoop);
    }
}

} // namespace spine
