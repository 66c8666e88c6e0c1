/*
 * Draws a string from a texture laid out as a grid of equal cells, one quad per byte. The
 * file-based initialisers end in the one that takes a texture, which sets up the base class,
 * records the first character and calls setString. setString makes room in the atlas, stores the
 * text and has updateAtlasValues rewrite the quads, then sets the content size and the number of
 * quads to draw.
 */
#include "gannet/label_nodes/GNLabelAtlas.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"

#include <cstring>

namespace gannet {

GNLabelAtlas::GNLabelAtlas() = default;

GNLabelAtlas::~GNLabelAtlas() = default;

GNLabelAtlas* GNLabelAtlas::create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                   uint32_t itemHeight, uint32_t startCharMap) {
    return gnCreateAutoreleased<GNLabelAtlas>([&](GNLabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

GNLabelAtlas* GNLabelAtlas::create(const char* string, const char* fntFile) {
    return gnCreateAutoreleased<GNLabelAtlas>(
        [&](GNLabelAtlas* label) { return label->initWithString(string, fntFile); });
}

bool GNLabelAtlas::initWithString(const char* string, const char* charMapFile, uint32_t itemWidth,
                                  uint32_t itemHeight, uint32_t startCharMap) {
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool GNLabelAtlas::initWithString(const char* string, GNTexture2D* texture, uint32_t itemWidth,
                                  uint32_t itemHeight, uint32_t startCharMap) {
    // Must come before strlen below, which cannot take null.
    if (!gnCheck(string != nullptr, "")) {
        return false;
    }
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<uint32_t>(std::strlen(string)))) {
        return false;
    }
    // Needed before setString, whose quad update subtracts it from each character. Only the low 8
    // bits are kept.
    mMapStartChar = static_cast<uint8_t>(startCharMap);
    setString(string);
    return true;
}

bool GNLabelAtlas::initWithString(const char* string, const char* fntFile) {
    const std::string path = GNFileUtils::sharedFileUtils()->fullPathForFilename(fntFile ? fntFile : "");
    GNDictionary* dictionary = GNDictionary::createWithContentsOfFile(path);
    // An empty dictionary counts as unreadable, since the lookups below need its entries.
    if (!dictionary || dictionary->count() == 0) {
        gnLogError("gannet: GNLabelAtlas: cannot read the character map file %s", fntFile ? fntFile : "");
        return false;
    }
    GNAssert(dictionary->valueForKey("version")->intValue() == 1,
             "Unsupported version. Upgrade gannet version");

    // The image name comes from the file: one that leaves the resource folders resolves to "".
    const std::string textureFilename = GNFileUtils::sharedFileUtils()->fullPathFromRelativeFile(
        dictionary->valueForKey("textureFilename")->getCString(), path.c_str());
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    // The file gives item sizes in pixels; they are stored divided by the content scale, with any
    // fraction dropped. At scale 2, 32 becomes 16, and updateAtlasValues multiplies it back to 32
    // when it computes texture coordinates.
    const auto width = static_cast<uint32_t>(dictionary->valueForKey("itemWidth")->intValue() / scale);
    const auto height = static_cast<uint32_t>(dictionary->valueForKey("itemHeight")->intValue() / scale);
    const auto startChar = static_cast<uint32_t>(dictionary->valueForKey("firstChar")->intValue());

    return initWithString(string, textureFilename.c_str(), width, height, startChar);
}

void GNLabelAtlas::updateAtlasValues() {
    // Counts bytes, not characters, so a multi-byte UTF-8 character takes up several cells.
    const auto n = static_cast<uint32_t>(mString.size());
    GNTexture2D* texture = getTexture();
    if (!mTextureAtlas || !texture) {
        return;
    }
    // The loop below writes straight into the atlas's quad array, so its capacity is the limit.
    if (!gnCheck(n <= mTextureAtlas->getCapacity(), "updateAtlasValues: Invalid String length")) {
        return;
    }
    if (n == 0) {
        return;
    }
    // A texture narrower than one item has no cells to pick from.
    if (!gnCheck(mItemsPerRow > 0, "GNLabelAtlas: the texture holds no item")) {
        return;
    }

    const float scale =
        mIgnoreContentScaleFactor ? 1.0f : GNDirector::sharedDirector()->getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(mItemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(mItemHeight) * scale;
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Size of one cell as a fraction of the texture, the unit of the coordinates below.
    const float cellWidth = itemWidthInPixels / textureWide;
    const float cellHeight = itemHeightInPixels / textureHigh;

    const gnColor3B& color = getDisplayedColor();
    const gnColor4B vertexColor = {color.r, color.g, color.b, getDisplayedOpacity()};
    const auto itemWidth = static_cast<float>(mItemWidth);
    const auto itemHeight = static_cast<float>(mItemHeight);

    gnV3F_C4B_T2F_Quad* quads = mTextureAtlas->getQuads();
    for (uint32_t i = 0; i < n; ++i) {
        // The inner cast keeps bytes above 127 from turning negative where char is signed. With
        // start 32, 'A' (65) gives cell 33; a character below the start wraps round, so 31 gives
        // 255.
        const auto cell = static_cast<uint8_t>(static_cast<uint8_t>(mString[i]) - mMapStartChar);
        // Cells run left to right, then down. With 16 items per row, cell 33 is column 33 % 16 = 1
        // in row 33 / 16 = 2.
        const float left = static_cast<float>(cell % mItemsPerRow) * cellWidth;
        const float right = left + cellWidth;
        const float top = static_cast<float>(cell / mItemsPerRow) * cellHeight;
        const float bottom = top + cellHeight;
        const float x = static_cast<float>(i) * itemWidth;

        gnV3F_C4B_T2F_Quad& quad = quads[i];
        // Vertex y grows upwards while the texture's v grows from the first row down, so the upper
        // corners pair itemHeight with the smaller v.
        quad.tl = {{x, itemHeight, 0.0f}, vertexColor, {left, top}};
        quad.bl = {{x, 0.0f, 0.0f}, vertexColor, {left, bottom}};
        quad.tr = {{x + itemWidth, itemHeight, 0.0f}, vertexColor, {right, top}};
        quad.br = {{x + itemWidth, 0.0f, 0.0f}, vertexColor, {right, bottom}};
    }
    // The total only grows. After a shorter string the old quads stay in the atlas, and
    // mQuadsToDraw carries the current length. The test also keeps the unsigned subtraction from
    // wrapping.
    if (n > mTextureAtlas->getTotalQuads()) {
        mTextureAtlas->increaseTotalQuadsWith(n - mTextureAtlas->getTotalQuads());
    }
}

void GNLabelAtlas::setString(const char* label) {
    if (!gnCheck(label != nullptr, "GNLabelAtlas: string should not be null")) {
        return;
    }
    const auto n = static_cast<uint32_t>(std::strlen(label));
    // Has to happen before updateAtlasValues, which refuses a string longer than the capacity.
    if (mTextureAtlas && n > mTextureAtlas->getCapacity()) {
        mTextureAtlas->resizeCapacity(n);
    }
    mString = label;
    updateAtlasValues();
    // Every byte is one item wide: 5 bytes of width 16 make 80. An empty string has width 0 but
    // keeps the item height.
    setContentSize(GNSize(static_cast<float>(n * mItemWidth), static_cast<float>(mItemHeight)));
    mQuadsToDraw = n;
}

const char* GNLabelAtlas::getString() const {
    return mString.c_str();
}

} // namespace gannet
