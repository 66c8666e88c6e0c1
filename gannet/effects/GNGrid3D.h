#pragma once

#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNGridBase.h"

#include <vector>

namespace gannet {

// A grid of shared vertices, for smooth deformations: vertex (i, j), i = 0 ... width and j = 0 ... height,
// sits at index i * (height + 1) + j. Holds at most 65,536 vertices (16-bit indices). Main thread only.
class GNGrid3D : public GNGridBase {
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

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    // The arrays in storage order, for code that walks every vertex.
    // Effects rewrite the current vertices in place every frame.
    std::vector<gnVertex3F>& getVertices() { return mVertices; }
    const std::vector<gnVertex3F>& getOriginalVertices() const { return mOriginalVertices; }
    const std::vector<gnTex2F>& getTexCoordinates() const { return mTexCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return mIndices; }

protected:
    bool supportsGridSize(const GNSize& gridSize) const override;

private:
    // The storage index of a vertex position, or -1 (reported) when there is no such vertex.
    long indexOf(const GNPoint& position) const;

    std::vector<gnTex2F> mTexCoordinates;
    std::vector<gnVertex3F> mVertices;
    std::vector<gnVertex3F> mOriginalVertices;
    std::vector<uint16_t> mIndices;
};

} // namespace gannet
