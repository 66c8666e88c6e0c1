/*
 * Puts a named skin on a skeleton node when the action starts; the name is kept as text and
 * resolved by the target only then, so one action can serve different skeletons.
 */
#include "service/graphics/GNSpineActionSetSkin.h"

#include "service/graphics/GNSpineSkeletonNode.h"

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
    // Must cover each field of the class, or copies lose it.
    copy->mSkinName = mSkinName;
    return copy;
}

void GNSpineActionSetSkin::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    if (auto* skeleton = dynamic_cast<GNSpineSkeletonNode*>(target)) {
        skeleton->setSkin(mSkinName);
    }
}

} // namespace spine
