#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Waits for its duration and changes nothing.
class GNDelayTime : public GNActionInterval {
public:
    GNDelayTime();
    ~GNDelayTime() override;

    // Autoreleased; a duration of 0 becomes FLT_EPSILON.
    static GNDelayTime* create(float duration);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNDelayTime* reverse() override;
};

} // namespace gannet
