/*
 * Fills time, for instance between other actions, by letting its duration pass without touching
 * the target.
 */
#include "gannet/actions/GNDelayTime.h"

namespace gannet {

GNDelayTime::GNDelayTime() = default;

GNDelayTime::~GNDelayTime() = default;

GNDelayTime* GNDelayTime::create(float duration) {
    auto* delay = new GNDelayTime();
    delay->initWithDuration(duration);
    delay->autorelease();
    return delay;
}

GNObject* GNDelayTime::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNDelayTime>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    return copy;
}

// Overridden to do nothing: the passing of time is the whole effect.
void GNDelayTime::update(float t) {
    (void)t;
}

GNDelayTime* GNDelayTime::reverse() {
    // A wait is the same in both directions.
    return create(mDuration);
}

} // namespace gannet
