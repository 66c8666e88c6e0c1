/*
 * Does the GL work of a batch: it owns the two buffer objects, fills them and issues the indexed
 * draw. A draw passes from the subclass into drawArrays, which calls back uploadBuffers; the
 * subclass answers with its arrays through uploadArrays. That leaves both buffers bound, which the
 * attribute pointers and the draw call rely on. The dirty mark links the two halves: the subclass
 * sets it when its arrays change, and the upload clears it.
 */
#include "service/graphics/PolygonBatchNodeBase.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/graphics/PolygonBatchNode.h"

#include <GLES2/gl2.h>

#include <cstddef>

using namespace gannet;

namespace mvutil {

PolygonBatchNodeBase::PolygonBatchNodeBase() = default;

PolygonBatchNodeBase::~PolygonBatchNodeBase() {
    if (mVertexBuffer) {
        glDeleteBuffers(1, &mVertexBuffer);
    }
    if (mIndexBuffer) {
        glDeleteBuffers(1, &mIndexBuffer);
    }
}

bool PolygonBatchNodeBase::initWithTexture(GNTexture2D* texture) {
    if (!GNNode::init()) {
        return false;
    }
    mTexture = texture;
    // Premultiplied colours already contain their alpha; multiplying again would darken
    // half-transparent white from 128 to about 64. A null texture gets straight-alpha blending.
    if (texture && texture->hasPremultipliedAlpha()) {
        mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        mBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    mProgram = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
    return true;
}

void PolygonBatchNodeBase::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
}

gnBlendFunc PolygonBatchNodeBase::getBlendFunc() const {
    return mBlendFunc;
}

void PolygonBatchNodeBase::setTexture(GNTexture2D* texture) {
    mTexture = texture;
}

GNTexture2D* PolygonBatchNodeBase::getTexture() const {
    return mTexture;
}

// On success the result is the new count minus one, after a refusal the count itself, so comparing
// it with getVertexCount tells the two apart.
uint32_t PolygonBatchNodeBase::addVertex(const gnV3F_C4B_T2F& vertex) {
    const PolygonBatchRange range = allocateVertices(1);
    if (range.count == 1) {
        setVertex(range.start, vertex);
    }
    return range.start;
}

uint32_t PolygonBatchNodeBase::addVertex(float x, float y, float u, float v) {
    const PolygonBatchRange range = allocateVertices(1);
    if (range.count == 1) {
        setVertex(range.start, x, y, u, v);
    }
    return range.start;
}

uint32_t PolygonBatchNodeBase::addIndex(int value) {
    const PolygonBatchRange range = allocateIndices(1);
    if (range.count == 1) {
        setIndex(range.start, value);
    }
    return range.start;
}

uint32_t PolygonBatchNodeBase::addIndex(unsigned int value) {
    const PolygonBatchRange range = allocateIndices(1);
    if (range.count == 1) {
        setIndex(range.start, value);
    }
    return range.start;
}

GNGLProgram* PolygonBatchNodeBase::getShaderProgram() {
    return mProgram;
}

void PolygonBatchNodeBase::setShaderProgram(GNGLProgram* program) {
    mProgram = program;
}

void PolygonBatchNodeBase::cleanup() {
    GNNode::cleanup();
    // Non-empty ranges handed out before this now lie outside the arrays; the GL buffers stay
    // until the destructor.
    clearVertices();
    clearIndices();
}

void PolygonBatchNodeBase::reportOutside(const char* what) {
    gnReportAssert(what[0] == 'v' ? "PolygonBatchNode: vertex position outside the batch"
                                  : "PolygonBatchNode: index position outside the batch");
}

void PolygonBatchNodeBase::uploadArrays(const void* vertices, size_t vertexBytes, const void* indices,
                                        size_t indexBytes) {
    if (!mVertexBuffer) {
        glGenBuffers(1, &mVertexBuffer);
    }
    if (!mIndexBuffer) {
        glGenBuffers(1, &mIndexBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    // Both arrays are sent whole, even for one changed vertex. GL copies the data, so the vectors
    // may move their storage afterwards.
    if (mDirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices, GL_STATIC_DRAW);
        mDirty = false;
    }
}

void PolygonBatchNodeBase::drawArrays(uint32_t indexCount, uint32_t glIndexType, size_t firstIndexOffset) {
    // When this refuses, the dirty mark stays and the upload waits for a later draw.
    if (!beginNodeDraw()) {
        return;
    }
    gnGLBindTexture2D(mTexture ? mTexture->getName() : 0);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    // Must come before the attribute pointers: GL ties each of them to the buffer bound at that
    // moment and reads the last argument as a byte offset into it.
    uploadBuffers();

    constexpr GLsizei stride = sizeof(gnV3F_C4B_T2F);
    // Two components are read, so the stored z does not reach the shader.
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gnV3F_C4B_T2F, texCoords)));

    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), glIndexType,
                   reinterpret_cast<const void*>(firstIndexOffset));
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        gnLogError("PolygonBatchNode GL error 0x%08x", static_cast<unsigned int>(error));
    }

    // Unbound before the outlines, because code that passes client-side arrays would have its
    // pointers taken as offsets into these buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (PolygonBatchNode::isDebugDraw()) {
        drawTriangleOutlines();
    }
    ++g_uNumberOfDraws;
}

} // namespace mvutil
