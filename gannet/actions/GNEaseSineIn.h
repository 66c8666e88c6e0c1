#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases in along a quarter cosine.
class GNEaseSineIn : public GNActionEase {
public:
    GNEaseSineIn();
    ~GNEaseSineIn() override;

    // Autoreleased; null without an inner action.
    static GNEaseSineIn* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
