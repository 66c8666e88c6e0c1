#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdint>

namespace gannet {

// Fades a target with colour and opacity from its opacity at start to a given one.
class GNFadeTo : public GNActionInterval {
public:
    GNFadeTo();
    ~GNFadeTo() override;

    // Autoreleased.
    static GNFadeTo* create(float duration, uint8_t opacity);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, uint8_t opacity);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    uint8_t mToOpacity = 0;
    uint8_t mFromOpacity = 0;
};

} // namespace gannet
