/*
 * Outlines the triangles whose three indices all name existing vertices, and instantiates the
 * template for the vertex and index types that PolygonBatchNode uses.
 */
#include "service/graphics/PolygonBatchNodeT.h"

#include "gannet/base/GNGeometry.h"
#include "gannet/draw_nodes/GNDrawingPrimitives.h"

using namespace gannet;

namespace mvutil {

template <typename Vertex, typename Index> void PolygonBatchNodeT<Vertex, Index>::drawTriangleOutlines() {
    const size_t vertexCount = mVertices.size();
    for (size_t i = 0; i + 2 < mIndices.size(); i += 3) {
        GNPoint corners[3];
        bool inside = true;
        for (size_t k = 0; k < 3; ++k) {
            const size_t index = mIndices[i + k];
            inside = inside && index < vertexCount;
            if (inside) {
                corners[k] = GNPoint(mVertices[index].vertices.x, mVertices[index].vertices.y);
            }
        }
        if (inside) {
            gnDrawPoly(corners, 3, true);
        }
    }
}

// The method body above is visible in this source file alone, so another pair of types needs its
// own line here to link.
template class PolygonBatchNodeT<gnV3F_C4B_T2F, uint16_t>;

} // namespace mvutil
