/*
 * Turns off the grid of the node it is started on. All the work happens in the start step, so
 * there is no state to carry over into a copy.
 */
#include "gannet/actions/GNStopGrid.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/effects/GNGridBase.h"

namespace gannet {

GNStopGrid::GNStopGrid() = default;

GNStopGrid::~GNStopGrid() = default;

GNStopGrid* GNStopGrid::create() {
    return gnCreateAutoreleased<GNStopGrid>([](GNStopGrid*) { return true; });
}

GNObject* GNStopGrid::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNStopGrid>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    return copy;
}

void GNStopGrid::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    GNGridBase* grid = target ? target->getGrid() : nullptr;
    // A null target, a node without a grid and a grid already off are all passed over.
    if (grid && grid->isActive()) {
        grid->setActive(false);
    }
}

} // namespace gannet
