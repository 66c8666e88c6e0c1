#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Flips its sprite target horizontally (or unflips it).
class GNFlipX : public GNActionInstant {
public:
    GNFlipX();
    ~GNFlipX() override;

    // Autoreleased.
    static GNFlipX* create(bool flipX);

    bool initWithFlipX(bool flipX);

    GNObject* copyWithZone(GNZone* zone) override;
    // A target that is not a sprite is left alone.
    void update(float t) override;
    // The opposite flip.
    GNFiniteTimeAction* reverse() override;

protected:
    bool mFlipX = false;
};

} // namespace gannet
