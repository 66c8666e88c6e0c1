#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/AStarFogBaseObject.h"
#include "src/map/FogVertex.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class FogOfWarLayer;

// Raised whenever a fog tile's seeing or explored flag is set (changed or not); the fog layer recomputes
// the fog in its next visit and lowers it. One for the process: there is one map at a time.
extern bool fogChanged;

// One position of the fog layer's rectangle: whether the active player sees it now and has explored it,
// whether the map has a tile there, its fog distance from the nearest seen tile and the 13 vertices of its
// hexagon (corners, edge midpoints and centre, by vertex kind). Main thread only.
class FogOfWarTile : public AStarFogBaseObject {
public:
    static constexpr int32_t kVertexKinds = 13;
    // The distance of a tile no spreading reached.
    static constexpr int32_t kUnreached = 0x3FFFFFFF;

    FogOfWarTile() = default;
    // Releases the vertices.
    ~FogOfWarTile() override = default;

    // Not visited, and every vertex must look at its tiles again.
    void reset() override;

    // Retains the new vertex and releases the one it replaces; kinds outside 0 to 12 are ignored.
    void setVertex(int32_t kind, FogVertex* vertex);
    // Null for a kind outside 0 to 12 or before the layer made it.
    FogVertex* getVertex(int32_t kind) const;

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }
    void setPosition(int32_t column, int32_t row) {
        mColumn = column;
        mRow = row;
    }

    int32_t getDistance() const { return mDistance; }
    void setDistance(int32_t distance) { mDistance = distance; }
    bool isSeeing() const { return mSeeing; }
    void setSeeing(bool seeing);
    bool isExplored() const { return mExplored; }
    void setExplored(bool explored);
    bool isOffMap() const { return mOffMap; }
    // Off-map positions draw at fog level 10 whatever lies around them.
    void setOffMap(bool offMap);

    // The fog tiles next to this one inside the layer's rectangle, in direction order.
    std::vector<FogOfWarTile*> getNeighbours(FogOfWarLayer* layer) const;

private:
    // The walk and the vertices' levels read these of every tile; the vertices follow them.
    int32_t mDistance = 0;
    int32_t mColumn = 0;
    int32_t mRow = 0;
    bool mSeeing = false;
    bool mOffMap = false;
    bool mExplored = false;
    std::array<gannet::GNRetained<FogVertex>, kVertexKinds> mVertices;
};

} // namespace kestrelmoor
