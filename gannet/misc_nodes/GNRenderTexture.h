#pragma once

// A node that owns an off-screen framebuffer with a texture as its colour attachment: what is drawn
// between begin and endToLua lands in the texture, which a sprite child shows and which can be read back
// into an image or saved as a file.

#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstdint>

namespace gannet {

class GNSprite;

class GNRenderTexture : public GNNode {
public:
    GNRenderTexture() = default;
    ~GNRenderTexture() override;

    // Autoreleased; null when the initialisation fails. A depthStencilFormat of 0 means no depth or
    // stencil buffer.
    static GNRenderTexture* create(int width, int height, GNTexture2DPixelFormat format,
                                   uint32_t depthStencilFormat);
    static GNRenderTexture* create(int width, int height, GNTexture2DPixelFormat format);
    static GNRenderTexture* create(int width, int height);

    // Width and height in points.
    bool initWithWidthAndHeight(int width, int height, GNTexture2DPixelFormat format);
    bool initWithWidthAndHeight(int width, int height, GNTexture2DPixelFormat format,
                                uint32_t depthStencilFormat);

    void draw() override;
    // Visits the sprite and draws; the other children are drawn only by auto-draw.
    void visit() override;

    virtual GNSprite* getSprite();
    virtual void setSprite(GNSprite* sprite);

    // Every begin must be followed by endToLua before the frame ends.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void endToLua();

    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil buffer of whatever framebuffer is bound: the texture's only between begin and
    // endToLua.
    void clearStencil(int stencilValue);

    // The caller owns the image; null without a texture.
    GNImage* newGNImage(bool flipImage = true);
    // PNG when the path contains ".png", JPEG otherwise.
    bool saveToFile(const char* path);
    // Saves under the writable folder; the name must not leave it. The file type follows the name, as
    // above, whatever the format.
    bool saveToFile(const char* fileName, GNImage::EImageFormat format);

    uint32_t getClearFlags() const { return mClearFlags; }
    void setClearFlags(uint32_t clearFlags) { mClearFlags = clearFlags; }
    const gnColor4F& getClearColor() const { return mClearColor; }
    void setClearColor(const gnColor4F& clearColor) { mClearColor = clearColor; }
    float getClearDepth() const { return mClearDepth; }
    void setClearDepth(float clearDepth) { mClearDepth = clearDepth; }
    int getClearStencil() const { return mClearStencil; }
    void setClearStencil(float clearStencil) { mClearStencil = static_cast<int>(clearStencil); }
    bool isAutoDraw() const { return mAutoDraw; }
    void setAutoDraw(bool autoDraw) { mAutoDraw = autoDraw; }

private:
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        uint32_t flags);
    // Clears the mask's buffers with these values and puts the GL's own clear values back.
    static void clearKeepingClearValues(uint32_t flags, const gnColor4F& color, float depthValue,
                                        int stencilValue);

    GNSprite* mSprite = nullptr;
    uint32_t mFramebuffer = 0;
    uint32_t mDepthRenderBuffer = 0;
    int32_t mOldFBO = 0;
    GNTexture2D* mTexture = nullptr;
    GNTexture2D* mTextureCopy = nullptr;
    GNTexture2DPixelFormat mPixelFormat = kGNTexture2DPixelFormat_RGBA8888;
    uint32_t mClearFlags = 0;
    gnColor4F mClearColor = {0, 0, 0, 0};
    float mClearDepth = 0.0f;
    int mClearStencil = 0;
    bool mAutoDraw = false;
};

} // namespace gannet
