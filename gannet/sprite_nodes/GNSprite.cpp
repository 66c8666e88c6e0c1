/*
 * Keeps a textured quad or polygon up to date and gets it to the screen by its own GL call,
 * through the shared quad batch or from a slot in a batch node's atlas. Rect, flips and frame
 * offset give mOffsetPosition, from which the corners follow; colours and texture coordinates
 * reach the same mQuad by paths of their own. Without a batch node the corners stay in node space
 * and draw() submits them. With one, the transform setters just mark the sprite dirty, and
 * updateTransform() later writes corners in batch space to the atlas, parents before children.
 */
#include "gannet/sprite_nodes/GNSprite.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace gannet {

namespace {

// Cache key of the fallback texture, so that sprites given no texture share a single one.
constexpr const char* kWhiteTextureKey = "gn_2x2_white_image";

// Rects and sizes of the sprite times this factor give texture pixels.
float contentScaleFactor() {
    return GNDirector::sharedDirector()->getContentScaleFactor();
}

void setVertexColors(gnV3F_C4B_T2F_Quad& quad, gnColor4B color) {
    quad.tl.colors = color;
    quad.bl.colors = color;
    quad.tr.colors = color;
    quad.br.colors = color;
}

// These are client-side addresses that GL reads at the draw call, so the array must stay in place
// until then and no vertex buffer may be bound. Colour bytes are normalised: 255 reaches the
// shader as 1.0.
void setAttributePointers(const gnV3F_C4B_T2F* vertices) {
    const auto* base = reinterpret_cast<const char*>(vertices);
    constexpr GLsizei stride = sizeof(gnV3F_C4B_T2F);
    glVertexAttribPointer(kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gnV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gnV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gnV3F_C4B_T2F, colors));
}

// Whether drawing the quad would change no pixel: the sprite program multiplies the texture by the vertex
// colour, so vertices of no colour add nothing under the two blends sprites use.
bool changesNoPixel(const gnV3F_C4B_T2F_Quad& quad, const gnBlendFunc& blend, GNGLProgram* program) {
    // With GL_ONE as source factor the colour is added as it stands, so zero alpha is not enough:
    // a vertex of (10, 0, 0, 0) would still brighten the pixel. With GL_SRC_ALPHA zero alpha
    // cancels the colour.
    const bool premultiplied = blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA;
    const bool straight = blend.src == GL_SRC_ALPHA && blend.dst == GL_ONE_MINUS_SRC_ALPHA;
    if (!premultiplied && !straight) {
        return false;
    }
    for (const gnV3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const gnColor4B& color = vertex->colors;
        if (color.a != 0 || (premultiplied && (color.r != 0 || color.g != 0 || color.b != 0))) {
            return false;
        }
    }
    // Another program may not take its output from the vertex colour, so the answer holds for the
    // plain textured one alone.
    return program && program == GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
}

// Sheets are input: a triangle naming a vertex past the list would make GL read past the array.
bool allTrianglesValid(const std::vector<uint16_t>& indices, size_t vertexCount) {
    // A length that is no multiple of three also sends draw() to the filtered copy, which drops
    // the leftover indices.
    if (indices.size() % 3 != 0) {
        return false;
    }
    for (uint16_t index : indices) {
        if (index >= vertexCount) {
            return false;
        }
    }
    return true;
}

// Keeps whole triangles whose three indices are all in range. With 4 vertices, {0, 1, 2, 1, 4, 3,
// 2} becomes {0, 1, 2}: index 4 is past the end and the last 2 has no partners.
std::vector<uint16_t> validTriangles(const std::vector<uint16_t>& indices, size_t vertexCount) {
    std::vector<uint16_t> kept;
    kept.reserve(indices.size());
    // Adding to i, rather than subtracting from the unsigned size, keeps the test right for lists
    // shorter than two.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < vertexCount && indices[i + 1] < vertexCount && indices[i + 2] < vertexCount) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
    }
    return kept;
}

} // namespace

GNSprite::GNSprite() = default;

// Gives back the two references the sprite owns. The batch node and its atlas are held without a
// retain, so they are not released here.
GNSprite::~GNSprite() {
    if (mTexture) {
        mTexture->release();
    }
    if (mDisplayFrame) {
        mDisplayFrame->release();
    }
}

// Creators

GNSprite* GNSprite::create() {
    return gnCreateAutoreleased<GNSprite>([](GNSprite* sprite) { return sprite->init(); });
}

GNSprite* GNSprite::create(const char* fileName) {
    return gnCreateAutoreleased<GNSprite>([&](GNSprite* sprite) { return sprite->initWithFile(fileName); });
}

GNSprite* GNSprite::create(const char* fileName, const GNRect& rect) {
    return gnCreateAutoreleased<GNSprite>(
        [&](GNSprite* sprite) { return sprite->initWithFile(fileName, rect); });
}

GNSprite* GNSprite::createWithTexture(GNTexture2D* texture) {
    return gnCreateAutoreleased<GNSprite>([&](GNSprite* sprite) { return sprite->initWithTexture(texture); });
}

GNSprite* GNSprite::createWithTexture(GNTexture2D* texture, const GNRect& rect) {
    return gnCreateAutoreleased<GNSprite>(
        [&](GNSprite* sprite) { return sprite->initWithTexture(texture, rect); });
}

GNSprite* GNSprite::createWithSpriteFrame(GNSpriteFrame* frame) {
    // A null frame gives a null sprite without a report; createWithSpriteFrameName reports first
    // and then relies on this test.
    if (!frame) {
        return nullptr;
    }
    return gnCreateAutoreleased<GNSprite>(
        [&](GNSprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

GNSprite* GNSprite::createWithSpriteFrameName(const char* spriteFrameName) {
    GNSpriteFrame* frame =
        spriteFrameName ? GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName)
                        : nullptr;
    if (!frame) {
        // Long names are cut to fit the message.
        char message[256];
        std::snprintf(message, sizeof(message), "Invalid spriteFrameName: %s",
                      spriteFrameName ? spriteFrameName : "");
        gnReportAssert(message);
    }
    return createWithSpriteFrame(frame);
}

// Initialisers

bool GNSprite::init() {
    // setTexture turns the null into the shared white texture, so even this sprite has something
    // to sample.
    return initWithTexture(nullptr, GNRect());
}

bool GNSprite::initWithTexture(GNTexture2D* texture) {
    // The rect is read from the texture.
    if (!gnCheck(texture != nullptr, "Invalid texture for sprite")) {
        return false;
    }
    const GNSize size = texture->getContentSize();
    return initWithTexture(texture, GNRect(0.0f, 0.0f, size.width, size.height));
}

bool GNSprite::initWithTexture(GNTexture2D* texture, const GNRect& rect) {
    return initWithTexture(texture, rect, false);
}

// The other initialisers all end up here, directly or through an overload.
bool GNSprite::initWithTexture(GNTexture2D* texture, const GNRect& rect, bool rotated) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    // Cleared before anything else, because setAnchorPoint, setTexture and setTextureRect take
    // another path while a batch node is set.
    mBatchNode = nullptr;
    mRecursiveDirty = false;
    setDirty(false);

    mOpacityModifyRGB = true;
    mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    mFlipX = mFlipY = false;
    setAnchorPoint(GNPoint(0.5f, 0.5f));
    mOffsetPosition = GNPoint();
    mHasChildren = false;

    mQuad = gnV3F_C4B_T2F_Quad{};
    // The shader multiplies texture by vertex colour, so opaque white shows the texture unchanged.
    setVertexColors(mQuad, gnColor4B{255, 255, 255, 255});

    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));

    // The texture has to be in place before the rect, whose texture coordinates are divided by its
    // pixel size. A change of texture also picks the blend function, replacing the default set
    // above.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Leaves the sprite in self-drawing mode: no atlas, no atlas index, corners in node space.
    setBatchNode(nullptr);

    // The sprite always holds a frame, so frame animation can compare and restore it.
    const float scale = contentScaleFactor();
    // The frame is built from pixel values while the sprite keeps unscaled ones: at a factor of 2,
    // a rect of 50 by 30 becomes 100 by 60.
    const GNRect rectInPixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                              rect.size.height * scale);
    const GNPoint offsetInPixels(mUnflippedOffsetPositionFromCenter.x * scale,
                                 mUnflippedOffsetPositionFromCenter.y * scale);
    const GNSize sizeInPixels(mContentSize.width * scale, mContentSize.height * scale);
    GNSpriteFrame* frame =
        GNSpriteFrame::createWithTexture(mTexture, rectInPixels, rotated, offsetInPixels, sizeInPixels);
    gnAssignRetained(mDisplayFrame, frame);
    return true;
}

bool GNSprite::initWithSpriteFrame(GNSpriteFrame* frame) {
    if (!gnCheck(frame != nullptr, "")) {
        return false;
    }
    // This passes just the texture and an unrotated rect. setDisplayFrame then supplies rotation,
    // offset, original size and polygon, and replaces the frame that initWithTexture made.
    const bool result = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return result;
}

bool GNSprite::initWithSpriteFrameName(const char* spriteFrameName) {
    if (!gnCheck(spriteFrameName != nullptr, "")) {
        return false;
    }
    GNSpriteFrame* frame = GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    // A null from the cache is caught by the check in initWithSpriteFrame.
    return initWithSpriteFrame(frame);
}

bool GNSprite::initWithFile(const char* fileName) {
    if (!gnCheck(fileName != nullptr, "Invalid filename for sprite")) {
        return false;
    }
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(fileName);
    if (!texture) {
        return false;
    }
    const GNSize size = texture->getContentSize();
    return initWithTexture(texture, GNRect(0.0f, 0.0f, size.width, size.height));
}

bool GNSprite::initWithFile(const char* fileName, const GNRect& rect) {
    if (!gnCheck(fileName != nullptr, "")) {
        return false;
    }
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(fileName);
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, rect);
}

// Texture and blending

void GNSprite::setTexture(GNTexture2D* texture) {
    // A batched sprite is drawn with the atlas's texture, so nothing is stored here. The GL names
    // are compared, a missing texture counting as 0.
    if (mBatchNode) {
        GNTexture2D* batchTexture = mBatchNode->getTexture();
        const uint32_t name = texture ? texture->getName() : 0;
        const uint32_t batchName = batchTexture ? batchTexture->getName() : 0;
        GNAssert(name == batchName, "GNSprite: Batched sprites should use the same texture as the batchnode");
        return;
    }

    // Null stands for plain white: a 2 by 2 image with every byte 0xFF, made on first need and
    // found by its key afterwards. Multiplied by it, the vertex colour comes out as it is, which
    // gives solid rectangles.
    if (!texture) {
        GNTextureCache* cache = GNTextureCache::sharedTextureCache();
        texture = cache->textureForKey(kWhiteTextureKey);
        if (!texture) {
            static const unsigned char whitePixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            auto* image = new GNImage();
            const bool made =
                image->initWithImageData(whitePixels, sizeof(whitePixels), GNImage::kFmtRawData, 2, 2, 8);
            GNAssert(made, "The 2x2 empty texture was created unsuccessfully.");
            texture = cache->addUIImage(image, kWhiteTextureKey);
            // Drops the reference that came from new; the sprite keeps the texture, not the image.
            image->release();
        }
    }

    // A blend function chosen by the caller survives setting the same texture again, but a
    // different texture resets it through updateBlendFunc.
    if (texture != mTexture) {
        gnAssignRetained(mTexture, texture);
        updateBlendFunc();
    }
}

GNTexture2D* GNSprite::getTexture() const {
    return mTexture;
}

void GNSprite::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

gnBlendFunc GNSprite::getBlendFunc() const {
    return mBlendFunc;
}

// Matches the blending to the way the texture stores its colours. Premultiplied texels already
// contain their alpha, so the source is added as it is and opacity has to scale r, g and b too.
// Straight texels are multiplied by alpha during blending, and scaling their colour as well would
// apply the opacity twice.
void GNSprite::updateBlendFunc() {
    GNAssert(mBatchNode == nullptr,
             "GNSprite: updateBlendFunc doesn't work when the sprite is rendered using a GNSpriteBatchNode");
    if (mTexture && mTexture->hasPremultipliedAlpha()) {
        mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

// Rect, offsets and texture coordinates

void GNSprite::setTextureRect(const GNRect& rect) {
    // The content size becomes the rect's own size, so no trimming margin is left and
    // mOffsetPosition equals the frame offset, with its sign turned by flips.
    setTextureRect(rect, false, rect.size);
}

void GNSprite::setTextureRect(const GNRect& rect, bool rotated, const GNSize& untrimmedSize) {
    // Rotation and content size are stored before setTextureCoords runs: it reads the rotation
    // and, through updatePolygonVertices, mirrors polygon points within the content size.
    mRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    GNPoint relativeOffset = mUnflippedOffsetPositionFromCenter;
    // The frame offset is measured from the centre, so mirroring it is a change of sign.
    if (mFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (mFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Lower left corner of the trimmed rect within the untrimmed content. With content width 100,
    // rect width 60 and offset 5, x is 5 + 20 = 25, leaving 15 on the right; flipped, it is -5 +
    // 20 = 15, leaving 25.
    mOffsetPosition.x = relativeOffset.x + (mContentSize.width - mRect.size.width) / 2;
    mOffsetPosition.y = relativeOffset.y + (mContentSize.height - mRect.size.height) / 2;

    // Batched corners depend on the transform to the batch, so they wait for updateTransform,
    // which writes the whole quad, new texture coordinates included.
    if (mBatchNode) {
        setDirty(true);
    } else {
        setNodeSpaceQuadVertices();
    }
}

// Corners relative to the node's own origin. Position, rotation and scale are not in them; the
// model-view matrix adds those at drawing time.
void GNSprite::setNodeSpaceQuadVertices() {
    const float x1 = mOffsetPosition.x;
    const float y1 = mOffsetPosition.y;
    const float x2 = x1 + mRect.size.width;
    const float y2 = y1 + mRect.size.height;
    mQuad.bl.vertices = gnVertex3F{x1, y1, 0.0f};
    mQuad.br.vertices = gnVertex3F{x2, y1, 0.0f};
    mQuad.tl.vertices = gnVertex3F{x1, y2, 0.0f};
    mQuad.tr.vertices = gnVertex3F{x2, y2, 0.0f};
}

void GNSprite::setVertexRect(const GNRect& rect) {
    mRect = rect;
}

void GNSprite::setTextureCoords(const GNRect& rect) {
    const float scale = contentScaleFactor();
    const float x = rect.origin.x * scale;
    const float y = rect.origin.y * scale;
    const float width = rect.size.width * scale;
    const float height = rect.size.height * scale;

    // A batched sprite samples the atlas's texture, so that one gives the size to divide by. With
    // no texture the old coordinates stay, those of a polygon too.
    GNTexture2D* texture = mBatchNode ? (mTextureAtlas ? mTextureAtlas->getTexture() : nullptr) : mTexture;
    if (!texture) {
        return;
    }
    const auto atlasWidth = static_cast<float>(texture->getPixelsWide());
    const auto atlasHeight = static_cast<float>(texture->getPixelsHigh());

    // The rect's size is that of the upright image, while in the texture its height runs along x.
    // An image 30 wide and 20 high at (0, 0) of a 100 by 100 texture gets right = 20 / 100 = 0.2
    // and bottom = 30 / 100 = 0.3.
    if (mRectRotated) {
        float left = x / atlasWidth;
        float right = (x + height) / atlasWidth;
        float top = y / atlasHeight;
        float bottom = (y + width) / atlasHeight;
        // The image lies turned in the texture, so the flips swap the other pair.
        if (mFlipX) {
            std::swap(top, bottom);
        }
        if (mFlipY) {
            std::swap(left, right);
        }
        // The sprite's bottom edge samples the left side of the stored area from top to bottom,
        // and its top edge samples the right side.
        mQuad.bl.texCoords = gnTex2F{left, top};
        mQuad.br.texCoords = gnTex2F{left, bottom};
        mQuad.tl.texCoords = gnTex2F{right, top};
        mQuad.tr.texCoords = gnTex2F{right, bottom};
    } else {
        float left = x / atlasWidth;
        float right = (x + width) / atlasWidth;
        float top = y / atlasHeight;
        float bottom = (y + height) / atlasHeight;
        if (mFlipX) {
            // Swapping the coordinates mirrors the picture while the corners keep their places.
            std::swap(left, right);
        }
        if (mFlipY) {
            std::swap(top, bottom);
        }
        // The image's top row has the smaller v, whereas y grows upwards in node space; the lower
        // corners therefore take the larger v when nothing is flipped.
        mQuad.bl.texCoords = gnTex2F{left, bottom};
        mQuad.br.texCoords = gnTex2F{right, bottom};
        mQuad.tl.texCoords = gnTex2F{left, top};
        mQuad.tr.texCoords = gnTex2F{right, top};
    }
    updatePolygonVertices();
}

// Refills positions and texture coordinates from the frame, leaving colours to updateColor.
// Polygon points do not go through mOffsetPosition, so a flip mirrors them across the whole
// content: with width 100, x = 30 becomes 70. Each point keeps its u and v, so the picture turns
// with the shape.
void GNSprite::updatePolygonVertices() {
    const gnSpriteFramePolygon* polygon = mDisplayFrame ? mDisplayFrame->getPolygon() : nullptr;
    if (!polygon) {
        return;
    }
    // The sprite's copy is sized in setDisplayFrame, not here; the smaller count keeps both lists
    // within their bounds.
    const size_t count = std::min(polygon->vertices.size(), mPolygonVertices.size());
    for (size_t i = 0; i < count; ++i) {
        const gnPolygonVertex& source = polygon->vertices[i];
        const float x = mFlipX ? mContentSize.width - source.x : source.x;
        const float y = mFlipY ? mContentSize.height - source.y : source.y;
        mPolygonVertices[i].vertices = gnVertex3F{x, y, mVertexZ};
        mPolygonVertices[i].texCoords = gnTex2F{source.u, source.v};
    }
}

void GNSprite::setFlipX(bool flipX) {
    if (mFlipX != flipX) {
        mFlipX = flipX;
        // Passing rotation and content size back in matters: the one-argument overload would drop
        // the rotation and shrink the content to the trimmed rect.
        setTextureRect(mRect, mRectRotated, mContentSize);
    }
}

void GNSprite::setFlipY(bool flipY) {
    if (mFlipY != flipY) {
        mFlipY = flipY;
        setTextureRect(mRect, mRectRotated, mContentSize);
    }
}

// Colour

void GNSprite::updateColor() {
    gnColor4B color{mDisplayedColor.r, mDisplayedColor.g, mDisplayedColor.b, mDisplayedOpacity};
    // Premultiplies the colour, dropping fractions: red 200 at opacity 128 gives 200 * 128 / 255 =
    // 100.39, stored as 100. At opacity 0 all four channels are 0, the case draw() skips.
    if (mOpacityModifyRGB) {
        const float factor = static_cast<float>(mDisplayedOpacity) / 255.0f;
        color.r = static_cast<uint8_t>(static_cast<float>(color.r) * factor);
        color.g = static_cast<uint8_t>(static_cast<float>(color.g) * factor);
        color.b = static_cast<uint8_t>(static_cast<float>(color.b) * factor);
    }
    setVertexColors(mQuad, color);
    for (gnV3F_C4B_T2F& vertex : mPolygonVertices) {
        vertex.colors = color;
    }

    if (mBatchNode) {
        // Colour does not depend on the transform, so a sprite with an atlas index sends its quad
        // at once, with the corners it last had. Without an index the dirty mark leaves the work
        // to updateTransform.
        if (mAtlasIndex != kGNSpriteIndexNotInitialized) {
            if (mTextureAtlas) {
                mTextureAtlas->updateQuad(&mQuad, mAtlasIndex);
            }
        } else {
            setDirty(true);
        }
    }
}

void GNSprite::setOpacity(uint8_t opacity) {
    // The base call comes first because updateColor reads the displayed values, not the argument.
    // The next three methods follow the same order.
    GNNodeRGBA::setOpacity(opacity);
    updateColor();
}

void GNSprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    GNNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void GNSprite::setColor(const gnColor3B& color) {
    GNNodeRGBA::setColor(color);
    updateColor();
}

void GNSprite::updateDisplayedColor(const gnColor3B& parentColor) {
    GNNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void GNSprite::setOpacityModifyRGB(bool value) {
    if (mOpacityModifyRGB != value) {
        mOpacityModifyRGB = value;
        updateColor();
    }
}

bool GNSprite::isOpacityModifyRGB() const {
    return mOpacityModifyRGB;
}

// Frames

void GNSprite::setDisplayFrame(GNSpriteFrame* frame) {
    if (!gnCheck(frame != nullptr, "GNSprite#setDisplayFrame. Invalid frame")) {
        return;
    }
    // Retain first: the frame may be the one already held.
    frame->retain();
    if (mDisplayFrame) {
        mDisplayFrame->release();
    }
    mDisplayFrame = frame;

    const gnSpriteFramePolygon* polygon = frame->getPolygon();
    setRenderMode(polygon ? kGNSpriteRenderModePolygon : kGNSpriteRenderModeQuad);
    if (getRenderMode() == kGNSpriteRenderModePolygon) {
        GNAssert(mBatchNode == nullptr,
                 "PolygonSpriteFrames are not allowed in combination with a GNBatchNode");
        // Sized before the two calls below, which fill existing elements and add none. New
        // vertices start zeroed, so without updateColor they would be transparent.
        mPolygonVertices.resize(polygon ? polygon->vertices.size() : 0, gnV3F_C4B_T2F{});
        updatePolygonVertices();
        updateColor();
    }

    // Has to be set before setTextureRect, which works mOffsetPosition out from it.
    mUnflippedOffsetPositionFromCenter = frame->getOffset();

    GNTexture2D* frameTexture = frame->getTexture();
    // Goes before the rect for the same reason as in initWithTexture. A frame on the same texture
    // leaves the blend function alone.
    if (frameTexture != mTexture) {
        setTexture(frameTexture);
    }

    mRectRotated = frame->isRotated();
    // The original size, not the trimmed rect, becomes the content size, so frames trimmed
    // differently from equally large images keep the sprite's size and anchor steady. Flipped
    // polygon points are also worked out again here with the new size.
    setTextureRect(frame->getRect(), mRectRotated, frame->getOriginalSize());
}

bool GNSprite::isFrameDisplayed(GNSpriteFrame* frame) {
    // Compares identity: an equal frame built separately counts as a different one.
    return frame == mDisplayFrame;
}

GNSpriteFrame* GNSprite::displayFrame() {
    return mDisplayFrame;
}

void GNSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
    if (!gnCheck(animationName != nullptr,
                 "GNSprite#setDisplayFrameWithAnimationName. animationName must not be NULL")) {
        return;
    }
    GNAnimation* animation = GNAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!gnCheck(animation != nullptr, "GNSprite#setDisplayFrameWithAnimationName: Frame not found")) {
        return;
    }
    GNArray* frames = animation->getFrames();
    GNAnimationFrame* animationFrame = nullptr;
    // The sign is tested before the cast to unsigned. A bad index and an element of another type
    // both leave the pointer null for the check below.
    if (frames && frameIndex >= 0 && static_cast<uint32_t>(frameIndex) < frames->count()) {
        animationFrame =
            dynamic_cast<GNAnimationFrame*>(frames->objectAtIndex(static_cast<uint32_t>(frameIndex)));
    }
    if (!gnCheck(animationFrame != nullptr, "GNSprite#setDisplayFrame. Invalid frame")) {
        return;
    }
    setDisplayFrame(animationFrame->getSpriteFrame());
}

// Plain state

GNSpriteBatchNode* GNSprite::getBatchNode() {
    return mBatchNode;
}

bool GNSprite::isDirty() {
    return mDirty;
}

void GNSprite::setDirty(bool dirty) {
    mDirty = dirty;
}

void GNSprite::setRenderMode(int renderMode) {
    if (mRenderMode != renderMode) {
        mRenderMode = renderMode;
    }
}

int GNSprite::getRenderMode() {
    return mRenderMode;
}

// Drawing

void GNSprite::draw() {
    GNAssert(mBatchNode == nullptr,
             "If GNSprite is being rendered by GNSpriteBatchNode, GNSprite#draw SHOULD NOT be called");

    // A faded-out layer over the whole window (a flash between its fades) would cost a full fill on a
    // software rasteriser for nothing.
    if (mRenderMode == kGNSpriteRenderModeQuad && changesNoPixel(mQuad, mBlendFunc, getShaderProgram())) {
        return;
    }
    // With a batch open the quad is copied and drawn later, so mQuad may change afterwards. False
    // means that nothing was queued and the sprite draws itself. Passing the address of tl relies
    // on the quad being four adjacent vertices in the order tl, bl, tr, br.
    if (mRenderMode == kGNSpriteRenderModeQuad &&
        GNQuadBatch::sharedBatch()->addQuads(getShaderProgram(), mTexture ? mTexture->getName() : 0, mBlendFunc,
                                             mGLServerState, &mQuad.tl, 1)) {
        return;
    }
    if (!beginNodeDraw()) {
        return;
    }

    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    gnGLBindTexture2D(mTexture ? mTexture->getName() : 0);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);

    if (mRenderMode == kGNSpriteRenderModePolygon) {
        const gnSpriteFramePolygon* polygon = mDisplayFrame ? mDisplayFrame->getPolygon() : nullptr;
        if (polygon && !mPolygonVertices.empty()) {
            setAttributePointers(mPolygonVertices.data());
            // Usually the frame's own index list is drawn without a copy; the filtered list is
            // built on each draw, but just for a list that fails the test.
            if (allTrianglesValid(polygon->indices, mPolygonVertices.size())) {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(polygon->indices.size()), GL_UNSIGNED_SHORT,
                               polygon->indices.data());
            } else {
                const std::vector<uint16_t> kept = validTriangles(polygon->indices, mPolygonVertices.size());
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kept.size()), GL_UNSIGNED_SHORT,
                               kept.data());
            }
            GN_CHECK_GL_ERROR();
        }
    } else if (mRenderMode == kGNSpriteRenderModeQuad) {
        setAttributePointers(&mQuad.tl);
        // In strip order tl, bl, tr, br the two triangles share the edge from bl to tr.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        GN_CHECK_GL_ERROR();
    }
    ++g_uNumberOfDraws;
}

// Batch mode

void GNSprite::setBatchNode(GNSpriteBatchNode* batchNode) {
    // Neither the batch node nor its atlas is retained, so the link must be cleared with null
    // before they go away.
    mBatchNode = batchNode;
    if (batchNode) {
        GNAssert(mRenderMode == kGNSpriteRenderModeQuad,
                 "Using sprites within a Batch Node is only allowed with Quad-Sprites");
        mTransformToBatch = GNAffineTransformIdentity;
        mTextureAtlas = batchNode->getTextureAtlas();
    } else {
        mAtlasIndex = kGNSpriteIndexNotInitialized;
        mTextureAtlas = nullptr;
        mRecursiveDirty = false;
        setDirty(false);
        // The corners may still be in batch space. Left like that, the sprite's transform would be
        // applied a second time when it draws itself.
        setNodeSpaceQuadVertices();
    }
}

// The atlas slot holding the sprite's quad, or null when the sprite has no atlas or its index lies past the
// atlas's quads (then updateQuad checks the index and counts the quad in).
inline gnV3F_C4B_T2F_Quad* GNSprite::atlasSlot() const {
    if (!mTextureAtlas || mAtlasIndex >= mTextureAtlas->getTotalQuads()) {
        return nullptr;
    }
    return mTextureAtlas->getQuads() + mAtlasIndex;
}

// Expects corners already in batch space and a slot from atlasSlot(). mQuad receives them as well,
// because updateColor sends it whole when just the colour changes; without a slot, updateQuad
// copies it into the atlas.
inline void GNSprite::writeBatchedVertices(gnV3F_C4B_T2F_Quad* slot, gnVertex3F bl, gnVertex3F br, gnVertex3F tl,
                                           gnVertex3F tr) {
    mQuad.bl.vertices = bl;
    mQuad.br.vertices = br;
    mQuad.tl.vertices = tl;
    mQuad.tr.vertices = tr;
    if (!slot) {
        if (mTextureAtlas) {
            mTextureAtlas->updateQuad(&mQuad, mAtlasIndex);
        }
        return;
    }
    // The whole quad, its vertices from the values rather than from the quad just written: reading that
    // back would wait for the stores still on their way.
    slot->bl = {bl, mQuad.bl.colors, mQuad.bl.texCoords};
    slot->br = {br, mQuad.br.colors, mQuad.br.texCoords};
    slot->tl = {tl, mQuad.tl.colors, mQuad.tl.texCoords};
    slot->tr = {tr, mQuad.tr.colors, mQuad.tr.texCoords};
}

// Brings the atlas up to date for a batched sprite. Its own quad comes before the children, since
// a child builds on its parent's mTransformToBatch and mShouldBeHidden.
void GNSprite::updateTransform() {
    GNAssert(mBatchNode != nullptr,
             "updateTransform is only valid when GNSprite is being rendered using an GNSpriteBatchNode");

    if (mDirty) {
        GNNode* batchAsNode = mBatchNode;
        // Most batched sprites sit right under the batch node: no type check for them.
        const bool underBatch = !mParent || mParent == batchAsNode;
        // Hidden sprites are left to the general path, which collapses their quad.
        if (underBatch && mVisible && hasTranslationOnly()) {
            // The frame's common case: a sprite that only moves. Its transform is the translation that
            // nodeToParentTransform would cache, and its corners are the offsets moved by it.
            gnV3F_C4B_T2F_Quad* slot = atlasSlot();
            const GNPoint move = translationOnly();
            mTransform = GNAffineTransform{1.0f, 0.0f, 0.0f, 1.0f, move.x, move.y};
            // mTransform has just been filled in by hand, so the cache counts as current and
            // nodeToParentTransform need not compute it again.
            mTransformDirty = false;
            mTransformToBatch = mTransform;
            mShouldBeHidden = false;
            // With offset 25, rect width 60 and a move of 200, left is 225 and right is 285.
            const float left = mOffsetPosition.x + move.x;
            const float right = mOffsetPosition.x + mRect.size.width + move.x;
            const float bottom = mOffsetPosition.y + move.y;
            const float top = mOffsetPosition.y + mRect.size.height + move.y;
            writeBatchedVertices(slot, {left, bottom, mVertexZ}, {right, bottom, mVertexZ}, {left, top, mVertexZ},
                                 {right, top, mVertexZ});
        } else {
            updateQuadInBatchSpace(underBatch);
        }
        // Clearing this lets the next setter mark the sprite again; while it is set,
        // markBatchedTransformDirty does nothing.
        mRecursiveDirty = false;
        mDirty = false;
    }

    if (mChildren) {
        GNNode::updateTransform();
    }
}

void GNSprite::updateQuadInBatchSpace(bool underBatch) {
    auto* parentSprite = underBatch ? nullptr : dynamic_cast<GNSprite*>(mParent);
    // Hiding travels down one level at a time through mShouldBeHidden, so a child sees a hidden
    // grandparent by way of its parent.
    const bool parentHidden = parentSprite && parentSprite->mShouldBeHidden;
    if (!mVisible || parentHidden) {
        // Four corners in one point make a quad without area: the slot stays taken and draws
        // nothing, so hiding and showing move no other quads. mTransformToBatch keeps its old
        // value, which sprite children do not read while this one is hidden.
        const gnVertex3F nowhere{0, 0, 0};
        writeBatchedVertices(atlasSlot(), nowhere, nowhere, nowhere, nowhere);
        mShouldBeHidden = true;
        return;
    }
    mShouldBeHidden = false;
    if (underBatch) {
        mTransformToBatch = nodeToParentTransform();
    } else if (gnCheck(parentSprite != nullptr, "Logic error in GNSprite. Parent must be a GNSprite")) {
        // The parent's matrix already leads all the way to the batch, so one concatenation is
        // enough at any depth.
        mTransformToBatch = GNAffineTransformConcat(nodeToParentTransform(), parentSprite->mTransformToBatch);
    } else {
        // A foreign parent has no transform to batch; place the sprite as if directly in the batch.
        mTransformToBatch = nodeToParentTransform();
    }

    const GNAffineTransform& t = mTransformToBatch;
    const float x1 = mOffsetPosition.x;
    const float y1 = mOffsetPosition.y;
    const float x2 = x1 + mRect.size.width;
    const float y2 = y1 + mRect.size.height;
    // Applies the matrix to one corner. For a quarter turn (a = 0, b = 1, c = -1, d = 0) with tx =
    // 100 and ty = 50, the point (10, 20) lands on (80, 60).
    auto corner = [&](float x, float y) {
        return gnVertex3F{x * t.a + y * t.c + t.tx, x * t.b + y * t.d + t.ty, mVertexZ};
    };
    writeBatchedVertices(atlasSlot(), corner(x1, y1), corner(x2, y1), corner(x1, y2), corner(x2, y2));
}


// Called by the setters below. The flag also serves as a guard: several changes before the next
// updateTransform walk the children once. Outside a batch there is nothing to mark.
void GNSprite::markBatchedTransformDirty() {
    if (mBatchNode && !mRecursiveDirty) {
        mRecursiveDirty = true;
        mDirty = true;
        if (mHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void GNSprite::setDirtyRecursively(bool value) {
    mRecursiveDirty = value;
    setDirty(value);
    if (mHasChildren) {
        for (GNNode* child : GNArrayElements<GNNode>(mChildren)) {
            // A child that is not a sprite has no quad in the atlas, so it is passed over together
            // with everything below it.
            if (auto* sprite = dynamic_cast<GNSprite*>(child)) {
                sprite->setDirtyRecursively(true);
            }
        }
    }
}

// Marks the sprite and its ancestors below the batch node. sortAllChildren returns at once where
// the flag is clear, so an unmarked ancestor would keep the sort from reaching this branch.
void GNSprite::setReorderChildDirtyRecursively() {
    // Ends the climb early. The first parent's call marks the higher ancestors itself, so the
    // loop's later calls return here.
    if (mReorderChildDirty) {
        return;
    }
    mReorderChildDirty = true;
    GNNode* batchAsNode = mBatchNode;
    for (GNNode* node = mParent; node && node != batchAsNode; node = node->getParent()) {
        auto* sprite = dynamic_cast<GNSprite*>(node);
        if (!sprite) {
            break;
        }
        sprite->setReorderChildDirtyRecursively();
    }
}

// This and the setters below store the value in the base, then ask for a new quad, because a
// batched sprite has its transform worked into its atlas corners.
void GNSprite::setPosition(const GNPoint& position) {
    GNNode::setPosition(position);
    markBatchedTransformDirty();
}

void GNSprite::setRotation(float rotation) {
    GNNode::setRotation(rotation);
    markBatchedTransformDirty();
}

void GNSprite::setRotationX(float rotationX) {
    GNNode::setRotationX(rotationX);
    markBatchedTransformDirty();
}

void GNSprite::setRotationY(float rotationY) {
    GNNode::setRotationY(rotationY);
    markBatchedTransformDirty();
}

void GNSprite::setSkewX(float skewX) {
    GNNode::setSkewX(skewX);
    markBatchedTransformDirty();
}

void GNSprite::setSkewY(float skewY) {
    GNNode::setSkewY(skewY);
    markBatchedTransformDirty();
}

void GNSprite::setScaleX(float scaleX) {
    GNNode::setScaleX(scaleX);
    markBatchedTransformDirty();
}

void GNSprite::setScaleY(float scaleY) {
    GNNode::setScaleY(scaleY);
    markBatchedTransformDirty();
}

void GNSprite::setScale(float scale) {
    GNNode::setScale(scale);
    markBatchedTransformDirty();
}

void GNSprite::setVertexZ(float vertexZ) {
    // Batched corners carry the depth themselves, so a change of z needs a new quad although the
    // two-dimensional transform stays the same.
    GNNode::setVertexZ(vertexZ);
    markBatchedTransformDirty();
}

void GNSprite::setAnchorPoint(const GNPoint& anchorPoint) {
    GNNode::setAnchorPoint(anchorPoint);
    markBatchedTransformDirty();
}

void GNSprite::setVisible(bool visible) {
    GNNode::setVisible(visible);
    // Children take over the hidden state in updateQuadInBatchSpace, so showing or hiding has to
    // mark them as well.
    markBatchedTransformDirty();
}

void GNSprite::ignoreAnchorPointForPosition(bool ignore) {
    // Unlike the setters above, this one sets no dirty mark, so a batched quad would not follow
    // the change.
    GNAssert(mBatchNode == nullptr, "ignoreAnchorPointForPosition is invalid in GNSprite");
    GNNode::ignoreAnchorPointForPosition(ignore);
}

// Children

void GNSprite::addChild(GNNode* child) {
    GNNode::addChild(child);
}

void GNSprite::addChild(GNNode* child, int zOrder) {
    GNNode::addChild(child, zOrder);
}

void GNSprite::addChild(GNNode* child, int zOrder, int tag) {
    if (!gnCheck(child != nullptr, "Argument must be non-NULL")) {
        return;
    }
    if (mBatchNode) {
        // The batch can only hold sprites of its own texture: refuse anything else.
        auto* childSprite = dynamic_cast<GNSprite*>(child);
        if (!gnCheck(childSprite != nullptr,
                     "GNSprite only supports GNSprites as children when using GNSpriteBatchNode")) {
            return;
        }
        // Names are compared rather than objects, so two texture objects over one GL texture
        // match. Both checks come before any change: a refused child leaves sprite and batch as
        // they were.
        GNTexture2D* childTexture = childSprite->getTexture();
        GNTexture2D* atlasTexture = mTextureAtlas ? mTextureAtlas->getTexture() : nullptr;
        const uint32_t childName = childTexture ? childTexture->getName() : 0;
        const uint32_t atlasName = atlasTexture ? atlasTexture->getName() : 0;
        if (!gnCheck(childName == atlasName, "")) {
            return;
        }
        mBatchNode->appendChild(childSprite);
        // Without the mark, sorting would pass over this branch and the new child's z order would
        // have no effect.
        if (!mReorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    GNNode::addChild(child, zOrder, tag);
    // Lets dirty marks travel down to the children. It stays true when children are removed one by
    // one; the walk then just finds an empty list.
    mHasChildren = true;
}

void GNSprite::reorderChild(GNNode* child, int zOrder) {
    if (!gnCheck(child != nullptr, "")) {
        return;
    }
    if (!gnCheck(mChildren != nullptr && mChildren->containsObject(child), "")) {
        return;
    }
    // An unchanged z order leaves before anything is flagged, so it costs no sort.
    if (zOrder == child->getZOrder()) {
        return;
    }
    if (mBatchNode && !mReorderChildDirty) {
        setReorderChildDirtyRecursively();
        mBatchNode->reorderBatch(true);
    }
    GNNode::reorderChild(child, zOrder);
}

void GNSprite::removeChild(GNNode* child, bool cleanup) {
    if (mBatchNode) {
        if (auto* childSprite = dynamic_cast<GNSprite*>(child)) {
            // The quad leaves the atlas first, because the base call may drop the last reference
            // to the child.
            mBatchNode->removeSpriteFromAtlas(childSprite);
        }
    }
    GNNode::removeChild(child, cleanup);
}

void GNSprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (mBatchNode) {
        // Takes out the quads alone; the list of children is emptied by the base call after the
        // loop.
        for (GNNode* child : GNArrayElements<GNNode>(mChildren)) {
            if (auto* childSprite = dynamic_cast<GNSprite*>(child)) {
                mBatchNode->removeSpriteFromAtlas(childSprite);
            }
        }
    }
    GNNode::removeAllChildrenWithCleanup(cleanup);
    mHasChildren = false;
}

void GNSprite::sortAllChildren() {
    if (!mReorderChildDirty) {
        return;
    }
    // The node's sort is the same stable insertion sort (z order, then order of arrival).
    GNNode::sortAllChildren();
    // In a batch the nested sprites share one atlas, so their lists are put in order too. A child
    // sprite whose own flag is clear returns at once.
    if (mBatchNode) {
        for (GNNode* child : GNArrayElements<GNNode>(mChildren)) {
            child->sortAllChildren();
        }
    }
    mReorderChildDirty = false;
}

} // namespace gannet
