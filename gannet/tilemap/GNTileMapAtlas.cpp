/*
 * Turns a TGA picture into textured quads: each cell whose first byte is not zero gets one quad,
 * and that byte picks the tile. Loading goes from picture to cell count to base atlas to quads,
 * and each stage needs the one before it. The picture bytes and the "x,y" index are shared state:
 * updateAtlasValues fills the index, and setTile uses it to find the one quad to rewrite. Once
 * releaseMap has dropped both, the cell methods stop at their checks while the quads stay in the
 * atlas.
 */
#include "gannet/tilemap/GNTileMapAtlas.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNInteger.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImageTGA.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/tilemap/GNTMXFormat.h"

#include <cstdlib>
#include <string>

namespace gannet {

namespace {

// The comma keeps cells apart that would otherwise share a key, such as 1,12 and 11,2.
std::string positionKey(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Rewrites an 8-bit grey or 32-bit picture as three bytes a pixel; false, with an error line, for depths
// that hold no colour triple.
bool convertToColourTriples(tImageTGA* image) {
    const size_t bytesPerPixel = image->pixelDepth / 8u;
    if (image->pixelDepth == 24) {
        return true;
    }
    if (image->pixelDepth != 8 && image->pixelDepth != 32) {
        gnLogError("gannet: TileMapAtlas: a map picture of %u-bit pixels cannot be read; 8, 24 or 32 bits are",
                   static_cast<unsigned>(image->pixelDepth));
        return false;
    }
    // A picture without pixels still asks for one byte, because malloc(0) may return null and
    // would then be taken for a lack of memory.
    const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    auto* triples = static_cast<unsigned char*>(std::malloc(pixels > 0 ? pixels * 3 : 1));
    if (!triples) {
        gnLogError("gannet: TileMapAtlas: out of memory for a map picture of %zu cells", pixels);
        return false;
    }
    // Grey 7 becomes 7, 7, 7. A 32-bit pixel gives its first three bytes in their order and its
    // fourth is skipped, since the source advances by four and the target by three.
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* source = image->imageData + i * bytesPerPixel;
        unsigned char* triple = triples + i * 3;
        triple[0] = source[0];
        triple[1] = bytesPerPixel == 1 ? source[0] : source[1];
        triple[2] = bytesPerPixel == 1 ? source[0] : source[2];
    }
    // The old bytes go only after the copy is complete, so a failed allocation leaves the image as
    // it was. The depth must change with the buffer, because cellAt refuses anything but 24.
    std::free(image->imageData);
    image->imageData = triples;
    image->pixelDepth = 24;
    return true;
}

} // namespace

GNTileMapAtlas::GNTileMapAtlas() = default;

GNTileMapAtlas::~GNTileMapAtlas() {
    tgaDestroy(mTGAInfo);
}

GNTileMapAtlas* GNTileMapAtlas::create(const char* tile, const char* mapFile, uint32_t tileWidth,
                                       uint32_t tileHeight) {
    return gnCreateAutoreleased<GNTileMapAtlas>(
        [&](GNTileMapAtlas* atlas) { return atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight); });
}

// The base class must be initialised before the quads are written, as they need its texture, atlas
// and tiles per row. The index must exist by then too, because updateAtlasValues returns at once
// without it.
bool GNTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, uint32_t tileWidth,
                                      uint32_t tileHeight) {
    // Every later step reads the picture.
    if (!loadMapImage(mapFile)) {
        return false;
    }
    countItemsToRender();
    if (!GNAtlasNode::initWithTileFile(tile, tileWidth, tileHeight, mItemsToRender)) {
        return false;
    }
    mPosToAtlasIndex = GNDictionary::create();
    updateAtlasValues();
    // The product is formed in 64 bits before it becomes a float. A picture 20 cells wide with
    // 16-point tiles gives a width of 320.
    setContentSize(GNSize(static_cast<float>(static_cast<int64_t>(mTGAInfo->width) * mItemWidth),
                          static_cast<float>(static_cast<int64_t>(mTGAInfo->height) * mItemHeight)));
    return true;
}

bool GNTileMapAtlas::loadMapImage(const char* file) {
    if (!gnCheck(file != nullptr, "file must be non-nil")) {
        return false;
    }
    const std::string path = GNFileUtils::sharedFileUtils()->fullPathForFilename(file);
    tImageTGA* image = tgaLoad(path.c_str());
    if (!gnCheck(image != nullptr && image->status == kTGAOk,
                 "TileMapAtlasLoadTGA : TileMapAtlas cannot load TGA file") ||
        !convertToColourTriples(image)) {
        tgaDestroy(image);
        return false;
    }
    // The previous picture is released only now, so a file that fails to load or convert leaves
    // the current one in place.
    tgaDestroy(mTGAInfo);
    mTGAInfo = image;
    return true;
}

// Uses the same test for an empty cell as updateAtlasValues, so the number handed to the base
// atlas matches the quads written later. The two tests must change together.
void GNTileMapAtlas::countItemsToRender() {
    mItemsToRender = 0;
    if (!gnCheck(mTGAInfo != nullptr, "tgaInfo must be non-nil")) {
        return;
    }
    for (int x = 0; x < mTGAInfo->width; ++x) {
        for (int y = 0; y < mTGAInfo->height; ++y) {
            const unsigned char* cell = cellAt(x, y);
            if (cell && cell[0] != 0) {
                ++mItemsToRender;
            }
        }
    }
}

unsigned char* GNTileMapAtlas::cellAt(int x, int y) const {
    // A record set from outside may be of another depth; only triples are read.
    if (!mTGAInfo || !mTGAInfo->imageData || mTGAInfo->pixelDepth != 24 || x < 0 || y < 0 ||
        x >= mTGAInfo->width || y >= mTGAInfo->height) {
        return nullptr;
    }
    // Rows lie one after another, three bytes a cell: in a picture 10 wide, cell (3, 2) starts at
    // byte (3 + 2 * 10) * 3 = 69.
    return mTGAInfo->imageData + (static_cast<size_t>(x) + static_cast<size_t>(y) * mTGAInfo->width) * 3;
}

unsigned char* GNTileMapAtlas::cellForPosition(const GNPoint& position) const {
    if (!gnCheck(mTGAInfo != nullptr, "tgaInfo must not be nil")) {
        return nullptr;
    }
    // Written so that negative and NaN coordinates fail as well.
    if (!gnCheck(position.x >= 0 && position.x < mTGAInfo->width, "Invalid position.x") ||
        !gnCheck(position.y >= 0 && position.y < mTGAInfo->height, "Invalid position.y")) {
        return nullptr;
    }
    // Both coordinates are known to be in range here, so the cast simply drops the fraction: 2.7
    // is cell 2.
    return cellAt(static_cast<int>(position.x), static_cast<int>(position.y));
}

void GNTileMapAtlas::updateAtlasValues() {
    if (!gnCheck(mTGAInfo != nullptr, "tgaInfo must be non-nil") || !mPosToAtlasIndex) {
        return;
    }
    uint32_t index = 0;
    // The count limits both loops, so a picture set after initialisation that has more non-empty
    // cells cannot go beyond the number counted then. Indices have no gaps: if only (0, 1) and (1,
    // 0) are filled, they get 0 and 1.
    for (int x = 0; x < mTGAInfo->width && index < mItemsToRender; ++x) {
        for (int y = 0; y < mTGAInfo->height && index < mItemsToRender; ++y) {
            const unsigned char* cell = cellAt(x, y);
            if (!cell || cell[0] == 0) {
                continue;
            }
            updateAtlasValueAt(GNPoint(static_cast<float>(x), static_cast<float>(y)),
                               gnColor3B{cell[0], cell[1], cell[2]}, index);
            mPosToAtlasIndex->setObject(GNInteger::create(static_cast<int32_t>(index)), positionKey(x, y));
            ++index;
        }
    }
}

void GNTileMapAtlas::updateAtlasValueAt(const GNPoint& position, const gnColor3B& tile, uint32_t index) {
    if (!gnCheck(mTextureAtlas != nullptr && index < mTextureAtlas->getCapacity(),
                 "updateAtlasValueAt: Invalid index")) {
        return;
    }
    GNTexture2D* texture = getTexture();
    // A tile image narrower than one tile has no tile to pick.
    if (!gnCheck(texture != nullptr && mItemsPerRow > 0, "TileMapAtlas: the tile image holds no tile")) {
        return;
    }
    // Tile sizes are in points but the texture is measured in pixels, so they are scaled first
    // unless the node ignores the content scale.
    const float scale = mIgnoreContentScaleFactor ? 1.0f : GNDirector::sharedDirector()->getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(mItemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(mItemHeight) * scale;
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    // With 8 tiles a row, red value 10 is column 2, row 1. For 16-pixel tiles in a texture 128
    // pixels wide, left is 2 * 16 / 128 = 0.25 and right is 0.375.
    const float left = static_cast<float>(tile.r % mItemsPerRow) * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = static_cast<float>(tile.r / mItemsPerRow) * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    const int64_t x = gnTMXTruncateToInt(position.x);
    const int64_t y = gnTMXTruncateToInt(position.y);
    // Both edges come from whole-number products, so neighbouring cells share exactly the same
    // edge: with 16-point tiles, cell 3 spans 48 to 64 and cell 4 starts at 64.
    const auto x1 = static_cast<float>(x * mItemWidth);
    const auto y1 = static_cast<float>(y * mItemHeight);
    const auto x2 = static_cast<float>(x * mItemWidth + mItemWidth);
    const auto y2 = static_cast<float>(y * mItemHeight + mItemHeight);

    const gnColor3B& color = getDisplayedColor();
    const gnColor4B vertexColor = {color.r, color.g, color.b, getDisplayedOpacity()};
    gnV3F_C4B_T2F_Quad& quad = mTextureAtlas->getQuads()[index];
    // The smaller texture coordinate goes with the larger y, which keeps the tile upright.
    quad.tl = {{x1, y2, 0.0f}, vertexColor, {left, top}};
    quad.tr = {{x2, y2, 0.0f}, vertexColor, {right, top}};
    quad.bl = {{x1, y1, 0.0f}, vertexColor, {left, bottom}};
    quad.br = {{x2, y1, 0.0f}, vertexColor, {right, bottom}};

    // The total only grows. Rewriting an existing quad leaves it alone, while writing index 4 with
    // a total of 4 adds one.
    const uint32_t total = mTextureAtlas->getTotalQuads();
    if (index + 1 > total) {
        mTextureAtlas->increaseTotalQuadsWith(index + 1 - total);
    }
}

void GNTileMapAtlas::setTile(const gnColor3B& tile, const GNPoint& position) {
    if (!gnCheck(mTGAInfo != nullptr, "tgaInfo must not be nil") ||
        !gnCheck(mPosToAtlasIndex != nullptr, "posToAtlasIndex must not be nil")) {
        return;
    }
    unsigned char* cell = cellForPosition(position);
    if (!cell) {
        return;
    }
    GNAssert(tile.r != 0, "R component must be non 0");
    // An empty cell was given no quad and no index entry, so filling it here would change the
    // picture without anything being drawn.
    if (cell[0] == 0) {
        gnLogWarning("gannet: Value.r must be non 0.");
        return;
    }
    cell[0] = tile.r;
    cell[1] = tile.g;
    cell[2] = tile.b;
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    // Only this cell's quad is rewritten, at the index recorded for it. A cell without an entry
    // changes in the picture alone.
    const auto* index = dynamic_cast<GNInteger*>(mPosToAtlasIndex->objectForKey(positionKey(x, y)));
    if (index) {
        updateAtlasValueAt(position, tile, static_cast<uint32_t>(index->getValue()));
    }
}

// An empty cell may also hold 0, 0, 0, so black does not tell the caller whether the position was
// readable.
gnColor3B GNTileMapAtlas::tileAt(const GNPoint& position) {
    const unsigned char* cell = cellForPosition(position);
    return cell ? gnColor3B{cell[0], cell[1], cell[2]} : gnColor3B{0, 0, 0};
}

void GNTileMapAtlas::releaseMap() {
    tgaDestroy(mTGAInfo);
    // The null pointer makes later cell calls fail their checks and keeps the destructor from
    // freeing the same picture again.
    mTGAInfo = nullptr;
    mPosToAtlasIndex.reset();
}

tImageTGA* GNTileMapAtlas::getTGAInfo() const {
    return mTGAInfo;
}

// Neither the count nor the quads follow the new record. Its cells are drawn only after
// updateAtlasValues, and at most as many as were counted at initialisation.
void GNTileMapAtlas::setTGAInfo(tImageTGA* tgaInfo) {
    mTGAInfo = tgaInfo;
}

} // namespace gannet
