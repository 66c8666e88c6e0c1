#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Removes its target from the target's parent, with or without cleaning the target up.
class GNRemoveSelf : public GNActionInstant {
public:
    GNRemoveSelf();
    ~GNRemoveSelf() override;

    // Autoreleased.
    static GNRemoveSelf* create(bool cleanupOnRemove = true);

    bool init(bool cleanupOnRemove);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

protected:
    bool mCleanupOnRemove = true;
};

} // namespace gannet
