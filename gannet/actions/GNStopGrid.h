#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Switches its target's grid off, so the node draws plainly again (and the director's projection is back).
class GNStopGrid : public GNActionInstant {
public:
    GNStopGrid();
    ~GNStopGrid() override;

    // Autoreleased.
    static GNStopGrid* create();

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
};

} // namespace gannet
