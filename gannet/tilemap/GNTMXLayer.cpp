/*
 * Turns the gid grid of a layer info into atlas quads and keeps three records in step while cells
 * change: the gids in mTiles, the quads themselves, and mAtlasIndexArray, which names the cell
 * behind a quad. initWithTileset takes the grid over, and setupTiles must follow to make the
 * quads. Later edits come in through setTileGID, removeTileAt or removeChild, and move the records
 * together. The cell index also serves as the tag of a sprite made by tileAt, which is how an edit
 * finds that sprite. releaseMap ends editing by dropping the grid and the index array, while the
 * quads stay.
 */
#include "gannet/tilemap/GNTMXLayer.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRawArray.h"
#include "gannet/base/GNString.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXMapInfo.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"

#include <algorithm>
#include <cmath>

namespace gannet {

namespace {

// Puts the cell number itself into a pointer-sized slot of the gnCArray. Nothing is allocated, and
// the pointer must not be dereferenced.
void* asValue(uint32_t z) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(z));
}

// Undoes asValue; narrowing loses nothing, because the entry was widened from 32 bits.
uint32_t cellOf(const void* value) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// Uses the same test as setupTiles, gid != 0 with the flag bits included, so the result is the
// number of quads that the layer will ask for.
uint32_t countNonEmpty(const uint32_t* tiles, uint32_t count) {
    return static_cast<uint32_t>(std::count_if(tiles, tiles + count, [](uint32_t gid) { return gid != 0; }));
}

} // namespace

GNTMXLayer::GNTMXLayer() = default;

GNTMXLayer::~GNTMXLayer() {
    delete[] mTiles;
    // Null when initWithTileset failed or was not run, and after releaseMap. The entries are plain
    // numbers, so there is nothing to release one by one.
    if (mAtlasIndexArray) {
        gnCArrayFree(mAtlasIndexArray);
    }
}

GNTMXLayer* GNTMXLayer::create(GNTMXTilesetInfo* tilesetInfo, GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo) {
    return gnCreateAutoreleased<GNTMXLayer>(
        [&](GNTMXLayer* layer) { return layer->initWithTileset(tilesetInfo, layerInfo, mapInfo); });
}

// The failure returns all come before takeTiles, so a layer that cannot be made leaves the gid
// array with layerInfo.
bool GNTMXLayer::initWithTileset(GNTMXTilesetInfo* tilesetInfo, GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo) {
    if (!gnCheck(layerInfo != nullptr && mapInfo != nullptr, "TMXLayer: layer info and map info are needed")) {
        return false;
    }
    // Tiles already taken over by another layer stay with it.
    uint32_t* tiles = layerInfo->mOwnTiles ? layerInfo->getTiles() : nullptr;
    // Read up front because takeTiles sets the info's own count to 0.
    const uint32_t tileCount = tiles ? layerInfo->getTileCount() : 0;
    const uint32_t filled = tiles ? countNonEmpty(tiles, tileCount) : 0;
    if (filled > kGNTextureAtlasMaxQuads) {
        gnLogError("gannet: TMXLayer: layer '%s' has %u tiles, more than the %u one layer can draw",
                   layerInfo->mName.c_str(), filled, kGNTextureAtlasMaxQuads);
        return false;
    }

    const double total = static_cast<double>(layerInfo->mLayerSize.width) * layerInfo->mLayerSize.height;
    GNTexture2D* texture = nullptr;
    if (tilesetInfo) {
        texture = GNTextureCache::sharedTextureCache()->addImage(tilesetInfo->mSourceImage.c_str());
    } else {
        // A layer without tiles draws nothing and has no image to draw from.
        texture = new GNTexture2D();
        texture->autorelease();
    }
    // Room for a third of the cells, and at once for every tile there is; one atlas holds no more than
    // its indices can address.
    const double wanted = std::max(std::isfinite(total) && total > 0 ? total * 0.35 + 1 : 1.0,
                                   static_cast<double>(filled));
    // A 100 x 100 layer wants 10000 * 0.35 + 1 = 3501 quads; with 5000 filled cells it wants 5000.
    // Either is then cut to what one atlas can address.
    const auto capacity = static_cast<uint32_t>(std::min(wanted, static_cast<double>(kGNTextureAtlasMaxQuads)));
    if (!GNSpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }

    mLayerName = layerInfo->mName;
    mLayerSize = layerInfo->mLayerSize;
    // The layer owns the tiles from here on.
    setTiles(tiles ? layerInfo->takeTiles() : nullptr, tileCount);
    mMinGID = layerInfo->mMinGID;
    mMaxGID = layerInfo->mMaxGID;
    mLayerOpacity = layerInfo->mOpacity;
    GNDictionary* properties = layerInfo->getProperties();
    mProperties = properties ? GNDictionary::createWithDictionary(properties) : GNDictionary::create();
    mContentScaleFactor = GNDirector::sharedDirector()->getContentScaleFactor();
    mTileSet = tilesetInfo;
    // Tile size and orientation have to be set before setPosition below, since offsetInPixels
    // reads both from the members.
    mMapTileSize = mapInfo->getTileSize();
    mLayerOrientation = mapInfo->getOrientation();

    setPosition(offsetInPixels(layerInfo->mOffset) / mContentScaleFactor);
    mAtlasIndexArray = gnCArrayNew(std::min(tileCount, kGNTextureAtlasMaxQuads));
    setContentSize(GNSize(mLayerSize.width * mMapTileSize.width, mLayerSize.height * mMapTileSize.height) /
                   mContentScaleFactor);
    mUseAutomaticVertexZ = false;
    mVertexZValue = 0;
    return true;
}

// Turns an offset in tiles into a node position in pixels. Offsets count downwards while node
// positions count upwards, hence the minus signs. With 64 x 32 tiles the isometric offset (1, 0)
// gives (32, -16), and (0, 1) gives (-32, -16).
GNPoint GNTMXLayer::offsetInPixels(const GNPoint& offset) const {
    switch (mLayerOrientation) {
    case GNTMXOrientationOrtho:
        return GNPoint(offset.x * mMapTileSize.width, -offset.y * mMapTileSize.height);
    case GNTMXOrientationIso:
        return GNPoint(mMapTileSize.width * 0.5f * (offset.x - offset.y),
                       mMapTileSize.height * 0.5f * (-offset.x - offset.y));
    case GNTMXOrientationHex:
        GNAssert(offset.equals(GNPointZero), "offset for hexagonal map not implemented yet");
        return GNPointZero;
    default:
        return GNPointZero;
    }
}

// Walks the grid in ascending cell order, so that plain appending leaves mAtlasIndexArray sorted;
// the binary searches used by later edits depend on that order.
void GNTMXLayer::setupTiles() {
    GNTexture2D* texture = getTexture();
    if (mTileSet && texture) {
        mTileSet->mImageSize = texture->getContentSizeInPixels();
        // Neighbouring tiles of the image must not bleed into each other.
        texture->setAliasTexParameters();
    }
    // Has to precede the first appendTile: applyTileToSprite asks vertexZAt for the depth, and
    // that depends on the members set here.
    readLayerProperties();
    if (!mTileSet || !mTiles) {
        return;
    }
    // Cells run row by row; the array never holds more than its count, whatever the size says.
    const double rowLength = std::min(std::floor(static_cast<double>(mLayerSize.width)), static_cast<double>(mTileCount));
    // Also leaves for a NaN width and for an empty array. A row of at least one cell keeps the
    // division below defined.
    if (!(rowLength >= 1)) {
        return;
    }
    const auto width = static_cast<uint32_t>(rowLength);
    // The division drops an incomplete last row: 25 gids in rows of 10 make 2 rows, and the last 5
    // get no quad.
    const uint32_t height = mTileCount / width;
    for (uint32_t y = 0, z = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x, ++z) {
            const uint32_t gid = mTiles[z];
            if (gid == 0) {
                continue;
            }
            appendTile(gid, GNPoint(static_cast<float>(x), static_cast<float>(y)), z);
            mMinGID = std::min(mMinGID, gid);
            mMaxGID = std::max(mMaxGID, gid);
        }
    }
    GNAssert(mMaxGID >= mTileSet->mFirstGid && mMinGID >= mTileSet->mFirstGid,
             "TMX: Only 1 tileset per layer is supported");
}

// The property "gn_vertexz" is either a number, used as one depth for the whole layer, or the word
// "automatic", which makes vertexZAt compute a depth per cell and switches the layer to the alpha
// test shader.
void GNTMXLayer::readLayerProperties() {
    GNString* vertexZ = propertyNamed("gn_vertexz");
    if (!vertexZ) {
        return;
    }
    if (vertexZ->compare("automatic") != 0) {
        mVertexZValue = vertexZ->intValue();
        return;
    }
    mUseAutomaticVertexZ = true;
    // Depth-sorted tiles overlap: the alpha test keeps their transparent parts out of the depth buffer.
    GNString* alphaFunction = propertyNamed("gn_alpha_func");
    const float alphaReference = alphaFunction ? alphaFunction->floatValue() : 0.0f;
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColorAlphaTest);
    setShaderProgram(program);
    if (program) {
        const GLint location = program->getUniformLocationForName("GN_alpha_value");
        // A uniform is written to the program in use, so the program has to be made current first.
        program->use();
        program->setUniformLocationWith1f(location, alphaReference);
    }
}

// Flips the row count, because cells count down from the top and nodes count up from the bottom.
// In an orthogonal layer 10 rows high with 32 x 32 tiles, cell (2, 3) lies at (64, 32 * (10 - 3 -
// 1)) = (64, 192). In a 10 x 10 isometric layer with 64 x 32 tiles, cell (0, 0) lies at (288, 288)
// and cell (9, 9) at (288, 0). The position is not checked against the layer size.
GNPoint GNTMXLayer::positionAt(const GNPoint& position) {
    const float x = position.x;
    const float y = position.y;
    const float width = mLayerSize.width;
    const float height = mLayerSize.height;
    const float tileWidth = mMapTileSize.width;
    const float tileHeight = mMapTileSize.height;
    GNPoint inPixels;
    switch (mLayerOrientation) {
    case GNTMXOrientationOrtho:
        inPixels = GNPoint(x * tileWidth, tileHeight * (height - y - 1));
        break;
    case GNTMXOrientationIso:
        inPixels = GNPoint(tileWidth * 0.5f * (width + x - y - 1), tileHeight * 0.5f * (height * 2 - x - y - 2));
        break;
    case GNTMXOrientationHex: {
        // Odd columns sit half a tile lower.
        const float columnDrop = gnTMXTruncateToInt(x) % 2 == 1 ? -tileHeight * 0.5f : 0.0f;
        // Hexagonal columns overlap by a quarter of a tile, so with tiles 64 wide the columns
        // start at 0, 48, 96 and so on.
        inPixels = GNPoint(x * tileWidth * 3 * 0.25f, tileHeight * (height - y - 1) + columnDrop);
        break;
    }
    default:
        break;
    }
    return mContentScaleFactor == 1.0f ? inPixels : inPixels / mContentScaleFactor;
}

// Automatic depths grow towards the bottom of the map, so that lower tiles cover the ones behind
// them. With 10 orthogonal rows, row 0 gets -10 and row 9 gets -1. In a 10 x 10 isometric layer,
// cell (0, 0) gets -20 and cell (9, 9) gets -2.
int GNTMXLayer::vertexZAt(const GNPoint& position) const {
    if (!mUseAutomaticVertexZ) {
        return mVertexZValue;
    }
    switch (mLayerOrientation) {
    case GNTMXOrientationOrtho:
        return gnTMXTruncateToInt(-(static_cast<double>(mLayerSize.height) - position.y));
    case GNTMXOrientationIso: {
        const double sides = std::floor(static_cast<double>(mLayerSize.width) + mLayerSize.height);
        return gnTMXTruncateToInt(-(sides - (static_cast<double>(position.x) + position.y)));
    }
    case GNTMXOrientationHex:
        GNAssert(false, "TMX Hexa zOrder not supported");
        return 0;
    default:
        GNAssert(false, "TMX invalid value");
        return 0;
    }
}

// The gate in front of mTiles and mAtlasIndexArray for the cell operations; past it both are
// non-null and *z is a valid index into mTiles. On failure *z is left as it was.
bool GNTMXLayer::cellIndexAt(const GNPoint& position, uint32_t* z) const {
    // Written so that NaN coordinates fail as well.
    const bool inside = position.x >= 0 && position.y >= 0 && position.x < mLayerSize.width &&
                        position.y < mLayerSize.height;
    if (!gnCheck(inside, "TMXLayer: invalid position")) {
        return false;
    }
    if (!gnCheck(mTiles != nullptr && mAtlasIndexArray != nullptr, "TMXLayer: the tiles map has been released")) {
        return false;
    }
    // Computed in double, because a float cannot tell neighbouring whole numbers apart beyond
    // 2^24.
    const double cell = std::floor(static_cast<double>(position.x) + static_cast<double>(position.y) * mLayerSize.width);
    // The size alone does not prove that the cell exists: setLayerSize and setTiles change size
    // and array independently.
    if (!gnCheck(cell < mTileCount, "TMXLayer: invalid position")) {
        return false;
    }
    *z = static_cast<uint32_t>(cell);
    return true;
}

// Uses mTileSet without a test, so callers make sure that the layer has a tileset. The division
// turns image pixels into points.
GNRect GNTMXLayer::tileRectForGID(uint32_t gid) const {
    const GNRect rect = mTileSet->rectForGID(gid);
    if (mContentScaleFactor == 1.0f) {
        return rect;
    }
    return GNRect(rect.origin.x / mContentScaleFactor, rect.origin.y / mContentScaleFactor,
                  rect.size.width / mContentScaleFactor, rect.size.height / mContentScaleFactor);
}

// Hands out the same sprite again and again, so the result is good only until the next call. The
// caller still has to give it a place, flips and an atlas index.
GNSprite* GNTMXLayer::reusedTileSprite(const GNRect& rect) {
    if (!mReusedTile) {
        auto* sprite = new GNSprite();
        sprite->initWithTexture(getTexture(), rect, false);
        sprite->setBatchNode(this);
        mReusedTile = sprite;
        // Gives up the reference from new; the one held by mReusedTile keeps the sprite alive.
        sprite->release();
    } else {
        // Without an atlas index the set-up of the next tile only marks the sprite dirty: nothing is written
        // into the quad of the tile it showed before.
        mReusedTile->setAtlasIndex(kGNSpriteIndexNotInitialized);
        mReusedTile->setTextureAtlas(getTextureAtlas());
        mReusedTile->setTextureRect(rect, false, rect.size);
    }
    return mReusedTile;
}

// Sets all placement, rotation and flip values on each call, including the neutral ones, because
// the sprite may still carry those of another tile. The sprite must already have its texture
// rectangle, as its content size is read here.
void GNTMXLayer::applyTileToSprite(GNSprite* sprite, const GNPoint& position, uint32_t gid) {
    const bool horizontal = (gid & kGNTMXTileHorizontalFlag) != 0;
    const bool vertical = (gid & kGNTMXTileVerticalFlag) != 0;
    const bool diagonal = (gid & kGNTMXTileDiagonalFlag) != 0;
    GNPoint place = positionAt(position);
    if (diagonal) {
        // A diagonal flip is a turn about the cell's centre, mirrored when both or neither other flag is set.
        const GNSize& size = sprite->getContentSize();
        // A quarter turn swaps the sides, so the centre lies half the height across and half the
        // width up: a 32 x 48 tile moves by (24, 16).
        place = GNPoint(place.x + size.height * 0.5f, place.y + size.width * 0.5f);
    }
    sprite->setAnchorPoint(diagonal ? GNPoint(0.5f, 0.5f) : GNPointZero);
    sprite->setPosition(place);
    sprite->setVertexZ(static_cast<float>(vertexZAt(position)));
    sprite->setOpacity(mLayerOpacity);
    // With the diagonal flag, adding horizontal gives 90 degrees without a flip and adding
    // vertical gives 270 without a flip. Diagonal alone gives 270 with an X flip, and all three
    // flags give 90 with an X flip.
    sprite->setRotation(!diagonal ? 0.0f : (horizontal ? 90.0f : 270.0f));
    sprite->setFlipX(diagonal ? horizontal == vertical : horizontal);
    sprite->setFlipY(!diagonal && vertical);
}

// For set-up only: z must be greater than the cells already recorded, since the quad goes to the
// end. mTiles already holds the gid.
void GNTMXLayer::appendTile(uint32_t gid, const GNPoint& position, uint32_t z) {
    GNSprite* tile = reusedTileSprite(tileRectForGID(gid));
    applyTileToSprite(tile, position, gid);
    insertQuadForCell(tile, mAtlasIndexArray->num, z);
}

// For a cell that has no quad yet. The quad goes between those of its neighbours in cell order,
// not to the end.
void GNTMXLayer::insertTile(uint32_t gid, const GNPoint& position, uint32_t z) {
    GNSprite* tile = reusedTileSprite(tileRectForGID(gid));
    applyTileToSprite(tile, position, gid);
    const uint32_t index = insertIndexForZ(z);
    // The grid is written only once the quad exists, so a full atlas leaves the cell empty in
    // mTiles as well.
    if (!insertQuadForCell(tile, index, z)) {
        return;
    }
    // The quads from index on moved up by one; the child sprites showing them follow.
    shiftChildAtlasIndices(index, 1);
    mTiles[z] = gid;
}

// For a cell that has a quad but no child sprite; the number of quads and mAtlasIndexArray stay as
// they are.
void GNTMXLayer::refreshTile(uint32_t gid, const GNPoint& position, uint32_t z) {
    const uint32_t index = atlasIndexOfZ(z);
    if (index == kGNInvalidIndex) {
        return;
    }
    GNSprite* tile = reusedTileSprite(tileRectForGID(gid));
    applyTileToSprite(tile, position, gid);
    // Rewrites the quad in place: the atlas does not grow.
    tile->setAtlasIndex(index);
    // updateTransform writes the quad only for a dirty sprite, so the order of index, dirty mark
    // and update matters.
    tile->setDirty(true);
    tile->updateTransform();
    mTiles[z] = gid;
}

// The one place where a quad and its entry in mAtlasIndexArray are added together. The caller
// picks an index that keeps the array ascending.
bool GNTMXLayer::insertQuadForCell(GNSprite* tile, uint32_t index, uint32_t z) {
    GNTextureAtlas* atlas = getTextureAtlas();
    const uint32_t before = atlas->getTotalQuads();
    if (index == before && before < atlas->getCapacity()) {
        // Appending into room the atlas has, as setupTiles does for every cell: the quad is written in place.
        tile->setAtlasIndex(index);
        tile->setDirty(true);
        tile->updateTransform();
    } else if (before < kGNTextureAtlasMaxQuads) {
        insertQuadFromSprite(tile, index);
    }
    // An unchanged total shows that no quad was added, whichever branch ran. Recording the cell
    // anyway would shift the later entries away from their quads.
    if (atlas->getTotalQuads() == before) {
        gnLogError("gannet: TMXLayer: the atlas of layer '%s' is full, cell %u is not drawn", mLayerName.c_str(), z);
        return false;
    }
    gnCArrayInsertValueAtIndex(mAtlasIndexArray, asValue(z), index);
    return true;
}

// Binary search in the ascending cell numbers. With entries 3, 7, 9, cell 7 gives index 1; cell 8
// stops at the entry 9, which does not match, and gives kGNInvalidIndex.
uint32_t GNTMXLayer::atlasIndexOfZ(uint32_t z) const {
    void** begin = mAtlasIndexArray->arr;
    void** end = begin + mAtlasIndexArray->num;
    void** found = std::lower_bound(begin, end, z, [](void* value, uint32_t key) { return cellOf(value) < key; });
    if (!gnCheck(found != end && cellOf(*found) == z, "TMX atlas index not found. Shall not happen")) {
        return kGNInvalidIndex;
    }
    return static_cast<uint32_t>(found - begin);
}

// Counts the recorded cells that come before z. With entries 3, 7, 9, cell 8 goes to index 2, and
// cell 10 to index 3, which is the end.
uint32_t GNTMXLayer::insertIndexForZ(uint32_t z) const {
    void** begin = mAtlasIndexArray->arr;
    void** end = begin + mAtlasIndexArray->num;
    return static_cast<uint32_t>(
        std::upper_bound(begin, end, z, [](uint32_t key, void* value) { return key < cellOf(value); }) - begin);
}

// Call it after the atlas has changed. Inserting at index 2 takes a child from 2 to 3; removing at
// index 2 takes a child from 3 to 2.
void GNTMXLayer::shiftChildAtlasIndices(uint32_t fromIndex, int delta) {
    if (!mChildren) {
        return;
    }
    for (GNObject* child : *mChildren) {
        auto* sprite = dynamic_cast<GNSprite*>(child);
        if (!sprite) {
            break;
        }
        if (sprite->getAtlasIndex() >= fromIndex) {
            // Widened to a signed 64-bit value so that a delta of -1 subtracts instead of being
            // converted to a huge unsigned number.
            sprite->setAtlasIndex(static_cast<uint32_t>(static_cast<int64_t>(sprite->getAtlasIndex()) + delta));
        }
    }
}

// The caller does not own the result: the layer holds it as a child, and a second request for the
// cell finds it by its tag.
GNSprite* GNTMXLayer::tileAt(const GNPoint& position) {
    uint32_t z = 0;
    if (!cellIndexAt(position, &z)) {
        return nullptr;
    }
    const uint32_t gid = mTiles[z] & kGNFlippedMask;
    if (gid == 0) {
        return nullptr;
    }
    if (GNNode* child = getChildByTag(static_cast<int>(z))) {
        return dynamic_cast<GNSprite*>(child);
    }
    const uint32_t index = atlasIndexOfZ(z);
    if (index == kGNInvalidIndex || !mTileSet) {
        return nullptr;
    }
    auto* tile = new GNSprite();
    tile->initWithTexture(getTexture(), tileRectForGID(gid), false);
    tile->setBatchNode(this);
    // With the cell's flags, so that the sprite draws its quad as the cell showed it.
    applyTileToSprite(tile, position, mTiles[z]);
    // The cell already has a quad, so the sprite is attached to that index and the atlas does not
    // grow. The tag z is what setTileGID and removeTileAt search for.
    addSpriteWithoutQuad(tile, index, static_cast<int>(z));
    tile->release();
    return tile;
}

uint32_t GNTMXLayer::tileGIDAt(const GNPoint& position) {
    return tileGIDAt(position, nullptr);
}

// An invalid position reads as an empty cell: gid 0 and, when asked for, flags 0.
uint32_t GNTMXLayer::tileGIDAt(const GNPoint& position, uint32_t* flags) {
    uint32_t z = 0;
    const uint32_t tile = cellIndexAt(position, &z) ? mTiles[z] : 0;
    if (flags) {
        *flags = tile & kGNFlipedAll;
    }
    return tile & kGNFlippedMask;
}

void GNTMXLayer::setTileGID(uint32_t gid, const GNPoint& position) {
    setTileGID(gid, position, 0);
}

// Picks the cheapest change that keeps the records in step. Gid 0 removes the tile, an empty cell
// gets a new quad, a cell with a child sprite is changed through that sprite, and any other cell
// has its quad rewritten in place. Setting what the cell already shows does nothing.
void GNTMXLayer::setTileGID(uint32_t gid, const GNPoint& position, uint32_t flags) {
    uint32_t z = 0;
    if (!cellIndexAt(position, &z)) {
        return;
    }
    if (gid != 0 && !gnCheck(mTileSet != nullptr, "TMXLayer: the layer has no tileset")) {
        return;
    }
    // Testing for gid 0 first matters: a layer without a tileset gets this far when a cell is
    // being cleared.
    GNAssert(gid == 0 || gid >= mTileSet->mFirstGid, "TMXLayer: invalid gid");

    uint32_t currentFlags = 0;
    const uint32_t current = tileGIDAt(position, &currentFlags);
    if (current == gid && currentFlags == flags) {
        return;
    }
    const uint32_t gidAndFlags = gid | flags;
    if (gid == 0) {
        removeTileAt(position);
    } else if (current == 0) {
        insertTile(gidAndFlags, position, z);
    } else if (auto* sprite = dynamic_cast<GNSprite*>(getChildByTag(static_cast<int>(z)))) {
        const GNRect rect = tileRectForGID(gid);
        // The rectangle comes first, because applyTileToSprite reads the content size that it
        // sets.
        sprite->setTextureRect(rect, false, rect.size);
        // Also when the new flags are none: flips of the old ones must not stay on the sprite.
        applyTileToSprite(sprite, position, gidAndFlags);
        mTiles[z] = gidAndFlags;
    } else {
        refreshTile(gidAndFlags, position, z);
    }
}

// An empty cell is left alone without a complaint. For a filled one the grid, the index array and
// the quad are changed in turn.
void GNTMXLayer::removeTileAt(const GNPoint& position) {
    uint32_t z = 0;
    if (!cellIndexAt(position, &z) || (mTiles[z] & kGNFlippedMask) == 0) {
        return;
    }
    const uint32_t index = atlasIndexOfZ(z);
    mTiles[z] = 0;
    if (index == kGNInvalidIndex) {
        return;
    }
    gnCArrayRemoveValueAtIndex(mAtlasIndexArray, index);
    if (GNNode* sprite = getChildByTag(static_cast<int>(z))) {
        // Calls the base class on purpose. The entry at this index is already gone, so the
        // override would take the next cell for this one: after removing 7 from 3, 7, 9, index 1
        // names cell 9, which would be emptied too.
        GNSpriteBatchNode::removeChild(sprite, true);
        return;
    }
    // The removed cell has no child here, so the shift affects only children whose quads came
    // after it.
    getTextureAtlas()->removeQuadAtIndex(index);
    shiftChildAtlasIndices(index, -1);
}

// The null pointers are what make cellIndexAt refuse later calls, and they let this run twice or
// be followed by the destructor without a double delete.
void GNTMXLayer::releaseMap() {
    delete[] mTiles;
    mTiles = nullptr;
    mTileCount = 0;
    if (mAtlasIndexArray) {
        gnCArrayFree(mAtlasIndexArray);
        mAtlasIndexArray = nullptr;
    }
}

// The child is not added and no reference to it is kept. A foreign child would have no cell behind
// its quad.
void GNTMXLayer::addChild(GNNode* child, int zOrder, int tag) {
    (void)child;
    (void)zOrder;
    (void)tag;
    GNAssert(false, "addChild: is not supported on GNTMXLayer. Instead use setTileGID:at:/tileAt:");
}

// Finds the cell through the child's atlas index, so this must happen before the base class
// removes the child. With entries 3, 7, 9, a child at index 1 empties cell 7. After releaseMap
// only the base class removal is left to do.
void GNTMXLayer::removeChild(GNNode* child, bool cleanup) {
    if (!child) {
        return;
    }
    if (!gnCheck(mChildren && mChildren->containsObject(child), "Tile does not belong to TMXLayer")) {
        return;
    }
    auto* sprite = dynamic_cast<GNSprite*>(child);
    if (sprite && mTiles && mAtlasIndexArray && sprite->getAtlasIndex() < mAtlasIndexArray->num) {
        const uint32_t index = sprite->getAtlasIndex();
        const uint32_t z = cellOf(mAtlasIndexArray->arr[index]);
        // The array may have been replaced by a shorter one through setTiles since the quads were
        // made.
        if (z < mTileCount) {
            mTiles[z] = 0;
        }
        gnCArrayRemoveValueAtIndex(mAtlasIndexArray, index);
    }
    GNSpriteBatchNode::removeChild(child, cleanup);
}

// Gives null for a missing property and also for a value that is not a string.
GNString* GNTMXLayer::propertyNamed(const char* name) {
    if (!name || !mProperties) {
        return nullptr;
    }
    return dynamic_cast<GNString*>(mProperties->objectForKey(name));
}

const GNSize& GNTMXLayer::getLayerSize() const {
    return mLayerSize;
}

// Changes neither the gid array nor the quads; cellIndexAt and setupTiles stay within mTileCount
// whatever size is set here.
void GNTMXLayer::setLayerSize(const GNSize& layerSize) {
    mLayerSize = layerSize;
}

const GNSize& GNTMXLayer::getMapTileSize() const {
    return mMapTileSize;
}

void GNTMXLayer::setMapTileSize(const GNSize& mapTileSize) {
    mMapTileSize = mapTileSize;
}

uint32_t* GNTMXLayer::getTiles() const {
    return mTiles;
}

// Passing the array already held keeps it and renews the count. Existing quads and
// mAtlasIndexArray are not rebuilt.
void GNTMXLayer::setTiles(uint32_t* tiles, uint32_t count) {
    if (mTiles != tiles) {
        delete[] mTiles;
    }
    mTiles = tiles;
    mTileCount = tiles ? count : 0;
}

GNTMXTilesetInfo* GNTMXLayer::getTileSet() const {
    return mTileSet;
}

void GNTMXLayer::setTileSet(GNTMXTilesetInfo* tileSet) {
    mTileSet = tileSet;
}

int GNTMXLayer::getLayerOrientation() const {
    return mLayerOrientation;
}

// Takes a GNTMXOrientation value. Quads already made keep their places; tiles set afterwards use
// the new layout.
void GNTMXLayer::setLayerOrientation(int orientation) {
    mLayerOrientation = orientation;
}

GNDictionary* GNTMXLayer::getProperties() const {
    return mProperties;
}

// The depth properties are read in setupTiles, so a dictionary set after that does not change the
// depth mode.
void GNTMXLayer::setProperties(GNDictionary* properties) {
    mProperties = properties;
}

} // namespace gannet
