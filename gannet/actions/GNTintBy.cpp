/*
 * Shifts a target's colour by signed channel amounts over time. The start step records the current
 * colour, and each update computes start plus delta times t, so rounding does not build up over
 * frames. A target without GNRGBAProtocol is left alone.
 */
#include "gannet/actions/GNTintBy.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

namespace {

// Truncated toward zero; only the low eight bits are kept.
uint8_t channelAt(int16_t from, int16_t delta, float t) {
    // The step through int matters: converting an out-of-range float straight to uint8_t is
    // undefined, while int to uint8_t wraps modulo 256. From 200 with delta 100, t = 0.5 gives 250
    // and t = 1 gives 300, stored as 44.
    return static_cast<uint8_t>(static_cast<int>(from + delta * t));
}

} // namespace

GNTintBy::GNTintBy() = default;

GNTintBy::~GNTintBy() = default;

GNTintBy* GNTintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new GNTintBy();
    action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    action->autorelease();
    return action;
}

bool GNTintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    GNActionInterval::initWithDuration(duration);
    mDeltaR = deltaRed;
    mDeltaG = deltaGreen;
    mDeltaB = deltaBlue;
    return true;
}

GNObject* GNTintBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTintBy>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // Only the deltas are handed over; the copy reads its start colour when it is started itself.
    copy->initWithDuration(mDuration, mDeltaR, mDeltaG, mDeltaB);
    return copy;
}

void GNTintBy::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(target)) {
        const gnColor3B color = rgba->getColor();
        mFromR = color.r;
        mFromG = color.g;
        mFromB = color.b;
    }
}

void GNTintBy::update(float t) {
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(mTarget)) {
        rgba->setColor(gnColor3B{channelAt(mFromR, mDeltaR, t), channelAt(mFromG, mDeltaG, t),
                                 channelAt(mFromB, mDeltaB, t)});
    }
}

GNTintBy* GNTintBy::reverse() {
    // Wrapping also undoes itself: a channel that went from 200 to 44 by +100 goes to -56 by -100,
    // which is stored as 200 again.
    return create(mDuration, static_cast<int16_t>(-mDeltaR), static_cast<int16_t>(-mDeltaG),
                  static_cast<int16_t>(-mDeltaB));
}

} // namespace gannet
