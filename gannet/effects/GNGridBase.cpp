/*
 * Runs the off-screen pass of a grid effect and holds what both mesh kinds need for it.
 * Initialisation checks the size, attaches the texture to a grabber and has the derived kind build
 * its mesh. In a frame, beforeDraw switches projection and render target, the subtree draws, and
 * afterDraw undoes both and blits the texture through the mesh. beforeDraw and afterDraw must be
 * paired, since the projection and framebuffer to restore are kept in members between them.
 */
#include "gannet/effects/GNGridBase.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUtils.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>

namespace gannet {

namespace {

// Texture sides past this are beyond any GL implementation; refusing them keeps the buffer size sane.
constexpr uint64_t kLargestTextureSide = 1u << 15;

// NaN fails the first comparison, so it is refused along with fractions, zero and negatives.
bool isWholeCount(float value) {
    return value >= 1.0f && value <= 65536.0f && std::floor(value) == value;
}

} // namespace

bool gnGridSizeFits(const GNSize& gridSize, bool tiled) {
    bool fits = isWholeCount(gridSize.width) && isWholeCount(gridSize.height);
    if (fits) {
        // Doubles hold these products exactly where a float could round at the limit. A shared
        // grid of 255 x 255 has 256 * 256 = 65,536 vertices and fits, while 256 x 255 has 65,792
        // and does not. A tile needs four vertices, hence 16,384 tiles.
        const double across = gridSize.width;
        const double up = gridSize.height;
        fits = tiled ? across * up <= 16384.0 : (across + 1.0) * (up + 1.0) <= 65536.0;
    }
    if (!fits) {
        gnLogError("gannet: GNGrid: unsupported grid size %g x %g", static_cast<double>(gridSize.width),
                   static_cast<double>(gridSize.height));
    }
    return fits;
}

GNGridBase::GNGridBase() = default;

GNGridBase::~GNGridBase() = default;

GNGridBase* GNGridBase::create(const GNSize& gridSize) {
    return gnCreateAutoreleased<GNGridBase>([&](GNGridBase* grid) { return grid->initWithSize(gridSize); });
}

GNGridBase* GNGridBase::create(const GNSize& gridSize, GNTexture2D* texture, bool flipped) {
    return gnCreateAutoreleased<GNGridBase>(
        [&](GNGridBase* grid) { return grid->initWithSize(gridSize, texture, flipped); });
}

bool GNGridBase::initWithSize(const GNSize& gridSize) {
    const GNSize winSize = GNDirector::sharedDirector()->getWinSizeInPixels();
    // Converting a negative float to an unsigned type is undefined, so the size is clamped at 0
    // first. A 480 x 320 window gives a 512 x 512 texture.
    const uint64_t wide = gnNextPOT(static_cast<uint64_t>(std::fmax(winSize.width, 0.0f)));
    const uint64_t high = gnNextPOT(static_cast<uint64_t>(std::fmax(winSize.height, 0.0f)));
    void* pixels = nullptr;
    if (wide <= kLargestTextureSide && high <= kLargestTextureSide) {
        // Zeroed memory makes the texture start out transparent. calloc multiplies by the 4 bytes
        // a pixel itself and returns null if that overflows.
        pixels = std::calloc(static_cast<size_t>(wide * high), 4);
    }
    if (!pixels) {
        gnLogError("gannet: GNGrid: not enough memory.");
        return false;
    }
    auto* texture = new GNTexture2D();
    const bool uploaded =
        texture->initWithData(pixels, kGNTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(wide),
                              static_cast<unsigned int>(high), winSize);
    std::free(pixels);
    // The result counts: a grid that could not be set up must not be installed on a node.
    const bool initialised = uploaded && initWithSize(gridSize, texture, false);
    // Drops the reference from new; after a successful setup mTexture holds its own.
    texture->release();
    return initialised;
}

bool GNGridBase::initWithSize(const GNSize& gridSize, GNTexture2D* texture, bool flipped) {
    if (!gnCheck(texture != nullptr, "GNGrid: a grid needs a texture")) {
        return false;
    }
    if (!supportsGridSize(gridSize)) {
        return false;
    }
    // Members change only after both checks pass, so a refused call leaves an earlier setup
    // intact.
    mActive = false;
    mReuseGrid = 0;
    mGridSize = gridSize;
    mTexture = texture;
    mIsTextureFlipped = flipped;
    const GNSize contentSize = texture->getContentSize();
    // The size check guarantees divisors of at least 1. A 480-point wide texture over 15 columns
    // gives a step of 32.
    mStep = GNPoint(contentSize.width / gridSize.width, contentSize.height / gridSize.height);
    mGrabber = gnCreateAutoreleased<GNGrabber>([](GNGrabber*) { return true; });
    mGrabber->grab(texture);
    mShaderProgram = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture);
    // Must come last: the derived kinds read the grid size, step, texture and flip flag set above.
    calculateVertexPoints();
    return true;
}

bool GNGridBase::supportsGridSize(const GNSize& gridSize) const {
    return gnGridSizeFits(gridSize, false);
}

bool GNGridBase::isWholePosition(const GNPoint& position) {
    // The range test precedes the casts because converting a float outside the uint32_t range is
    // undefined. A value such as 2.5 casts to 2 and then fails the comparison.
    const bool whole = position.x >= 0.0f && position.y >= 0.0f && position.x < 4294967296.0f &&
                       position.y < 4294967296.0f &&
                       position.x == static_cast<float>(static_cast<uint32_t>(position.x)) &&
                       position.y == static_cast<float>(static_cast<uint32_t>(position.y));
    return gnCheck(whole, "Numbers must be integers");
}

void GNGridBase::setActive(bool active) {
    mActive = active;
    if (!active) {
        GNDirector* director = GNDirector::sharedDirector();
        // Setting the current projection again looks redundant, but set2DProjection replaces the
        // matrices without changing the director's setting.
        director->setProjection(director->getProjection());
    }
}

void GNGridBase::setIsTextureFlipped(bool flipped) {
    // A rebuild discards the deformed vertices as well as the originals, so an unchanged flag must
    // not cause one.
    if (mIsTextureFlipped != flipped) {
        mIsTextureFlipped = flipped;
        calculateVertexPoints();
    }
}

void GNGridBase::set2DProjection() {
    const GNSize size = GNDirector::sharedDirector()->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLLoadIdentity();
    mxMat4 orthographic;
    mxMat4OrthographicProjection(&orthographic, 0, size.width, 0, size.height, -1, 1);
    mxGLMultMatrix(&orthographic);
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLLoadIdentity();
    gnSetProjectionMatrixDirty();
}

void GNGridBase::beforeDraw() {
    // Quads queued before this node belong to the outer target and must be drawn before the
    // projection and framebuffer change.
    GNQuadBatch::flushPending();
    mDirectorProjection = GNDirector::sharedDirector()->getProjection();
    set2DProjection();
    if (mGrabber) {
        mGrabber->beforeRender(mTexture);
    }
}

void GNGridBase::afterDraw(GNNode* target) {
    // Quads queued by the subtree must reach the grid texture while its framebuffer is still
    // bound.
    GNQuadBatch::flushPending();
    if (mGrabber) {
        mGrabber->afterRender(mTexture);
    }
    GNDirector::sharedDirector()->setProjection(mDirectorProjection);
    if (target) {
        GNCamera* camera = target->getCamera();
        if (camera->isDirty()) {
            // The two translations make the camera's transform act about the target's anchor point
            // instead of its origin.
            const GNPoint offset = target->getAnchorPointInPoints();
            mxGLTranslatef(offset.x, offset.y, 0.0f);
            camera->locate();
            mxGLTranslatef(-offset.x, -offset.y, 0.0f);
        }
    }
    // Binding waits until the grabber has restored the old framebuffer, because sampling a texture
    // that is also the colour target is undefined in GL.
    gnGLBindTexture2D(mTexture ? mTexture->getName() : 0);
    blit();
}

void GNGridBase::drawMesh(const void* vertices, const void* texCoordinates,
                          const std::vector<uint16_t>& indices) {
    if (indices.empty()) {
        return;
    }
    if (mShaderProgram) {
        mShaderProgram->use();
        mShaderProgram->setUniformsForBuiltins();
    }
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position | kGNVertexAttribFlag_TexCoords);
    // The stride of 0 means tightly packed floats, so a tile's quad reads as four consecutive
    // positions. These are client-memory pointers: with a vertex buffer bound, GL would take them
    // as offsets. The arrays must stay unchanged until glDrawElements returns.
    glVertexAttribPointer(kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    ++g_uNumberOfDraws;
}

// The base class has no vertex arrays, so this and the two methods below assert; GNMeshGrid and
// the concrete kinds override them.
void GNGridBase::blit() {
    GNAssert(false, "");
}

void GNGridBase::reuse() {
    GNAssert(false, "");
}

void GNGridBase::calculateVertexPoints() {
    GNAssert(false, "");
}

} // namespace gannet
