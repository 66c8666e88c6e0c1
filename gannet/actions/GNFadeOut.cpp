/*
 * Drives its target's opacity down from 255 to 0 as t runs from 0 to 1; the timing belongs to
 * GNActionInterval, and the reverse is a GNFadeIn of the same duration.
 */
#include "gannet/actions/GNFadeOut.h"

#include "gannet/actions/GNFadeIn.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

GNFadeOut::GNFadeOut() = default;

GNFadeOut::~GNFadeOut() = default;

GNFadeOut* GNFadeOut::create(float duration) {
    auto* action = new GNFadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

GNObject* GNFadeOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    return copy;
}

void GNFadeOut::update(float t) {
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(mTarget)) {
        // The fraction is cut off, not rounded: t = 0.5 gives 127.5, which is set as 127.
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * (1.0f - t))));
    }
}

GNFiniteTimeAction* GNFadeOut::reverse() {
    return GNFadeIn::create(mDuration);
}

} // namespace gannet
