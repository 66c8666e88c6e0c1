/*
 * Draws quads from one texture atlas, tinted with the node's displayed colour and opacity.
 * Initialising builds the atlas, picks the blend function and colour handling from the texture's
 * alpha, and counts how many items fit on the texture. Writing the quads is left to subclasses
 * through updateAtlasValues. Drawing first offers the quads to an open batch and otherwise draws
 * the atlas directly with a colour uniform.
 */
#include "gannet/sprite_nodes/GNAtlasNode.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"

#include <algorithm>
#include <vector>

namespace gannet {

GNAtlasNode::GNAtlasNode() = default;

GNAtlasNode::~GNAtlasNode() {
    if (mTextureAtlas) {
        mTextureAtlas->release();
    }
}

GNAtlasNode* GNAtlasNode::create(const char* tile, uint32_t tileWidth, uint32_t tileHeight,
                                 uint32_t itemsToRender) {
    return gnCreateAutoreleased<GNAtlasNode>([&](GNAtlasNode* node) {
        return node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender);
    });
}

bool GNAtlasNode::initWithTileFile(const char* tile, uint32_t tileWidth, uint32_t tileHeight,
                                   uint32_t itemsToRender) {
    if (!gnCheck(tile != nullptr, "title should not be null")) {
        return false;
    }
    // A file that gives no texture is passed on as null and refused by initWithTexture.
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(tile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool GNAtlasNode::initWithTexture(GNTexture2D* texture, uint32_t tileWidth, uint32_t tileHeight,
                                  uint32_t itemsToRender) {
    // The later steps read the atlas's texture and divide by the item size.
    if (!gnCheck(texture != nullptr, "GNAtlasNode: texture should not be null")) {
        return false;
    }
    if (!gnCheck(tileWidth > 0 && tileHeight > 0, "GNAtlasNode: item size should not be 0")) {
        return false;
    }

    mItemWidth = tileWidth;
    mItemHeight = tileHeight;
    mColorUnmodified = gnWHITE;
    mIsOpacityModifyRGB = true;
    // The premultiplied pair has to be set first: updateBlendFunc only replaces it, when the
    // texture's alpha is not premultiplied.
    mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    auto* atlas = new GNTextureAtlas();
    // The new atlas is taken only after it has initialised, so a failure leaves the old atlas in
    // place.
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    if (mTextureAtlas) {
        mTextureAtlas->release();
    }
    mTextureAtlas = atlas;

    // These three read the texture through mTextureAtlas, so they must follow the assignment
    // above.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    mQuadsToDraw = itemsToRender;

    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture_uColor));
    if (getShaderProgram()) {
        mUniformColor = getShaderProgram()->getUniformLocationForName("u_color");
    }
    return true;
}

void GNAtlasNode::calculateMaxItems() {
    const GNTexture2D* texture = getTexture();
    if (!texture || mItemWidth == 0 || mItemHeight == 0) {
        return;
    }
    const GNSize size =
        mIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The casts cut off the fraction, so a partly fitting item is not counted. A texture 256 wide
    // and 64 high with items of 24 by 32 gives 2 items per column and 10 per row.
    mItemsPerColumn = static_cast<uint32_t>(size.height / static_cast<float>(mItemHeight));
    mItemsPerRow = static_cast<uint32_t>(size.width / static_cast<float>(mItemWidth));
}

// A subclass must override this; the base version only reports the call and writes no quads.
void GNAtlasNode::updateAtlasValues() {
    GNAssert(false, "GNAtlasNode:Abstract updateAtlasValue not overridden");
}

void GNAtlasNode::draw() {
    // In an open batch the colour goes into the vertices and the plain textured program draws them: the
    // same product of texture and colour as the colour uniform gives.
    GNQuadBatch* batch = GNQuadBatch::sharedBatch();
    // The batch draws with its plain program, so a node that was given a different shader must
    // take the direct path below.
    if (batch->isOpen() && mTextureAtlas && mTextureAtlas->getTexture() &&
        getShaderProgram() ==
            GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture_uColor)) {
        // Limited to the quads the atlas has, since the copy below reads that many: 10 to draw
        // from an atlas with 6 gives 6.
        const size_t count = std::min<size_t>(mQuadsToDraw, mTextureAtlas->getTotalQuads());
        const gnColor3B& color = getDisplayedColor();
        const gnColor4B colors{color.r, color.g, color.b, getDisplayedOpacity()};
        static std::vector<gnV3F_C4B_T2F_Quad> coloured;
        // Working on a copy leaves the colours in the atlas unchanged. The static vector is
        // refilled on each use and keeps its storage between draws.
        coloured.assign(mTextureAtlas->getQuads(), mTextureAtlas->getQuads() + count);
        for (gnV3F_C4B_T2F_Quad& quad : coloured) {
            quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colors;
        }
        // The test for 0 comes first because the vector is then empty and has no element 0 to
        // point at. If the batch refuses the quads, drawing goes on below.
        if (count == 0 || batch->addQuads(batch->getPlainProgram(),
                                          mTextureAtlas->getTexture()->getName(), mBlendFunc, mGLServerState,
                                          &coloured[0].tl, count)) {
            return;
        }
    }
    if (!beginNodeDraw()) {
        return;
    }

    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);

    const gnColor3B& color = getDisplayedColor();
    const GLfloat colors[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                               getDisplayedOpacity() / 255.0f};
    // A node made before any context finds its colour here.
    if (mUniformColor < 0) {
        mUniformColor = getShaderProgram()->getUniformLocationForName("u_color");
    }
    getShaderProgram()->setUniformLocationWith4fv(mUniformColor, colors, 1);

    if (mTextureAtlas) {
        mTextureAtlas->drawNumberOfQuads(mQuadsToDraw, 0);
    }
}

const gnColor3B& GNAtlasNode::getColor() const {
    // The base class holds the colour already scaled by opacity, so the colour the caller set is
    // returned instead.
    if (mIsOpacityModifyRGB) {
        return mColorUnmodified;
    }
    return GNNodeRGBA::getColor();
}

void GNAtlasNode::setColor(const gnColor3B& color) {
    // The unscaled colour is kept so that repeated opacity changes do not darken it step by step.
    // Red 200 at opacity 128 is passed to the base as 200 * 128 / 255 = 100, while getColor still
    // gives 200.
    gnColor3B premultiplied = mColorUnmodified = color;
    if (mIsOpacityModifyRGB) {
        const unsigned opacity = getDisplayedOpacity();
        premultiplied.r = static_cast<uint8_t>(premultiplied.r * opacity / 255);
        premultiplied.g = static_cast<uint8_t>(premultiplied.g * opacity / 255);
        premultiplied.b = static_cast<uint8_t>(premultiplied.b * opacity / 255);
    }
    GNNodeRGBA::setColor(premultiplied);
}

void GNAtlasNode::setOpacity(uint8_t opacity) {
    // The opacity has to be stored before setColor runs, because the scaling there reads the
    // displayed opacity.
    GNNodeRGBA::setOpacity(opacity);
    if (mIsOpacityModifyRGB) {
        setColor(mColorUnmodified);
    }
}

void GNAtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag changes, as getColor depends on it. Setting the colour again then
    // stores it scaled or unscaled to suit the new flag.
    const gnColor3B oldColor = getColor();
    mIsOpacityModifyRGB = value;
    setColor(oldColor);
}

bool GNAtlasNode::isOpacityModifyRGB() const {
    return mIsOpacityModifyRGB;
}

void GNAtlasNode::updateOpacityModifyRGB() {
    const GNTexture2D* texture = getTexture();
    if (texture) {
        mIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
    }
}

void GNAtlasNode::updateBlendFunc() {
    const GNTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha()) {
        mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

GNTextureAtlas* GNAtlasNode::getTextureAtlas() const {
    return mTextureAtlas;
}

// Only the atlas changes here; the blend function, the item counts and the number of quads to draw
// keep their values.
void GNAtlasNode::setTextureAtlas(GNTextureAtlas* atlas) {
    gnAssignRetained(mTextureAtlas, atlas);
}

gnBlendFunc GNAtlasNode::getBlendFunc() const {
    return mBlendFunc;
}

void GNAtlasNode::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

uint32_t GNAtlasNode::getQuadsToDraw() const {
    return mQuadsToDraw;
}

void GNAtlasNode::setQuadsToDraw(uint32_t count) {
    mQuadsToDraw = count;
}

GNTexture2D* GNAtlasNode::getTexture() const {
    return mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
}

// Needs an atlas from an earlier initialisation or setTextureAtlas. The item counts are not worked
// out again for the new texture.
void GNAtlasNode::setTexture(GNTexture2D* texture) {
    if (!gnCheck(mTextureAtlas != nullptr, "GNAtlasNode: no texture atlas to take the texture")) {
        return;
    }
    mTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

// Only stores the choice between pixels and points. It takes effect when calculateMaxItems next
// runs, so set it before initialising or call that again afterwards.
void GNAtlasNode::setIgnoreContentScaleFactor(bool ignoreContentScaleFactor) {
    mIgnoreContentScaleFactor = ignoreContentScaleFactor;
}

} // namespace gannet
