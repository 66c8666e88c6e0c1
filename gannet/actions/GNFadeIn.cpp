/*
 * Raises the target's opacity from 0 to 255 in step with the time, whatever it was before; the
 * reverse is a fade-out of equal duration.
 */
#include "gannet/actions/GNFadeIn.h"

#include "gannet/actions/GNFadeOut.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

GNFadeIn::GNFadeIn() = default;

GNFadeIn::~GNFadeIn() = default;

GNFadeIn* GNFadeIn::create(float duration) {
    auto* action = new GNFadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

GNObject* GNFadeIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    return copy;
}

void GNFadeIn::update(float t) {
    // Targets without opacity support are left alone.
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(mTarget)) {
        // Fractions are cut off, so t = 0.5 gives 127. Going through int makes larger values wrap:
        // t = 1.25 gives 318, stored as 62.
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * t)));
    }
}

GNFiniteTimeAction* GNFadeIn::reverse() {
    return GNFadeOut::create(mDuration);
}

} // namespace gannet
