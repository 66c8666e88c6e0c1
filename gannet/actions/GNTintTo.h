#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNTypes.h"

#include <cstdint>

namespace gannet {

// Tints a target with colour and opacity from its colour at start to a given one.
class GNTintTo : public GNActionInterval {
public:
    GNTintTo();
    ~GNTintTo() override;

    // Autoreleased.
    static GNTintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    gnColor3B mTo{0, 0, 0};
    gnColor3B mFrom{0, 0, 0};
};

} // namespace gannet
