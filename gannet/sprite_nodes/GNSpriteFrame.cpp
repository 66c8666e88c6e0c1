/*
 * Builds sprite frames from a texture or a file name and keeps their geometry in points and
 * pixels, where pixels are points times the content scale factor. The init forms that take a
 * rectangle in points convert it and call the pixel forms; the file-name form in turn runs the
 * texture form with a null texture, so a single function fills in the geometry. A frame that holds
 * no texture but has a file name asks the texture cache when getTexture is called.
 */
#include "gannet/sprite_nodes/GNSpriteFrame.h"

#include "gannet/base/GNDirector.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <utility>

namespace gannet {

namespace {

// Read anew at each conversion. A frame keeps the values worked out with the factor of that moment
// until a setter or an init runs again.
float contentScaleFactor() {
    return GNDirector::sharedDirector()->getContentScaleFactor();
}

// With a factor of 2, origin (10, 5) and size 20 x 30 become (20, 10) and 40 x 60.
GNRect rectToPixels(const GNRect& rect, float factor) {
    return GNRect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                  rect.size.height * factor);
}

GNRect rectToPoints(const GNRect& rect, float factor) {
    return GNRect(rect.origin.x / factor, rect.origin.y / factor, rect.size.width / factor,
                  rect.size.height / factor);
}

} // namespace

GNSpriteFrame::GNSpriteFrame() = default;

GNSpriteFrame::~GNSpriteFrame() {
    if (mTexture) {
        mTexture->release();
    }
}

GNSpriteFrame* GNSpriteFrame::create(const char* filename, const GNRect& rect) {
    // The init result can be ignored because each init form returns true. The frame is
    // autoreleased, so a caller that keeps it has to retain it.
    auto* frame = new GNSpriteFrame();
    frame->initWithTextureFilename(filename, rect);
    frame->autorelease();
    return frame;
}

GNSpriteFrame* GNSpriteFrame::create(const char* filename, const GNRect& rect, bool rotated,
                                     const GNPoint& offset, const GNSize& originalSize) {
    auto* frame = new GNSpriteFrame();
    frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

GNSpriteFrame* GNSpriteFrame::createWithTexture(GNTexture2D* texture, const GNRect& rect) {
    auto* frame = new GNSpriteFrame();
    frame->initWithTexture(texture, rect);
    frame->autorelease();
    return frame;
}

GNSpriteFrame* GNSpriteFrame::createWithTexture(GNTexture2D* texture, const GNRect& rect, bool rotated,
                                                const GNPoint& offset, const GNSize& originalSize) {
    auto* frame = new GNSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

// The rectangle's own size doubles as the original size and the offset is zero, which describes an
// untrimmed, unrotated image.
bool GNSpriteFrame::initWithTexture(GNTexture2D* texture, const GNRect& rect) {
    const GNRect rectInPixels = rectToPixels(rect, contentScaleFactor());
    return initWithTexture(texture, rectInPixels, false, GNPointZero, rectInPixels.size);
}

bool GNSpriteFrame::initWithTextureFilename(const char* filename, const GNRect& rect) {
    const GNRect rectInPixels = rectToPixels(rect, contentScaleFactor());
    return initWithTextureFilename(filename, rectInPixels, false, GNPointZero, rectInPixels.size);
}

bool GNSpriteFrame::initWithTexture(GNTexture2D* texture, const GNRect& rectInPixels, bool rotated,
                                    const GNPoint& offsetInPixels, const GNSize& originalSizeInPixels) {
    // Null is accepted and drops a texture held before; a stored file name is left as it is.
    setTexture(texture);
    const float factor = contentScaleFactor();
    mRectInPixels = rectInPixels;
    mRect = rectToPoints(rectInPixels, factor);
    mOffsetInPixels = offsetInPixels;
    mOffset = offsetInPixels / factor;
    mOriginalSizeInPixels = originalSizeInPixels;
    mOriginalSize = originalSizeInPixels / factor;
    mRotated = rotated;
    return true;
}

bool GNSpriteFrame::initWithTextureFilename(const char* filename, const GNRect& rectInPixels, bool rotated,
                                            const GNPoint& offsetInPixels,
                                            const GNSize& originalSizeInPixels) {
    // With the texture set to null, getTexture falls through to the name stored below.
    initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    // A std::string cannot be assigned from a null pointer. A null name becomes the empty one,
    // which getTexture treats as no file.
    mTextureFilename = filename ? filename : "";
    return true;
}

void GNSpriteFrame::setRect(const GNRect& rect) {
    mRect = rect;
    mRectInPixels = rectToPixels(rect, contentScaleFactor());
}

void GNSpriteFrame::setRectInPixels(const GNRect& rectInPixels) {
    mRectInPixels = rectInPixels;
    mRect = rectToPoints(rectInPixels, contentScaleFactor());
}

void GNSpriteFrame::setOffset(const GNPoint& offset) {
    mOffset = offset;
    mOffsetInPixels = offset * contentScaleFactor();
}

void GNSpriteFrame::setOffsetInPixels(const GNPoint& offsetInPixels) {
    mOffsetInPixels = offsetInPixels;
    mOffset = offsetInPixels / contentScaleFactor();
}

void GNSpriteFrame::setTexture(GNTexture2D* texture) {
    if (texture == mTexture) {
        return;
    }
    gnAssignRetained(mTexture, texture);
}

GNTexture2D* GNSpriteFrame::getTexture() {
    if (mTexture) {
        return mTexture;
    }
    if (!mTextureFilename.empty()) {
        return GNTextureCache::sharedTextureCache()->addImage(mTextureFilename.c_str());
    }
    return nullptr;
}

void GNSpriteFrame::setPolygon(std::vector<gnPolygonVertex> vertices, std::vector<uint16_t> indices) {
    // Made once and then reused: a pointer from getPolygon survives later calls but sees the new
    // arrays.
    if (!mPolygon) {
        mPolygon = std::make_unique<gnSpriteFramePolygon>();
    }
    mPolygon->vertices = std::move(vertices);
    mPolygon->indices = std::move(indices);
}

GNObject* GNSpriteFrame::copyWithZone(GNZone* /*zone*/) {
    auto* copy = new GNSpriteFrame();
    // This init resets the texture to null, so setTexture has to come after it. The point values
    // are derived again from the pixel ones with the current factor.
    copy->initWithTextureFilename(mTextureFilename.c_str(), mRectInPixels, mRotated, mOffsetInPixels,
                                  mOriginalSizeInPixels);
    copy->setTexture(mTexture);
    if (mPolygon) {
        // A copy by value, so setPolygon on one frame leaves the other's arrays alone.
        copy->mPolygon = std::make_unique<gnSpriteFramePolygon>(*mPolygon);
    }
    return copy;
}

} // namespace gannet
