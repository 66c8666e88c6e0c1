/*
 * Adds a stored count to the reuse counter of the target's grid. The work is done as soon as the
 * action starts, not in update, and nothing happens when the target is null, has no grid or has
 * one that is not active.
 */
#include "gannet/actions/GNReuseGrid.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/effects/GNGridBase.h"

#include <algorithm>
#include <climits>

namespace gannet {

GNReuseGrid::GNReuseGrid() = default;

GNReuseGrid::~GNReuseGrid() = default;

GNReuseGrid* GNReuseGrid::create(int times) {
    return gnCreateAutoreleased<GNReuseGrid>(
        [&](GNReuseGrid* action) { return action->initWithTimes(times); });
}

bool GNReuseGrid::initWithTimes(int times) {
    mTimes = times;
    return true;
}

GNObject* GNReuseGrid::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNReuseGrid>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->initWithTimes(mTimes);
    return copy;
}

void GNReuseGrid::startWithTarget(GNNode* target) {
    GNActionInstant::startWithTarget(target);
    GNGridBase* grid = target ? target->getGrid() : nullptr;
    if (grid && grid->isActive()) {
        // Counts from scripts may be anything: the sum saturates instead of overflowing.
        const long long sum = static_cast<long long>(grid->getReuseGrid()) + mTimes;
        // With the counter at INT_MAX - 1 and 5 to add, the result is INT_MAX. A negative count
        // lowers the counter.
        grid->setReuseGrid(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
    }
}

} // namespace gannet
