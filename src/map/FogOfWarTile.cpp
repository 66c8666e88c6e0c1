/*
 * Keeps one tile's fog state and passes it on in two ways: setSeeing and setExplored raise the
 * process-wide fogChanged, while reset and setOffMap act directly on the tile's shared vertices.
 */
#include "src/map/FogOfWarTile.h"

#include "src/map/FogOfWarLayer.h"

namespace kestrelmoor {

bool fogChanged = false;

void FogOfWarTile::reset() {
    AStarFogBaseObject::reset();
    for (const auto& vertex : mVertices) {
        if (vertex) {
            vertex->setDirty();
        }
    }
}

void FogOfWarTile::setVertex(int32_t kind, FogVertex* vertex) {
    if (kind >= 0 && kind < kVertexKinds) {
        mVertices[static_cast<size_t>(kind)] = vertex;
    }
}

FogVertex* FogOfWarTile::getVertex(int32_t kind) const {
    return kind >= 0 && kind < kVertexKinds ? mVertices[static_cast<size_t>(kind)].get() : nullptr;
}

void FogOfWarTile::setSeeing(bool seeing) {
    mSeeing = seeing;
    fogChanged = true;
}

void FogOfWarTile::setExplored(bool explored) {
    mExplored = explored;
    fogChanged = true;
}

void FogOfWarTile::setOffMap(bool offMap) {
    mOffMap = offMap;
    if (!offMap) {
        // Left forced: a vertex may also belong to an off-map neighbour.
        return;
    }
    // Reaches only vertices already set, so setVertex must come first. setForced leaves the dirty
    // mark alone; the forced colour appears when a dirty vertex next refreshes.
    for (const auto& vertex : mVertices) {
        if (vertex) {
            vertex->setForced(true);
        }
    }
}

// A tile at the border returns fewer than six, so a place in the result is not a direction.
std::vector<FogOfWarTile*> FogOfWarTile::getNeighbours(FogOfWarLayer* layer) const {
    std::vector<FogOfWarTile*> neighbours;
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (FogOfWarTile* neighbour = layer->getNeighbourFogTile(mColumn, mRow, direction)) {
            neighbours.push_back(neighbour);
        }
    }
    return neighbours;
}

} // namespace kestrelmoor
