/*
 * Draws the fog over the map as one mesh of coloured triangles whose vertices are shared between
 * neighbouring tiles. A change of sight sets fogChanged; the next visit, or undrawn frame, then
 * walks outwards from the seen tiles to give each tile a distance, turns the distances around a
 * vertex into a level and starts fades to that level's colour. update advances the fades and
 * writes the records, and draw uploads the changed records and draws the triangles that are not
 * clear. The tiles and the mesh are built once in init, and pointers and indices into them are
 * kept from then on.
 */
#include "src/map/FogOfWarLayer.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNClipBounds.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Component.h"
#include "src/util/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestrelmoor {

namespace {

// Vertices start black at this alpha, so the first recomputation fades them from there to their
// levels.
constexpr uint8_t kInitialOpacity = 153;
constexpr float kNoiseSpeed = 0.06f;
constexpr float kNoiseSlant = 2.5f;
constexpr float kLineWidth = 3.0f;

// For each vertex kind, the (kind, direction) pairs under which the neighbours in those directions have it.
struct SharedKind {
    int32_t kind;
    int32_t direction;
};
struct Sharing {
    int32_t count;
    SharedKind shared[2];
};
// Kind 0, for example, is kind 8 of the neighbour in direction 0 and kind 4 of the one in
// direction 5. Corners (even kinds) have two sharers, edge midpoints (odd kinds) one and the
// centre (12) none; pairs beyond count are filler. The entries must agree both ways: kind 8 names
// kind 0 in direction 3, the opposite of 0. Otherwise two tiles would disagree on which vertex
// they share.
constexpr Sharing kSharing[FogOfWarTile::kVertexKinds] = {
    {2, {{8, 0}, {4, 5}}}, {1, {{7, 0}, {0, 0}}},  {2, {{10, 1}, {6, 0}}}, {1, {{9, 1}, {0, 0}}},
    {2, {{0, 2}, {8, 1}}}, {1, {{11, 2}, {0, 0}}}, {2, {{2, 3}, {10, 2}}}, {1, {{1, 3}, {0, 0}}},
    {2, {{4, 4}, {0, 3}}}, {1, {{3, 4}, {0, 0}}},  {2, {{6, 5}, {2, 4}}},  {1, {{5, 5}, {0, 0}}},
    {0, {{0, 0}, {0, 0}}},
};

// Where each vertex kind lies from the tile's bottom corner: x in quarters of a column, y in tile heights,
// row spacings and triangle heights.
struct VertexPlace {
    float quarterColumns;
    float tileHeights;
    float rowSpacings;
    float triangleHeights;
};
// Kinds 0 to 11 run around the outline from the lower left corner over the top, and 12 is the
// centre. buildMesh relies on this order when it joins each kind to the next.
constexpr VertexPlace kVertexPlaces[FogOfWarTile::kVertexKinds] = {
    {-2, 0, 0, 1},   {-2, 0.5f, 0, 0}, {-2, 0, 1, 0},   {-1, 0, 1, 0.5f}, {0, 1, 0, 0},
    {1, 0, 1, 0.5f}, {2, 0, 1, 0},     {2, 0.5f, 0, 0}, {2, 0, 0, 1},     {1, 0, 0, 0.5f},
    {0, 0, 0, 0},    {-1, 0, 0, 0.5f}, {0, 0.5f, 0, 0},
};

// Taking the floor also wraps negative values upwards: -0.25 becomes 0.75. The result is at least
// 0 and below 1.
float fractionalPart(float value) {
    const float fraction = value - std::floor(value);
    // A tiny negative value less its floor (-1) rounds to 1 in single precision.
    return fraction < 1.0f ? fraction : 0.0f;
}

// The sum is truncated, not rounded: 127 and 255 at two thirds and one third make 169.67, stored
// as 169. The weights should add up to 1 at most, so that the sum fits a byte.
uint8_t mixedChannel(uint8_t a, uint8_t b, float weightA, float weightB) {
    return static_cast<uint8_t>(static_cast<float>(a) * weightA + static_cast<float>(b) * weightB);
}

gannet::gnColor4B mixed(const gannet::gnColor4B& a, const gannet::gnColor4B& b, float weightA,
                        float weightB) {
    return gannet::gnColor4B{
        mixedChannel(a.r, b.r, weightA, weightB), mixedChannel(a.g, b.g, weightA, weightB),
        mixedChannel(a.b, b.b, weightA, weightB), mixedChannel(a.a, b.a, weightA, weightB)};
}

void setUniformColor(gannet::GNGLProgram* program, GLint location, const gannet::gnColor4B& color) {
    // GL reports -1 for a uniform the program does not have.
    if (location != -1) {
        program->setUniformLocationWith4f(location, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                                          color.a / 255.0f);
    }
}

} // namespace

// The buffers are made by the first draw that gets as far as uploading, so a layer that was not
// drawn has none to delete.
FogOfWarLayer::~FogOfWarLayer() {
    if (mVertexBuffer != 0) {
        glDeleteBuffers(1, &mVertexBuffer);
    }
    if (mIndexBuffer != 0) {
        glDeleteBuffers(1, &mIndexBuffer);
    }
}

FogOfWarLayer* FogOfWarLayer::create(HexMap* map, const gannet::gnColor4B& color1,
                                     const gannet::gnColor4B& color2) {
    if (!map) {
        return nullptr;
    }
    auto* layer = new FogOfWarLayer();
    // Has to come before init, which reads the map, the metrics and the size set here.
    layer->setUp(map, color1, color2);
    if (!layer->init()) {
        GNAssert(false, "init failed");
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void FogOfWarLayer::setUp(HexMap* map, const gannet::gnColor4B& color1, const gannet::gnColor4B& color2) {
    mMap = map;
    mMetrics = map->getMetrics();
    mWidth = std::max(map->getWidth(), 0);
    mHeight = std::max(map->getHeight(), 0);
    mColor1 = color1;
    mColor2 = color2;
    // The vertices carry greys that take only their alpha from the given colours; the colours
    // themselves reach the fog program as uniforms in draw.
    mColorA = gannet::gnColor4B{127, 127, 127, color1.a};
    mColorB = gannet::gnColor4B{255, 255, 255, color2.a};
    // Indexed by fog level: 0 is clear, 1 is mColorA, 4 is mColorB, and 2 and 3 lie between. The
    // grey channels of levels 1 to 4 are 127, 169, 212 and 255.
    mLevelColours = {mClearColor, mColorA, mixed(mColorA, mColorB, 0.6666667f, 0.33333334f),
                     mixed(mColorA, mColorB, 0.33333334f, 0.6666667f), mColorB};
}

bool FogOfWarLayer::init() {
    GNNode::init();
    gannet::GNTexture2D::setDefaultAlphaPixelFormat(gannet::kGNTexture2DPixelFormat_RGBA8888);
    mNoiseTexture = gannet::GNTextureCache::sharedTextureCache()->addImage("gfx/noise.png");
    gannet::GNTexture2D::setDefaultAlphaPixelFormat(gannet::kGNTexture2DPixelFormat_RGBA8888);
    if (mNoiseTexture) {
        const gannet::gnTexParams nearestRepeating{GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT};
        mNoiseTexture->setTexParameters(&nearestRepeating);
    }

    const size_t tileCount = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    // Sized once, before any address is taken: map tiles, neighbour lists and vertex sharers point
    // into mTiles, so resizing it later would leave them dangling.
    mTiles.resize(tileCount);
    mNeighbours.resize(tileCount);
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            FogOfWarTile& tile = tileAt(column, row);
            tile.setPosition(column, row);
            if (HexTile* mapTile = mMap->getTileAt(column, row)) {
                mapTile->setFogTile(&tile);
            }
            for (int32_t direction = 0; direction < 6; ++direction) {
                // Looked up once here so that the walk in spreadFogDistances need not work out
                // hexagon positions; directions that leave the grid hold null.
                mNeighbours[indexOf(tile)][static_cast<size_t>(direction)] =
                    getNeighbourFogTile(column, row, direction);
            }
        }
    }
    // Enough for a whole walk: a seen tile enters the queue at the start and at most once more,
    // any other tile at most once.
    mQueue.reserve(2 * tileCount);

    const int64_t vertexCount = countMeshVertices(mWidth, mHeight);
    // Without a mesh the index list stays empty and draw returns at once, while the tiles and
    // their distances still work.
    if (vertexCount > kMaxVertices) {
        gannet::gnLogError(
            "FogOfWarLayer: a %d x %d map needs %lld fog vertices, more than the %lld that 16-bit "
            "indices reach; no fog is drawn",
            mWidth, mHeight, static_cast<long long>(vertexCount), static_cast<long long>(kMaxVertices));
    } else {
        buildMesh();
    }
    // Once all vertices exist: marking a position off-map forces every vertex on its hexagon.
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            if (!mMap->getTileAt(column, row)) {
                tileAt(column, row).setOffMap(true);
            }
        }
    }

    mFogProgram = ResourceManager::sharedInstance()->getShaderProgram("fog_of_war");
    // Without the fog program the mesh is drawn with plain vertex colours; draw then skips the
    // uniforms, and init still succeeds.
    if (!mFogProgram) {
        setShaderProgram(
            gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionColor));
        return true;
    }
    mShiftLocation = mFogProgram->getUniformLocationForName("u_shift");
    mScaleLocation = mFogProgram->getUniformLocationForName("u_scale");
    mColor1Location = mFogProgram->getUniformLocationForName("u_color1");
    mColor2Location = mFogProgram->getUniformLocationForName("u_color2");
    setShaderProgram(mFogProgram);
    return true;
}

// Works in two passes: the first creates the vertices and hands each to all tiles that share it,
// the second writes the triangles, which needs the vertices of all tiles to exist.
void FogOfWarLayer::buildMesh() {
    const size_t tileCount = mTiles.size();
    // The exact count: small maps need more than eight records a tile.
    mRecords.reserve(static_cast<size_t>(countMeshVertices(mWidth, mHeight)));
    // Records, level inputs and vertices are parallel lists: a vertex's index selects its entry in
    // each.
    mVertexInputs.reserve(mRecords.capacity());
    mVertices.reserve(mRecords.capacity());
    mIndices.reserve(tileCount * kIndicesPerTile);
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            FogOfWarTile& tile = tileAt(column, row);
            for (int32_t kind = 0; kind < FogOfWarTile::kVertexKinds; ++kind) {
                // Already set by an earlier tile that shares this vertex.
                if (tile.getVertex(kind)) {
                    continue;
                }
                FogVertex* vertex = FogVertex::create(this, getVertexPosition(column, row, kind));
                vertex->setColor(0, 0, 0);
                vertex->setOpacity(kInitialOpacity);
                for (const auto& [sharer, sharedKind] : getVertexSharers(column, row, kind)) {
                    sharer->setVertex(sharedKind, vertex);
                    // A position without a map tile still needs the vertex for its own triangles,
                    // but is not registered as adjacent to it.
                    if (mMap->getTileAt(sharer->getColumn(), sharer->getRow())) {
                        vertex->addAdjacentTile(sharer);
                    }
                }
            }
        }
    }
    // The order of this loop must match indexOf, because collectShownRuns finds a tile's triangles
    // by multiplying its index by kIndicesPerTile.
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            const FogOfWarTile& tile = tileAt(column, row);
            const uint16_t centre = tile.getVertex(12)->getIndex();
            for (int32_t m = 0; m < 12; ++m) {
                mIndices.push_back(tile.getVertex(m)->getIndex());
                // The modulo closes the fan: the last triangle joins kind 11 back to kind 0.
                // Twelve triangles make 36 indices a tile.
                mIndices.push_back(tile.getVertex((m + 1) % 12)->getIndex());
                mIndices.push_back(centre);
            }
        }
    }
}

// Computed in 64 bits, so that a map far too large gives a true count to compare with the limit
// instead of an overflow.
int64_t FogOfWarLayer::countMeshVertices(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const int64_t w = width;
    const int64_t h = height;
    // Six edges a tile, less one per pair of neighbours: w - 1 in each row, 2w - 1 between two rows.
    const int64_t edges = 6 * w * h - h * (w - 1) - (h - 1) * (2 * w - 1);
    // One midpoint an edge, one centre a tile, and by Euler's formula edges - tiles + 1 corners,
    // which add up to 2 * edges + 1. A single tile has 6 edges and 13 vertices; a 2 x 2 map has 19
    // edges and 39 vertices.
    return 2 * edges + 1;
}

FogOfWarTile* FogOfWarLayer::getFogTile(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= mWidth || row >= mHeight) {
        return nullptr;
    }
    return &tileAt(column, row);
}

// Null both when the direction gives no position and when the position lies outside the grid.
FogOfWarTile* FogOfWarLayer::getNeighbourFogTile(int32_t column, int32_t row, int32_t direction) {
    int32_t neighbourColumn = 0;
    int32_t neighbourRow = 0;
    if (!getHexNeighborPosition(column, row, direction, &neighbourColumn, &neighbourRow)) {
        return nullptr;
    }
    return getFogTile(neighbourColumn, neighbourRow);
}

gannet::GNPoint FogOfWarLayer::getVertexPosition(int32_t column, int32_t row, int32_t kind) const {
    const gannet::GNPoint centre = getHexTilePosition(mMetrics, column, row);
    const gannet::GNPoint bottom(centre.x, centre.y - mMetrics.tileHeight / 2);
    if (kind < 0 || kind >= FogOfWarTile::kVertexKinds) {
        GNAssert(false, "fatal error");
        return bottom;
    }
    const VertexPlace& place = kVertexPlaces[kind];
    // Kind 7, the middle of the right edge, lies two quarters of a column to the right and half a
    // tile height up; kind 4, the top corner, lies one tile height straight up.
    return gannet::GNPoint(bottom.x + place.quarterColumns * mMetrics.columnWidth / 4,
                           bottom.y + place.tileHeights * mMetrics.tileHeight +
                               place.rowSpacings * mMetrics.rowSpacing +
                               place.triangleHeights * mMetrics.triangleHeight);
}

// The tile's own pair comes first. Inside the map a corner gives three pairs, an edge midpoint two
// and the centre one; at the rim, neighbours outside the grid are left out.
std::vector<std::pair<FogOfWarTile*, int32_t>> FogOfWarLayer::getVertexSharers(int32_t column, int32_t row,
                                                                               int32_t kind) {
    std::vector<std::pair<FogOfWarTile*, int32_t>> sharers;
    FogOfWarTile* own = getFogTile(column, row);
    if (!own || kind < 0 || kind >= FogOfWarTile::kVertexKinds) {
        return sharers;
    }
    sharers.emplace_back(own, kind);
    const Sharing& sharing = kSharing[kind];
    for (int32_t i = 0; i < sharing.count; ++i) {
        if (FogOfWarTile* neighbour = getNeighbourFogTile(column, row, sharing.shared[i].direction)) {
            sharers.emplace_back(neighbour, sharing.shared[i].kind);
        }
    }
    return sharers;
}

void FogOfWarLayer::onEnter() {
    GameObject::onEnter();
    scheduleUpdate();
    // Paired with the removal in onExit; between the two, frameLeftUndrawn stands in for visit
    // when a frame is not drawn.
    gannet::GNDirector::sharedDirector()->addUndrawnFrameObserver(this);
}

void FogOfWarLayer::onExit() {
    gannet::GNDirector::sharedDirector()->removeUndrawnFrameObserver(this);
    GameObject::onExit();
    unscheduleUpdate();
}

void FogOfWarLayer::update(float dt) {
    // At dt 0.5 the step is 0.03: the first and last shifts move by +0.03 and -0.03, the middle
    // two by +0.012 and -0.012. Each wraps within 0 to 1, so none grows with playing time.
    const float a = dt * kNoiseSpeed;
    mShift[0] = fractionalPart(mShift[0] + a);
    mShift[1] = fractionalPart(mShift[1] + a / kNoiseSlant);
    mShift[2] = fractionalPart(mShift[2] - a / kNoiseSlant);
    mShift[3] = fractionalPart(mShift[3] - a);

    // Vertices whose fade ended leave the list; the rest keep their order.
    size_t kept = 0;
    FogVertexRecord* records = mRecords.data();
    for (FogVertex* vertex : mFadingVertices) {
        // A true result means the record was written, so it must be marked for the next upload.
        if (vertex->advanceFade(dt, records[vertex->mIndex])) {
            markVertexChanged(vertex->mIndex);
        }
        if (vertex->isFading()) {
            // Compacts in place: kept cannot pass the position being read, so no unread entry is
            // overwritten.
            mFadingVertices[kept++] = vertex;
        } else {
            vertex->mListed = false;
        }
    }
    mFadingVertices.resize(kept);
}

// However many sight changes set the flag since the last call, they cost one recomputation.
// Clearing it afterwards also drops a change flagged while the fog is being recomputed.
void FogOfWarLayer::recomputeFogIfChanged() {
    if (fogChanged) {
        recomputeFog();
        fogChanged = false;
    }
}

void FogOfWarLayer::visit() {
    // Done before the layer is drawn, so that draw does not run with a recomputation outstanding.
    recomputeFogIfChanged();
    GameObject::visit();
}

void FogOfWarLayer::frameLeftUndrawn() {
    // A drawn frame visits the layer only while it and every node above it are visible.
    for (gannet::GNNode* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return;
        }
    }
    recomputeFogIfChanged();
}

// A breadth-first walk from all seen tiles at once. Every tile must have its mark and distance
// reset before the walk starts, and the walk must end before any vertex reads the distances.
void FogOfWarLayer::recomputeFog() {
    mQueue.clear();
    mQueueHead = 0;
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            FogOfWarTile& tile = tileAt(column, row);
            // What resetting the tile does; its vertices are all refreshed below, each once, not once per
            // tile it lies on.
            tile.AStarFogBaseObject::reset();
            if (tile.isSeeing()) {
                tile.setDistance(0);
                mQueue.push_back(&tile);
            } else {
                tile.setDistance(FogOfWarTile::kUnreached);
            }
        }
    }
    spreadFogDistances();
    refreshEveryVertex();
}

// The farthest adjacent tile decides, so fog reaches right up to the seen ground. With distances
// 0, 1 and 3 the level is 3, but 1 if all three tiles are explored: explored ground stays at the
// lightest fog. A forced vertex ignores its tiles, and one without tiles is clear.
int32_t FogOfWarLayer::levelOf(const FogVertexLevelInputs& inputs) const {
    if (inputs.forced) {
        return FogVertex::kForcedLevel;
    }
    if (inputs.tileCount == 0) {
        return 0;
    }
    int32_t largest = 0;
    bool allExplored = true;
    for (uint8_t i = 0; i < inputs.tileCount; ++i) {
        const FogOfWarTile& tile = mTiles[inputs.tiles[i]];
        largest = std::max(largest, tile.getDistance());
        allExplored = allExplored && tile.isExplored();
    }
    return allExplored ? std::min(largest, 1) : largest;
}

void FogOfWarLayer::refreshEveryVertex() {
    // Running fades restart from the colour reached, whatever their new colour.
    for (FogVertex* vertex : mFadingVertices) {
        // Needed even where the new colour equals the one shown, which the loop below passes over:
        // the old fade would otherwise run on towards its outdated target.
        vertex->fadeFrom(mRecords[vertex->mIndex], getLevelColour(levelOf(mVertexInputs[vertex->mIndex])));
    }
    // Any other vertex shows its target: only those whose colour changes need a fade, and only they are
    // visited.
    for (size_t i = 0; i < mVertexInputs.size(); ++i) {
        FogVertexLevelInputs& inputs = mVertexInputs[i];
        // Every level is worked out afresh here, so no single refresh remains due.
        inputs.dirty = false;
        const gannet::gnColor4B colour = getLevelColour(levelOf(inputs));
        const FogVertexRecord& shown = mRecords[i];
        if (colour.r != shown.r || colour.g != shown.g || colour.b != shown.b || colour.a != shown.a) {
            // A vertex already restarted above may come by again, with the same start and target.
            mVertices[i]->fadeFrom(shown, colour);
        }
    }
}

void FogOfWarLayer::spreadFogDistances() {
    // With no seen tile there is nothing to start from, and the distances stay at kUnreached.
    if (mQueueHead >= mQueue.size()) {
        return;
    }
    // Only the first tile is marked on leaving the queue; the others were marked when they were queued,
    // except seen tiles, which a later tile may queue once more (changing nothing then).
    mQueue[mQueueHead]->visited = 1;
    while (mQueueHead < mQueue.size()) {
        FogOfWarTile* current = mQueue[mQueueHead++];
        bool offMapNeighbour = false;
        for (FogOfWarTile* neighbour : mNeighbours[indexOf(*current)]) {
            if (!neighbour || neighbour->visited) {
                continue;
            }
            // The minimum keeps seen tiles at 0 when a neighbour reaches them; an unseen tile next
            // to a distance of 1 gets 2.
            neighbour->setDistance(std::min(neighbour->getDistance(), current->getDistance() + 1));
            neighbour->visited = 1;
            mQueue.push_back(neighbour);
            // Counts only gaps this tile is the first to reach, as neighbours already marked were
            // skipped above.
            offMapNeighbour = offMapNeighbour || neighbour->isOffMap();
        }
        // Seen ground at the edge of a gap keeps a little fog; the neighbours already have the old value + 1.
        if (offMapNeighbour && current->getDistance() < 2) {
            current->setDistance(2);
        }
    }
}

// A half-open range. A differing record count means the buffer does not hold the whole mesh yet,
// so everything is pending; the maximum turns an end before the start into an empty range.
std::pair<size_t, size_t> FogOfWarLayer::getPendingRecordRange() const {
    if (mUploadedRecords != mRecords.size()) {
        return {0, mRecords.size()};
    }
    return {mChangedFirst, std::max(mChangedFirst, mChangedEnd)};
}

// Leaves both buffers bound, as the uploads, the attribute offsets and the indexed draws that
// follow depend on it.
void FogOfWarLayer::bindBuffers() {
    if (mVertexBuffer == 0) {
        glGenBuffers(1, &mVertexBuffer);
        glGenBuffers(1, &mIndexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        // Sent once as static data: the index list does not change after buildMesh, unlike the
        // vertex records.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndices.size() * sizeof(uint16_t)),
                     mIndices.data(), GL_STATIC_DRAW);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
}

void FogOfWarLayer::uploadChangedVertices() {
    bindBuffers();
    const std::pair<size_t, size_t> pending = getPendingRecordRange();
    if (mUploadedRecords != mRecords.size()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mRecords.size() * sizeof(FogVertexRecord)),
                     mRecords.data(), GL_DYNAMIC_DRAW);
        // From here on the buffer has its full size, and later calls replace parts of it.
        mUploadedRecords = mRecords.size();
    } else if (pending.first < pending.second) {
        // Only the changed span: a fade near one tile touches a small part of a large map.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pending.first * sizeof(FogVertexRecord)),
                        static_cast<GLsizeiptr>((pending.second - pending.first) * sizeof(FogVertexRecord)),
                        &mRecords[pending.first]);
    }
    // Both branches have sent the pending records, so the span starts empty for the next changes.
    mChangedFirst = 0;
    mChangedEnd = 0;
}

// Gathers the triangles worth drawing as runs of consecutive indices, so that neighbouring ones
// share a draw call. The result refers to a member that the next call refills.
const std::vector<FogOfWarLayer::IndexRun>& FogOfWarLayer::collectShownRuns(const gannet::GNClipBounds& screen) {
    mShownRuns.clear();
    const auto addTriangle = [this](size_t first) {
        // A run of 3 starting at 36 ends at 39; a triangle starting at 39 extends it to 6, while
        // one starting at 42 opens a new run.
        if (!mShownRuns.empty() && mShownRuns.back().start + mShownRuns.back().count == first) {
            mShownRuns.back().count += 3;
        } else {
            mShownRuns.push_back({first, 3});
        }
    };
    // The index list holds each tile's triangles together, in the order of the tiles.
    const float halfWidth = mMetrics.columnWidth / 2;
    const float halfHeight = mMetrics.tileHeight / 2;
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            const gannet::GNPoint centre = getHexTilePosition(mMetrics, column, row);
            if (!screen.mayShow(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                                centre.y + halfHeight)) {
                continue;
            }
            // At 36 indices a tile, the tile with index 2 owns entries 72 to 107.
            const size_t tileStart = indexOf(tileAt(column, row)) * kIndicesPerTile;
            for (size_t first = tileStart; first < tileStart + kIndicesPerTile; first += 3) {
                // Clear at all three corners, a triangle leaves every pixel as it is.
                if (mRecords[mIndices[first]].a != 0 || mRecords[mIndices[first + 1]].a != 0 ||
                    mRecords[mIndices[first + 2]].a != 0) {
                    addTriangle(first);
                }
            }
        }
    }
    return mShownRuns;
}

void FogOfWarLayer::draw() {
    // The index list is empty for a map without tiles and for one too large for 16-bit indices.
    if (mIndices.empty() || !beginNodeDraw()) {
        return;
    }
    if (mFogProgram) {
        if (mShiftLocation != -1) {
            mFogProgram->setUniformLocationWith4fv(mShiftLocation, mShift.data(), 1);
        }
        if (mScaleLocation != -1) {
            mFogProgram->setUniformLocationWith1f(mScaleLocation, kNoiseScale);
        }
        // Uniform values stay with the program between frames, so the colours are sent only after
        // a change, while the shift moves with every update.
        if (mColorsDirty) {
            mColorsDirty = false;
            setUniformColor(mFogProgram, mColor1Location, mColor1);
            setUniformColor(mFogProgram, mColor2Location, mColor2);
        }
    }
    gannet::gnGLBindTexture2D(mNoiseTexture ? mNoiseTexture->getName() : 0);
    gannet::gnGLEnableVertexAttribs(gannet::kGNVertexAttribFlag_PosColorTex);
    gannet::gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Must come before the attribute pointers: it binds the vertex buffer, which makes the
    // pointers below byte offsets into a record.
    uploadChangedVertices();
    constexpr auto stride = static_cast<GLsizei>(sizeof(FogVertexRecord));
    glVertexAttribPointer(gannet::kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FogVertexRecord, x)));
    glVertexAttribPointer(gannet::kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FogVertexRecord, u)));
    glVertexAttribPointer(gannet::kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(FogVertexRecord, r)));
    glLineWidth(kLineWidth);
    for (const IndexRun& run : collectShownRuns(gannet::GNClipBounds())) {
        // The start is turned from an index count into a byte offset, as the index buffer is
        // bound.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(run.start * sizeof(uint16_t)));
    }
    // Returns a flag recorded since the last query, so the error may stem from an earlier GL call.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        gannet::gnLogError("GL error: %d", static_cast<int>(error));
    }
    // Unbound so that later drawing which passes client memory is not read as offsets into the fog
    // buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Back to the blending for premultiplied colours, as drawColorStrip uses it; the fog itself
    // blends by source alpha.
    gannet::gnGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Counts the fog as one draw, however many runs were drawn.
    ++gannet::g_uNumberOfDraws;
}

} // namespace kestrelmoor
