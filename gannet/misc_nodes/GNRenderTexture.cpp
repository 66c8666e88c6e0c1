/*
 * Redirects drawing into a texture by binding its own framebuffer, and shows, reads back or saves
 * the result. Initialisation builds the texture, the framebuffer with its optional depth buffer,
 * and a sprite on the texture. begin switches framebuffer, viewport and matrices over and endToLua
 * switches them back; clear, clearDepth, draw and newGNImage wrap their work in that pair. The
 * framebuffer to go back to is kept in one member, which rules out a second begin on the same
 * object before endToLua.
 */
#include "gannet/misc_nodes/GNRenderTexture.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNUtils.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace gannet {

namespace {

// A name for the writable folder that stays inside it: no folder separators and no parent step.
bool isPlainFileName(const char* fileName) {
    if (!fileName) {
        return false;
    }
    const std::string name(fileName);
    return name.find_first_of("/\\") == std::string::npos && name != "..";
}

} // namespace

// mTexture isn't released here: initialisation gave up its own reference once the sprite held the
// texture. The tests are needed because a failed initialisation may have made only some of these.
GNRenderTexture::~GNRenderTexture() {
    if (mSprite) {
        mSprite->release();
    }
    if (mTextureCopy) {
        mTextureCopy->release();
    }
    if (mFramebuffer) {
        glDeleteFramebuffers(1, &mFramebuffer);
    }
    if (mDepthRenderBuffer) {
        glDeleteRenderbuffers(1, &mDepthRenderBuffer);
    }
}

GNRenderTexture* GNRenderTexture::create(int width, int height, GNTexture2DPixelFormat format,
                                         uint32_t depthStencilFormat) {
    return gnCreateAutoreleased<GNRenderTexture>([&](GNRenderTexture* renderTexture) {
        return renderTexture->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

GNRenderTexture* GNRenderTexture::create(int width, int height, GNTexture2DPixelFormat format) {
    return create(width, height, format, 0);
}

GNRenderTexture* GNRenderTexture::create(int width, int height) {
    return create(width, height, kGNTexture2DPixelFormat_RGBA8888, 0);
}

bool GNRenderTexture::initWithWidthAndHeight(int width, int height, GNTexture2DPixelFormat format) {
    return initWithWidthAndHeight(width, height, format, 0);
}

bool GNRenderTexture::initWithWidthAndHeight(int width, int height, GNTexture2DPixelFormat format,
                                             uint32_t depthStencilFormat) {
    GNAssert(format != kGNTexture2DPixelFormat_A8,
             "only RGB and RGBA formats are valid for a render texture");

    // At a scale factor of 2, 100 points become 200 pixels. Without support for non-power-of-two
    // textures the storage grows to 256, while the content size stays at 200 and leaves the
    // padding out.
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const int pixelsWide = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelsHigh = static_cast<int>(static_cast<float>(height) * scale);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mOldFBO);

    // A negative size is as impossible to allocate as a huge one.
    if (pixelsWide < 0 || pixelsHigh < 0) {
        return false;
    }
    uint64_t storageWide = static_cast<uint64_t>(pixelsWide);
    uint64_t storageHigh = static_cast<uint64_t>(pixelsHigh);
    if (!GNConfiguration::sharedConfiguration()->supportsNPOT()) {
        storageWide = gnNextPOT(storageWide);
        storageHigh = gnNextPOT(storageHigh);
    }
    // Four bytes per pixel cover RGBA8888, and zeroes give the texture defined contents before the
    // first draw. The block serves both textures, so it is freed only at the end.
    void* zeroed = std::calloc(static_cast<size_t>(storageWide * storageHigh), 4);
    if (!zeroed) {
        return false;
    }

    mPixelFormat = format;
    const GNSize contentSizeInPixels(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    mTexture = new GNTexture2D();
    mTexture->initWithData(zeroed, format, static_cast<unsigned int>(storageWide),
                           static_cast<unsigned int>(storageHigh), contentSizeInPixels);
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);

    if (GNConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        mTextureCopy = new GNTexture2D();
        mTextureCopy->initWithData(zeroed, format, static_cast<unsigned int>(storageWide),
                                   static_cast<unsigned int>(storageHigh), contentSizeInPixels);
    }

    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &mDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthRenderBuffer);
        // OpenGL ES 2.0 wants the attachments of a framebuffer to have the same size, so the depth
        // buffer takes the storage size, padding included.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(storageWide),
                              static_cast<GLsizei>(storageHigh));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthRenderBuffer);
        // This packed format holds depth and stencil together, so the one renderbuffer is attached
        // at both points. Other formats get a depth attachment only.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      mDepthRenderBuffer);
        }
    }

    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        mTexture->setAliasTexParameters();
        setSprite(GNSprite::createWithTexture(mTexture));
        // The sprite keeps the texture.
        mTexture->release();
        if (mSprite) {
            // The framebuffer fills its texture from the bottom row up, so the sprite is turned
            // over to show the picture upright. The blend function takes the texture's colours as
            // already multiplied by their alpha.
            mSprite->setScaleY(-1);
            mSprite->setBlendFunc(gnBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
            mAutoDraw = false;
            addChild(mSprite);
        } else {
            // With no sprite to hold the texture, the release above gave up the only reference
            // taken here, so the pointer must not stay set: begin and newGNImage test it.
            mTexture = nullptr;
            complete = false;
        }
    } else {
        GNAssert(false, "Render Texture : Could not attach texture to framebuffer");
        mTexture->release();
        mTexture = nullptr;
    }

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mOldFBO));
    std::free(zeroed);
    return complete;
}

GNSprite* GNRenderTexture::getSprite() {
    return mSprite;
}

void GNRenderTexture::setSprite(GNSprite* sprite) {
    gnAssignRetained(mSprite, sprite);
}

void GNRenderTexture::begin() {
    // Quads still waiting belong to the framebuffer bound so far and have to be drawn before the
    // binding changes.
    GNQuadBatch::flushPending();
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLPushMatrix();
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLPushMatrix();

    GNDirector* director = GNDirector::sharedDirector();
    director->setProjection(director->getProjection());

    // Without a texture (a failed initialisation) the viewport and ratios follow the window.
    const GNSize texSize = mTexture ? mTexture->getContentSizeInPixels() : director->getWinSizeInPixels();
    const GNSize winSize = director->getWinSize();
    const float scale = director->getContentScaleFactor();
    // A window 960 pixels wide and a texture of 480 give a ratio of 2 and clip planes at -0.5 and
    // 0.5, which scale by 2 / (0.5 + 0.5) = 2. That makes up for the viewport being half as wide,
    // so things drawn into the texture keep their size in pixels.
    const float widthRatio = winSize.width * scale / texSize.width;
    const float heightRatio = winSize.height * scale / texSize.height;

    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    mxMat4 orthographic;
    mxMat4OrthographicProjection(&orthographic, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    mxGLMultMatrix(&orthographic);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);

    // These GPUs clear the bound colour attachment on bind; clearing a stand-in keeps the texture's
    // contents.
    if (mTextureCopy && mTexture && GNConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextureCopy->getName(),
                               0);
        GN_CHECK_GL_ERROR();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture->getName(), 0);
    }
}

// Each public overload adds one buffer to the mask; values for buffers outside the mask are passed
// as 0 and go unused.
void GNRenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void GNRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GNRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GNRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     uint32_t flags) {
    begin();
    clearKeepingClearValues(flags, gnColor4F{r, g, b, a}, depthValue, stencilValue);
}

void GNRenderTexture::clearKeepingClearValues(uint32_t flags, const gnColor4F& color, float depthValue,
                                              int stencilValue) {
    // glClear takes its values from global GL state that other code may rely on, so a value is
    // read before it is replaced. Only the buffers in the mask are touched, and the same tests
    // guard saving and restoring.
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(color.r, color.g, color.b, color.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }
    glClear(flags);
    if (flags & GL_COLOR_BUFFER_BIT) {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(oldDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(oldStencil);
    }
}

void GNRenderTexture::endToLua() {
    // The quads batched since begin belong in the texture, so they go out before the old
    // framebuffer returns. The pops below answer the pushes in begin: a call without begin would
    // take a matrix that someone else pushed.
    GNQuadBatch::flushPending();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mOldFBO));
    GNDirector::sharedDirector()->setViewport();
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLPopMatrix();
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLPopMatrix();
}

void GNRenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    endToLua();
}

void GNRenderTexture::clearDepth(float depthValue) {
    begin();
    clearKeepingClearValues(GL_DEPTH_BUFFER_BIT, gnColor4F{0, 0, 0, 0}, depthValue, 0);
    endToLua();
}

void GNRenderTexture::clearStencil(int stencilValue) {
    clearKeepingClearValues(GL_STENCIL_BUFFER_BIT, gnColor4F{0, 0, 0, 0}, 0, stencilValue);
}

void GNRenderTexture::visit() {
    if (!mVisible) {
        return;
    }
    const bool gridActive = beginSelfDrawnVisit();
    // The sprite goes first and begin flushes the batch, so with auto-draw on, a frame shows what
    // the texture held before this frame's children are painted.
    if (mSprite) {
        mSprite->visit();
    }
    draw();
    endSelfDrawnVisit(gridActive);
    mOrderOfArrival = 0;
}

void GNRenderTexture::draw() {
    if (!mAutoDraw) {
        return;
    }
    begin();
    // With no flags set the former contents stay and the children are painted over them.
    if (mClearFlags) {
        clearKeepingClearValues(mClearFlags, mClearColor, mClearDepth, mClearStencil);
    }
    sortAllChildren();
    // A visit may add or remove siblings: the walk reads the count again for every child.
    for (GNNode* child : GNArrayElements<GNNode>(mChildren)) {
        // The sprite shows the very texture being drawn into, and sampling a texture while it is
        // the colour attachment gives undefined results.
        if (child != mSprite) {
            child->visit();
        }
    }
    endToLua();
}

GNImage* GNRenderTexture::newGNImage(bool flipImage) {
    GNAssert(mPixelFormat == kGNTexture2DPixelFormat_RGBA8888, "only RGBA8888 can be saved as image");
    if (!mTexture) {
        return nullptr;
    }
    const GNSize size = mTexture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t byteCount = rowBytes * static_cast<size_t>(height);

    auto* image = new GNImage();
    auto* read = static_cast<unsigned char*>(std::malloc(byteCount));
    auto* flipped = static_cast<unsigned char*>(std::malloc(byteCount));
    if (read && flipped) {
        begin();
        // With an alignment of 1 the rows follow each other without padding, as rowBytes assumes.
        // A row of 101 pixels takes 404 bytes; an alignment of 8 would stretch it to 408 and run
        // past the buffer. The setting stays at 1 afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read);
        endToLua();

        const unsigned char* pixels = read;
        if (flipImage) {
            // The GL reads the bottom row first; the image starts with the top one.
            for (int row = 0; row < height; ++row) {
                // For a height of 3, row 0 takes row 2 of the read, row 1 stays and row 2 takes
                // row 0. Copying within one buffer would overwrite rows still to be read.
                std::memcpy(flipped + static_cast<size_t>(row) * rowBytes,
                            read + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes);
            }
            pixels = flipped;
        }
        image->initWithImageData(pixels, static_cast<int>(byteCount), GNImage::kFmtRawData, width, height, 8);
    }
    std::free(read);
    std::free(flipped);
    return image;
}

bool GNRenderTexture::saveToFile(const char* path) {
    GNImage* image = newGNImage(true);
    if (!image) {
        return false;
    }
    const bool saved = image->saveToFile(path, false);
    // newGNImage hands over the reference it created, so the image is released whether or not the
    // save worked.
    image->release();
    return saved;
}

bool GNRenderTexture::saveToFile(const char* fileName, GNImage::EImageFormat format) {
    GNAssert(format == GNImage::kFmtJpg || format == GNImage::kFmtPng,
             "the image can only be saved as JPG or PNG format");
    // Scripts pass names too: a path out of the writable folder must not be written.
    if (!gnCheck(isPlainFileName(fileName), "the file name must not leave the writable folder")) {
        return false;
    }
    GNImage* image = newGNImage(true);
    if (!image) {
        return false;
    }
    // The name is appended as it is, so the writable path has to end with a separator.
    const std::string fullPath = GNFileUtils::sharedFileUtils()->getWritablePath() + fileName;
    const bool saved = image->saveToFile(fullPath.c_str(), false);
    image->release();
    return saved;
}

} // namespace gannet
