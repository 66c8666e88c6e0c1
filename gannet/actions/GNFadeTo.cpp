/*
 * Moves the target's opacity in a straight line from the value read in startWithTarget to the one
 * given at creation, so the start must come before the first update.
 */
#include "gannet/actions/GNFadeTo.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

GNFadeTo::GNFadeTo() = default;

GNFadeTo::~GNFadeTo() = default;

GNFadeTo* GNFadeTo::create(float duration, uint8_t opacity) {
    auto* action = new GNFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool GNFadeTo::initWithDuration(float duration, uint8_t opacity) {
    GNActionInterval::initWithDuration(duration);
    mToOpacity = opacity;
    return true;
}

GNObject* GNFadeTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // mFromOpacity is left out because startWithTarget reads it from the target.
    copy->initWithDuration(mDuration, mToOpacity);
    return copy;
}

void GNFadeTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(target)) {
        mFromOpacity = rgba->getOpacity();
    }
}

void GNFadeTo::update(float t) {
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(mTarget)) {
        // Both opacities widen to int before the subtraction, so fading down works too: from 200
        // to 100 at t = 0.25 gives 200 - 25 = 175.
        const float opacity = mFromOpacity + (mToOpacity - mFromOpacity) * t;
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>(opacity)));
    }
}

} // namespace gannet
