#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base/GNUndrawnFrameObserver.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/FogVertex.h"
#include "src/rules/HexGeometry.h"
#include "src/object/GameObject.h"
#include "src/rules/HexGrid.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gannet {
class GNClipBounds;
class GNGLProgram;
class GNTexture2D;
} // namespace gannet

namespace kestrelmoor {

class HexMap;

// The overlay that covers what the active player cannot see: a mesh of shared vertices over every position
// of the map's rectangle, coloured by how far each lies from a seen tile, fading when the fog changes and
// drifting with a scrolled noise texture in the "fog_of_war" shader (vertex colours alone without it).
// The map's tiles set their fog tiles' flags; the layer recomputes the whole fog in its next visit, at
// most once a frame; on a frame left undrawn, where that visit would have been. Main thread only.
class FogOfWarLayer : public GameObject, public gannet::GNUndrawnFrameObserver {
public:
    // Vertex indices are 16-bit.
    static constexpr int64_t kMaxVertices = 65536;
    static constexpr float kNoiseScale = 0.3f;
    // Levels 0 to 3 have colours of their own; all above share colour B.
    static constexpr int32_t kLevelColourCount = 5;
    // Twelve triangles fan round each tile's centre.
    static constexpr size_t kIndicesPerTile = 36;

    ~FogOfWarLayer() override;

    // Autoreleased; null without a map. A map too large for 16-bit indices gets its fog tiles but no mesh
    // (with an error line): nothing is drawn.
    static FogOfWarLayer* create(HexMap* map, const gannet::gnColor4B& color1,
                                 const gannet::gnColor4B& color2);
    bool init() override;

    // Scrolls the noise and advances the running fades.
    void update(float dt) override;
    // Recomputes the fog first when a fog tile's flags were set since the last visit.
    void visit() override;
    // Does what the frame's visit would have done for the picture: the recompute, when the layer shows.
    void frameLeftUndrawn() override;
    void draw() override;
    void onEnter() override;
    void onExit() override;

    // Fog distances from the seen tiles, then every vertex fades to its new level.
    virtual void recomputeFog();
    // The breadth-first walk over the queue of seen tiles.
    void spreadFogDistances();

    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    // Null outside the rectangle.
    FogOfWarTile* getFogTile(int32_t column, int32_t row);
    // With the map's neighbour rule; null for a negative direction or outside the rectangle.
    FogOfWarTile* getNeighbourFogTile(int32_t column, int32_t row, int32_t direction);
    // Map space; kinds 0 to 12 go round the hexagon from its lower-left corner, 12 is the centre.
    gannet::GNPoint getVertexPosition(int32_t column, int32_t row, int32_t kind) const;
    // The fog tiles that share the vertex of that kind, each with the kind it has there; the tile itself
    // first.
    std::vector<std::pair<FogOfWarTile*, int32_t>> getVertexSharers(int32_t column, int32_t row,
                                                                    int32_t kind);
    // Clear at 0 and below, colour A at 1, blends of A and B by thirds at 2 and 3, colour B above.
    gannet::gnColor4B getLevelColour(int32_t level) const {
        return mLevelColours[static_cast<size_t>(std::clamp<int32_t>(level, 0, kLevelColourCount - 1))];
    }

    // How many vertices the mesh of a width x height rectangle has: 2 x edges + 1 (Euler, centres and edge
    // midpoints included).
    static int64_t countMeshVertices(int32_t width, int32_t height);

    // In creation order; the index of each is its record's place.
    const std::vector<FogVertex*>& getVertices() const { return mVertices; }
    const std::vector<FogVertexRecord>& getVertexRecords() const { return mRecords; }
    const std::vector<uint16_t>& getIndices() const { return mIndices; }
    // Two 2-D offsets of the noise, each in [0, 1).
    const std::array<float, 4>& getNoiseShift() const { return mShift; }
    gannet::GNGLProgram* getFogProgram() const { return mFogProgram.get(); }
    gannet::GNTexture2D* getNoiseTexture() const { return mNoiseTexture.get(); }
    // The records changed since the last upload, [first, end); empty when first == end.
    std::pair<size_t, size_t> getPendingRecordRange() const;
    // Binds the vertex and index buffers (made on first use) and sends the changed records.
    void uploadChangedVertices();

    // A run of the index list, in indices.
    struct IndexRun {
        size_t start;
        size_t count;
    };
    // What a draw under these bounds draws, in the list's order: the triangles of the tiles that can show,
    // less those clear at all three corners, which would leave every pixel as it is.
    const std::vector<IndexRun>& collectShownRuns(const gannet::GNClipBounds& screen);

private:
    friend class FogVertex;

    FogOfWarLayer() = default;
    void setUp(HexMap* map, const gannet::gnColor4B& color1, const gannet::gnColor4B& color2);
    void buildMesh();
    void bindBuffers();
    // Widens the span of records waiting for upload.
    void markVertexChanged(uint16_t index) {
        if (mChangedFirst >= mChangedEnd) {
            mChangedFirst = index;
            mChangedEnd = static_cast<size_t>(index) + 1;
            return;
        }
        mChangedFirst = std::min<size_t>(mChangedFirst, index);
        mChangedEnd = std::max<size_t>(mChangedEnd, static_cast<size_t>(index) + 1);
    }
    FogOfWarTile& tileAt(int32_t column, int32_t row) { return mTiles[getGridCellIndex(column, row, mHeight)]; }
    size_t indexOf(const FogOfWarTile& tile) const { return static_cast<size_t>(&tile - mTiles.data()); }
    int32_t levelOf(const FogVertexLevelInputs& inputs) const;
    void refreshEveryVertex();
    void recomputeFogIfChanged();

    // The map is the layer's parent.
    HexMap* mMap = nullptr;
    std::vector<FogVertexRecord> mRecords;
    // By vertex index, like the records.
    std::vector<FogVertexLevelInputs> mVertexInputs;
    std::vector<uint16_t> mIndices;
    // The last draw's runs; kept to draw the next without allocating.
    std::vector<IndexRun> mShownRuns;
    // row + column x height, the order in which the fog is built and recomputed, so that the vertices of
    // neighbouring tiles read nearby memory; the map's tiles point into it, so it is sized once.
    std::vector<FogOfWarTile> mTiles;
    // Each tile's neighbours in direction order, null outside the rectangle, for the distance walk.
    std::vector<std::array<FogOfWarTile*, 6>> mNeighbours;
    // Kept alive by the tiles that hold them.
    std::vector<FogVertex*> mVertices;
    std::vector<FogVertex*> mFadingVertices;
    HexMetrics mMetrics;
    // Records waiting for upload, and how many the vertex buffer holds.
    size_t mChangedFirst = 0;
    size_t mChangedEnd = 0;
    size_t mUploadedRecords = 0;
    GLuint mVertexBuffer = 0;
    GLuint mIndexBuffer = 0;
    gannet::GNRetained<gannet::GNTexture2D> mNoiseTexture;
    gannet::GNRetained<gannet::GNGLProgram> mFogProgram;
    std::array<float, 4> mShift{0.0f, 0.0f, 0.0f, 0.5f};
    GLint mShiftLocation = -1;
    GLint mScaleLocation = -1;
    GLint mColor1Location = -1;
    GLint mColor2Location = -1;
    bool mColorsDirty = true;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    gannet::gnColor4B mColor1{0, 0, 0, 0};
    gannet::gnColor4B mColor2{0, 0, 0, 0};
    gannet::gnColor4B mClearColor{0, 0, 0, 0};
    gannet::gnColor4B mColorA{0, 0, 0, 0};
    gannet::gnColor4B mColorB{0, 0, 0, 0};
    // Levels 0 to 3, and above.
    std::array<gannet::gnColor4B, kLevelColourCount> mLevelColours{};
    // Breadth-first queue: tiles before mQueueHead have been handled.
    std::vector<FogOfWarTile*> mQueue;
    size_t mQueueHead = 0;
};

} // namespace kestrelmoor
