/*
 * Blends a target's colour from what it is at the start to a fixed end colour. The start step must
 * run before update, since it records the colour the blend begins from. Targets without
 * GNRGBAProtocol are skipped in both steps.
 */
#include "gannet/actions/GNTintTo.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

namespace gannet {

namespace {

// Truncated toward zero; only the low eight bits are kept.
uint8_t channelAt(uint8_t from, uint8_t to, float t) {
    // The difference is computed as int, so fading downwards works: from 200 to 100 at t = 0.25
    // gives 175. A t above 1 can leave the byte range: from 0 to 255 at t = 1.1 gives 280, stored
    // as 24.
    return static_cast<uint8_t>(static_cast<int>(from + (to - from) * t));
}

} // namespace

GNTintTo::GNTintTo() = default;

GNTintTo::~GNTintTo() = default;

GNTintTo* GNTintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* action = new GNTintTo();
    action->initWithDuration(duration, red, green, blue);
    action->autorelease();
    return action;
}

bool GNTintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    GNActionInterval::initWithDuration(duration);
    mTo = gnColor3B{red, green, blue};
    return true;
}

GNObject* GNTintTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTintTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mTo.r, mTo.g, mTo.b);
    return copy;
}

void GNTintTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(target)) {
        mFrom = rgba->getColor();
    }
}

void GNTintTo::update(float t) {
    if (auto* rgba = dynamic_cast<GNRGBAProtocol*>(mTarget)) {
        rgba->setColor(gnColor3B{channelAt(mFrom.r, mTo.r, t), channelAt(mFrom.g, mTo.g, t),
                                 channelAt(mFrom.b, mTo.b, t)});
    }
}

} // namespace gannet
