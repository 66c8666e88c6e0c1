/*
 * Prepares a target to be drawn through a grid that a subclass then deforms. startWithTarget
 * either takes over a matching grid left for reuse or installs a new one from getGrid, and keeps
 * it as the working grid. Subclasses supply getGrid and isGridOfThisKind; the versions here yield
 * no grid and accept none.
 */
#include "gannet/actions/GNGridAction.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/actions/GNReverseTime.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/effects/GNGridBase.h"

namespace gannet {

GNGridAction::GNGridAction() = default;

GNGridAction::~GNGridAction() = default;

GNGridAction* GNGridAction::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNGridAction>(
        [&](GNGridAction* action) { return action->initWithDuration(duration, gridSize); });
}

bool GNGridAction::initWithDuration(float duration, const GNSize& gridSize) {
    // The size is checked before anything is written, so a refused size leaves the action as it
    // was.
    if (!fitsGridSize(gridSize)) {
        return false;
    }
    GNActionInterval::initWithDuration(duration);
    mGridSize = gridSize;
    return true;
}

bool GNGridAction::fitsGridSize(const GNSize& gridSize) const {
    return gnGridSizeFits(gridSize, false);
}

GNGridBase* GNGridAction::getGrid() {
    GNAssert(false, "");
    return nullptr;
}

bool GNGridAction::isGridOfThisKind(GNGridBase* grid) const {
    (void)grid;
    return false;
}

GNObject* GNGridAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNGridAction>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // The qualified name runs this class's initialiser even when the copy is of a subclass.
    copy->GNGridAction::initWithDuration(mDuration, mGridSize);
    return copy;
}

void GNGridAction::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    // Clearing first means that a start which finds no usable grid leaves none, rather than the
    // one from an earlier run.
    mWorkingGrid.reset();
    if (!target) {
        return;
    }
    GNGridBase* newGrid = getGrid();
    GNGridBase* targetGrid = target->getGrid();
    if (targetGrid && targetGrid->getReuseGrid() > 0) {
        // Only a grid this action can deform is taken over; any other stays as it is, undeformed by us.
        const GNSize& size = targetGrid->getGridSize();
        if (targetGrid->isActive() && size.width == mGridSize.width && size.height == mGridSize.height &&
            isGridOfThisKind(targetGrid)) {
            targetGrid->reuse();
            // The grid already on the target stays in place and newGrid goes unused.
            mWorkingGrid = targetGrid;
        } else {
            GNAssert(false, "");
        }
        return;
    }
    if (!gnCheck(newGrid != nullptr, "GNGridAction: no grid to draw with")) {
        return;
    }
    // The old grid is switched off while the target still has it, before setGrid puts the new one
    // in its place.
    if (targetGrid && targetGrid->isActive()) {
        targetGrid->setActive(false);
    }
    target->setGrid(newGrid);
    newGrid->setActive(true);
    mWorkingGrid = newGrid;
}

// Gives count full turns over the whole action: with count 4, t = 0.25 yields 2 pi, one complete
// wave.
float GNGridAction::wavePhase(float t, uint32_t count) {
    return ((t * kGNEasePi) * static_cast<float>(count)) * 2.0f;
}

// The wrapper receives this action itself, not a copy.
GNFiniteTimeAction* GNGridAction::reverse() {
    return GNReverseTime::create(this);
}

} // namespace gannet
