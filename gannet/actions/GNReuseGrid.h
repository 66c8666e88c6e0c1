#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Lets the next grid effects on its target start from the current deformation instead of a new grid.
class GNReuseGrid : public GNActionInstant {
public:
    GNReuseGrid();
    ~GNReuseGrid() override;

    // Autoreleased.
    static GNReuseGrid* create(int times);

    bool initWithTimes(int times);

    GNObject* copyWithZone(GNZone* zone) override;
    // Adds the times to the reuse count of the target's active grid.
    void startWithTarget(GNNode* target) override;

protected:
    int mTimes = 0;
};

} // namespace gannet
