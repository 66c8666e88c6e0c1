#pragma once

#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNMeshGrid.h"

namespace gannet {

// A grid of shared vertices, for smooth deformations: vertex (i, j), i = 0 ... width and j = 0 ... height,
// sits at index i * (height + 1) + j. Holds at most 65,536 vertices (16-bit indices). Main thread only.
class GNGrid3D : public GNMeshGrid<gnVertex3F> {
public:
    GNGrid3D();
    ~GNGrid3D() override;

    // Autoreleased; null when the initialisation fails.
    static GNGrid3D* create(const GNSize& gridSize);
    static GNGrid3D* create(const GNSize& gridSize, GNTexture2D* texture, bool flipped);

    // Positions must be whole and inside the grid; other positions read zeros and write nothing.
    gnVertex3F vertex(const GNPoint& position) const;
    gnVertex3F originalVertex(const GNPoint& position) const;
    void setVertex(const GNPoint& position, const gnVertex3F& vertex);

    void calculateVertexPoints() override;

protected:
    bool supportsGridSize(const GNSize& gridSize) const override;

private:
    // The storage index of a vertex position, or -1 (reported) when there is no such vertex.
    long indexOf(const GNPoint& position) const;
};

} // namespace gannet
