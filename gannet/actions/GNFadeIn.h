#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Fades a target with colour and opacity from opacity 0 to 255.
class GNFadeIn : public GNActionInterval {
public:
    GNFadeIn();
    ~GNFadeIn() override;

    // Autoreleased.
    static GNFadeIn* create(float duration);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
