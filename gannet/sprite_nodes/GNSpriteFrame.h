#pragma once

// A named piece of a texture: its rectangle, how the trimmed image sits inside its untrimmed size, whether
// it is stored rotated, and optionally a polygon cut out of it. Geometry is kept both in points and in
// pixels, related by the director's content scale factor.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gannet {

class GNTexture2D;

// x, y in points inside the untrimmed size (origin bottom left); u, v texture coordinates from 0 to 1.
struct gnPolygonVertex {
    float x, y, u, v;
};

// Triangles of a polygon frame: three indices into the vertices each.
struct gnSpriteFramePolygon {
    std::vector<gnPolygonVertex> vertices;
    std::vector<uint16_t> indices;
};

class GNSpriteFrame : public GNObject {
public:
    GNSpriteFrame();
    ~GNSpriteFrame() override;

    // Autoreleased. The two-argument forms take the rectangle in points, the five-argument forms every
    // value in pixels.
    static GNSpriteFrame* create(const char* filename, const GNRect& rect);
    static GNSpriteFrame* create(const char* filename, const GNRect& rect, bool rotated,
                                 const GNPoint& offset, const GNSize& originalSize);
    static GNSpriteFrame* createWithTexture(GNTexture2D* texture, const GNRect& rect);
    static GNSpriteFrame* createWithTexture(GNTexture2D* texture, const GNRect& rect, bool rotated,
                                            const GNPoint& offset, const GNSize& originalSize);

    bool initWithTexture(GNTexture2D* texture, const GNRect& rect);
    bool initWithTextureFilename(const char* filename, const GNRect& rect);
    bool initWithTexture(GNTexture2D* texture, const GNRect& rectInPixels, bool rotated,
                         const GNPoint& offsetInPixels, const GNSize& originalSizeInPixels);
    bool initWithTextureFilename(const char* filename, const GNRect& rectInPixels, bool rotated,
                                 const GNPoint& offsetInPixels, const GNSize& originalSizeInPixels);

    const GNRect& getRect() const { return mRect; }
    const GNRect& getRectInPixels() const { return mRectInPixels; }
    const GNPoint& getOffset() const { return mOffset; }
    const GNPoint& getOffsetInPixels() const { return mOffsetInPixels; }
    const GNSize& getOriginalSize() const { return mOriginalSize; }
    const GNSize& getOriginalSizeInPixels() const { return mOriginalSizeInPixels; }
    bool isRotated() const { return mRotated; }

    // These keep the other unit's value in step.
    void setRect(const GNRect& rect);
    void setRectInPixels(const GNRect& rectInPixels);
    void setOffset(const GNPoint& offset);
    void setOffsetInPixels(const GNPoint& offsetInPixels);
    // These store only the value given.
    void setOriginalSize(const GNSize& originalSize) { mOriginalSize = originalSize; }
    void setOriginalSizeInPixels(const GNSize& originalSizeInPixels) {
        mOriginalSizeInPixels = originalSizeInPixels;
    }
    void setRotated(bool rotated) { mRotated = rotated; }

    void setTexture(GNTexture2D* texture);
    // The held texture; else the texture cache's texture of the file name, which the frame does not keep.
    GNTexture2D* getTexture();
    const std::string& getTextureFilename() const { return mTextureFilename; }

    // Null for a rectangular frame.
    const gnSpriteFramePolygon* getPolygon() const { return mPolygon.get(); }
    void setPolygon(std::vector<gnPolygonVertex> vertices, std::vector<uint16_t> indices);

    // A new frame owned by the caller, sharing the texture and copying the polygon.
    GNObject* copyWithZone(GNZone* zone) override;

private:
    GNPoint mOffset;
    GNSize mOriginalSize;
    GNRect mRectInPixels;
    bool mRotated = false;
    GNRect mRect;
    GNPoint mOffsetInPixels;
    GNSize mOriginalSizeInPixels;
    GNTexture2D* mTexture = nullptr;
    std::string mTextureFilename;
    std::unique_ptr<gnSpriteFramePolygon> mPolygon;
};

} // namespace gannet
