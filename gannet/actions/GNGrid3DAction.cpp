/*
 * Gives GNGridAction a concrete grid type, GNGrid3D, and lets effects read and write its vertices.
 * The base asks getGrid for a new grid at start and isGridOfThisKind before taking over one
 * already on the target. The vertex methods then work on whichever grid was accepted.
 */
#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

GNGrid3DAction::GNGrid3DAction() = default;

GNGrid3DAction::~GNGrid3DAction() = default;

GNGrid3DAction* GNGrid3DAction::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNGrid3DAction>(
        [&](GNGrid3DAction* action) { return action->initWithDuration(duration, gridSize); });
}

GNGridBase* GNGrid3DAction::getGrid() {
    return GNGrid3D::create(mGridSize);
}

GNObject* GNGrid3DAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNGrid3DAction>(zone, temporaryZone);
    GNGridAction::copyWithZone(zone);
    return copy;
}

// This check is what makes the static_cast in grid3D valid; loosening it would let a grid of
// another type be used as a GNGrid3D.
bool GNGrid3DAction::isGridOfThisKind(GNGridBase* grid) const {
    return dynamic_cast<GNGrid3D*>(grid) != nullptr;
}

GNGrid3D* GNGrid3DAction::grid3D() const {
    // Only grids of this kind are ever installed or taken over.
    return static_cast<GNGrid3D*>(workingGrid());
}

gnVertex3F GNGrid3DAction::vertex(const GNPoint& position) const {
    GNGrid3D* grid = grid3D();
    return grid ? grid->vertex(position) : gnVertex3F{0, 0, 0};
}

// Gives the undeformed position, whereas vertex gives the current one; effects that start from
// here do not pile up changes from earlier updates.
gnVertex3F GNGrid3DAction::originalVertex(const GNPoint& position) const {
    GNGrid3D* grid = grid3D();
    return grid ? grid->originalVertex(position) : gnVertex3F{0, 0, 0};
}

void GNGrid3DAction::setVertex(const GNPoint& position, const gnVertex3F& vertex) {
    if (GNGrid3D* grid = grid3D()) {
        grid->setVertex(position, vertex);
    }
}

} // namespace gannet
