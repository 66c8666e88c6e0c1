#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases in and out along half a cosine.
class GNEaseSineInOut : public GNActionEase {
public:
    GNEaseSineInOut();
    ~GNEaseSineInOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseSineInOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseSineInOut* reverse() override;
};

} // namespace gannet
