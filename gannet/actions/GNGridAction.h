#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace gannet {

class GNGridBase;

// Base of the interval actions that deform a node's rendered picture through a grid. On start it gives
// the node a new active grid of its size, or takes over the node's grid when a reuse is pending; its
// update then deforms that grid. The grid stays on the node after the action, until a GNStopGrid.
class GNGridAction : public GNActionInterval {
public:
    GNGridAction();
    ~GNGridAction() override;

    // Autoreleased; null for a grid size no grid can have. A plain grid action draws nothing.
    static GNGridAction* create(float duration, const GNSize& gridSize);

    using GNActionInterval::initWithDuration;
    // Refuses grid sizes that are not whole, below 1 or past the kind's index range.
    virtual bool initWithDuration(float duration, const GNSize& gridSize);
    // A new autoreleased grid of this action's kind and size; null in the plain base.
    virtual GNGridBase* getGrid();

    const GNSize& getGridSize() const { return mGridSize; }

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    // A GNReverseTime around this action.
    GNFiniteTimeAction* reverse() override;

protected:
    // Whether the node's grid is of the kind this action deforms; the plain base takes none over.
    virtual bool isGridOfThisKind(GNGridBase* grid) const;
    // Whether this kind of grid can have that size.
    virtual bool fitsGridSize(const GNSize& gridSize) const;

    // A random whole offset in [-range, range - 1] from the process-wide generator (one rand call); the
    // shaking effects call it only for a positive range.
    static float randomOffset(int range) {
        const int value = std::rand();
        // Twice a range past INT_MAX / 2 would overflow an int.
        if (range <= INT_MAX / 2) {
            return static_cast<float>(value % (2 * range) - range);
        }
        return static_cast<float>(static_cast<long long>(value) % (2LL * range) - range);
    }
    // The time phase of a wave effect with that many waves: ((t * pi) * count) * 2 in single precision.
    static float wavePhase(float t, uint32_t count);

    // The grid this action installed or took over at its last start; null when it had none to deform.
    GNGridBase* workingGrid() const { return mWorkingGrid; }

    GNSize mGridSize;

private:
    GNRetained<GNGridBase> mWorkingGrid;
};

} // namespace gannet
