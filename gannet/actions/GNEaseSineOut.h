#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases out along a quarter sine.
class GNEaseSineOut : public GNActionEase {
public:
    GNEaseSineOut();
    ~GNEaseSineOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseSineOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
