#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Flips its sprite target vertically (or unflips it).
class GNFlipY : public GNActionInstant {
public:
    GNFlipY();
    ~GNFlipY() override;

    // Autoreleased.
    static GNFlipY* create(bool flipY);

    bool initWithFlipY(bool flipY);

    GNObject* copyWithZone(GNZone* zone) override;
    // A target that is not a sprite is left alone.
    void update(float t) override;
    // The opposite flip.
    GNFiniteTimeAction* reverse() override;

protected:
    bool mFlipY = false;
};

} // namespace gannet
