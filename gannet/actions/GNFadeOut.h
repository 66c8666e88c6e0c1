#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Fades a target with colour and opacity from opacity 255 to 0.
class GNFadeOut : public GNActionInterval {
public:
    GNFadeOut();
    ~GNFadeOut() override;

    // Autoreleased.
    static GNFadeOut* create(float duration);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
