/*
 * Turns particles into textured, coloured squares and draws them with one indexed GL call. The
 * quads live in one of two places: in mQuads, mirrored by a vertex and an index buffer, or in a
 * run of the batch node's atlas that begins at mAtlasIndex, and setBatchNode moves the system
 * between them. Corners and colours are rewritten by updateQuadWithParticle, while texture
 * coordinates change only when a texture or rectangle is set. Without a batch node, postStep
 * uploads the array and draw reads the buffers, so quads and indices must be filled before
 * setupVBO.
 */
#include "gannet/particle_nodes/GNParticleSystemQuad.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/particle_nodes/GNParticleBatchNode.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

constexpr size_t kQuadSize = sizeof(gnV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = 6;
constexpr float kDegreesToRadians = 0.017453292f;

// A colour channel of 0..1 as a byte; values outside (which a colour can drift to) are held at the ends.
uint8_t colorByte(float channel) {
    // The cast drops the fraction, so 0.5 gives 127.5 and then 127. A NaN channel ends up as 0,
    // because fmax returns its other operand.
    return static_cast<uint8_t>(std::fmin(std::fmax(channel * 255.0f, 0.0f), 255.0f));
}

// The quads of the batch atlas from first on, or null when the run of count quads does not fit in it.
gnV3F_C4B_T2F_Quad* batchRun(GNParticleBatchNode* batchNode, uint64_t first, uint64_t count) {
    GNTextureAtlas* atlas = batchNode->getTextureAtlas();
    // The sum is taken in 64 bits so that two large 32-bit values cannot wrap past the test. With
    // a capacity of 500, a run of 100 from 400 fits and one of 101 does not.
    if (!atlas || first + count > atlas->getCapacity()) {
        return nullptr;
    }
    gnV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    return quads ? quads + first : nullptr;
}

} // namespace

GNParticleSystemQuad::~GNParticleSystemQuad() {
    freeArraysAndBuffers();
}

GNParticleSystemQuad* GNParticleSystemQuad::create() {
    return gnCreateAutoreleased<GNParticleSystemQuad>([](GNParticleSystemQuad* system) { return system->init(); });
}

GNParticleSystemQuad* GNParticleSystemQuad::create(const char* plistFile) {
    return gnCreateAutoreleased<GNParticleSystemQuad>(
        [&](GNParticleSystemQuad* system) { return system->initWithFile(plistFile); });
}

GNParticleSystemQuad* GNParticleSystemQuad::createWithTotalParticles(unsigned int numberOfParticles) {
    return gnCreateAutoreleased<GNParticleSystemQuad>(
        [&](GNParticleSystemQuad* system) { return system->initWithTotalParticles(numberOfParticles); });
}

// Pointers and buffer names are cleared after release, so a repeated call finds nothing to free.
// The null mQuads also tells postStep and draw that the system has no quads of its own.
void GNParticleSystemQuad::freeArraysAndBuffers() {
    std::free(mQuads);
    std::free(mIndices);
    mQuads = nullptr;
    mIndices = nullptr;
    if (mBuffersVBO[0] != 0 || mBuffersVBO[1] != 0) {
        glDeleteBuffers(2, mBuffersVBO);
        mBuffersVBO[0] = mBuffersVBO[1] = 0;
    }
}

bool GNParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    // The base goes first because the allocations below are sized by mTotalParticles.
    if (!GNParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    // A batched system writes into its batch node's atlas and keeps no quads of its own.
    if (!mBatchNode) {
        if (!allocMemory()) {
            return false;
        }
        // The indices are written before setupVBO, which uploads both arrays.
        initIndices();
        setupVBO();
    }
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    return true;
}

// Ends with both arrays or with neither: if one allocation fails the other is released too, so a
// non-null mQuads implies a matching mIndices.
bool GNParticleSystemQuad::allocMemory() {
    GNAssert(mQuads == nullptr && mIndices == nullptr, "Memory already alloced");
    GNAssert(mBatchNode == nullptr, "Memory should not be alloced when not using batchNode");
    std::free(mQuads);
    std::free(mIndices);
    mQuads = static_cast<gnV3F_C4B_T2F_Quad*>(std::calloc(mTotalParticles, kQuadSize));
    mIndices = static_cast<GLushort*>(std::calloc(static_cast<size_t>(mTotalParticles) * kIndicesPerQuad,
                                                  sizeof(GLushort)));
    if (!mQuads || !mIndices) {
        gnLogError("gannet: Particle system: not enough memory");
        std::free(mQuads);
        std::free(mIndices);
        mQuads = nullptr;
        mIndices = nullptr;
        return false;
    }
    return true;
}

void GNParticleSystemQuad::initIndices() {
    if (mIndices) {
        gnFillQuadIndices(mIndices, mTotalParticles);
    }
}

void GNParticleSystemQuad::setupVBO() {
    // Old buffers are dropped first so that the method can run again after the arrays grow. On the
    // first run the names are zero, which glDeleteBuffers ignores.
    glDeleteBuffers(2, mBuffersVBO);
    glGenBuffers(2, mBuffersVBO);
    gnUploadQuadBuffers(mBuffersVBO, mQuads, mIndices, mTotalParticles);
    GN_CHECK_GL_ERROR();
}

// Converts a rectangle in points to pixels and divides by the texture's pixel size. At scale 2 on
// a 256 by 128 pixel texture, origin (32, 16) and size 64 by 32 become (64, 32) and 128 by 64, so
// u and v both run from 0.25 to 0.75.
void GNParticleSystemQuad::initTexCoordsWithRect(const GNRect& pointRect) {
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const GNRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (mTexture) {
        wide = static_cast<float>(mTexture->getPixelsWide());
        high = static_cast<float>(mTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float top = rect.origin.y / high;
    const float right = left + rect.size.width / wide;
    const float bottom = top + rect.size.height / high;

    // All totalParticles quads are written, not just the live ones, because later updates leave
    // the coordinates alone. A batch run that does not fit is left untouched.
    gnV3F_C4B_T2F_Quad* quads = mBatchNode ? batchRun(mBatchNode, mAtlasIndex, mTotalParticles) : mQuads;
    if (!quads) {
        return;
    }
    // The top of the image has the smaller v.
    for (unsigned int i = 0; i < mTotalParticles; ++i) {
        quads[i].tl.texCoords = {left, top};
        quads[i].bl.texCoords = {left, bottom};
        quads[i].tr.texCoords = {right, top};
        quads[i].br.texCoords = {right, bottom};
    }
}

void GNParticleSystemQuad::setTextureWithRect(GNTexture2D* texture, const GNRect& rect) {
    if (!gnCheck(texture != nullptr, "GNParticleSystemQuad: texture must not be null")) {
        return;
    }
    if (!mTexture || texture->getName() != mTexture->getName()) {
        // The base version is named explicitly, since this class's own setTexture calls back into
        // this method and would recurse.
        GNParticleSystem::setTexture(texture);
    }
    // Runs even when the texture is unchanged, as the rectangle may differ or the quads may be
    // new.
    initTexCoordsWithRect(rect);
}

void GNParticleSystemQuad::setTexture(GNTexture2D* texture) {
    if (!texture) {
        // There is no size to take coordinates from, so the old ones stay in the quads.
        GNParticleSystem::setTexture(nullptr);
        return;
    }
    const GNSize size = texture->getContentSize();
    setTextureWithRect(texture, GNRect(0, 0, size.width, size.height));
}

void GNParticleSystemQuad::setDisplayFrame(GNSpriteFrame* spriteFrame) {
    if (!gnCheck(spriteFrame != nullptr, "GNParticleSystemQuad: sprite frame must not be null")) {
        return;
    }
    // Each quad is centred on its particle's position and has nowhere to apply a frame offset.
    GNAssert(spriteFrame->getOffsetInPixels().equals(GNPointZero),
             "QuadParticle only supports SpriteFrames with no offsets");
    GNTexture2D* texture = spriteFrame->getTexture();
    if (texture && (!mTexture || texture->getName() != mTexture->getName())) {
        setTexture(texture);
    }
}

void GNParticleSystemQuad::updateQuadWithParticle(tGNParticle* particle, const GNPoint& newPosition) {
    gnV3F_C4B_T2F_Quad* quad = nullptr;
    if (mBatchNode) {
        // In a batch the slot comes from the particle's own atlasIndex, counted from the start of
        // this system's run.
        quad = batchRun(mBatchNode, static_cast<uint64_t>(mAtlasIndex) + particle->atlasIndex, 1);
    } else if (mQuads && mParticleIdx < mAllocatedParticles) {
        // Using the index of the record being updated packs the live quads at the front of the
        // array, which lets draw submit them as one prefix.
        quad = &mQuads[mParticleIdx];
    }
    if (!quad) {
        return;
    }

    const gnColor4F& c = particle->color;
    // With opacityModifyRGB the colour is multiplied by alpha before it is converted: (1, 0.5, 0)
    // at alpha 0.5 becomes bytes 127, 63, 0, 127.
    const gnColor4B color = mOpacityModifyRGB
                                ? gnColor4B{colorByte(c.r * c.a), colorByte(c.g * c.a), colorByte(c.b * c.a),
                                            colorByte(c.a)}
                                : gnColor4B{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    const float half = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0.0f) {
        const float x1 = -half;
        const float y1 = -half;
        const float x2 = half;
        const float y2 = half;
        // A positive rotation turns the square clockwise on screen.
        const float r = -particle->rotation * kDegreesToRadians;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        // Each corner is rotated about the centre and then moved to the particle. For size 2 at
        // (10, 10) and rotation 90, cr is 0 and sr is -1, so the bottom left corner goes from (9,
        // 9) to (9, 11).
        quad->bl.vertices.x = x1 * cr - y1 * sr + x;
        quad->bl.vertices.y = x1 * sr + y1 * cr + y;
        quad->br.vertices.x = x2 * cr - y1 * sr + x;
        quad->br.vertices.y = x2 * sr + y1 * cr + y;
        quad->tr.vertices.x = x2 * cr - y2 * sr + x;
        quad->tr.vertices.y = x2 * sr + y2 * cr + y;
        quad->tl.vertices.x = x1 * cr - y2 * sr + x;
        quad->tl.vertices.y = x1 * sr + y2 * cr + y;
    } else {
        quad->bl.vertices.x = x - half;
        quad->bl.vertices.y = y - half;
        quad->br.vertices.x = x + half;
        quad->br.vertices.y = y - half;
        quad->tl.vertices.x = x - half;
        quad->tl.vertices.y = y + half;
        quad->tr.vertices.x = x + half;
        quad->tr.vertices.y = y + half;
    }
}

void GNParticleSystemQuad::postStep() {
    if (!mQuads) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, mBuffersVBO[0]);
    // This overwrites the existing store without resizing it, so the range must fit in what
    // setupVBO created.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kQuadSize * mTotalParticles), mQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GN_CHECK_GL_ERROR();
}

void GNParticleSystemQuad::draw() {
    if (!mTexture) {
        return;
    }
    // A batched system has no buffers of its own to draw from.
    if (!gnCheck(mBatchNode == nullptr, "draw should not be called when added to a particleBatchNode") ||
        !mQuads) {
        return;
    }
    if (!beginNodeDraw()) {
        return;
    }
    gnGLBindTexture2D(mTexture->getName());
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    // Both values agree once an update has finished; the quad count below is taken from
    // mParticleIdx.
    GNAssert(mParticleIdx == mParticleCount, "Abnormal error in particle quad");

    glBindBuffer(GL_ARRAY_BUFFER, mBuffersVBO[0]);
    // The attributes refer to whichever array buffer is bound at this moment, so the vertex buffer
    // must be bound first.
    gnPointAttributesAtBoundQuads();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffersVBO[1]);
    // The index buffer holds six indices for each of the totalParticles quads.
    const unsigned int drawn = mParticleIdx < mTotalParticles ? mParticleIdx : mTotalParticles;
    // With an index buffer bound, the null pointer means offset 0 in it. Ten live particles draw
    // 60 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawn * kIndicesPerQuad), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    g_uNumberOfDraws++;
    GN_CHECK_GL_ERROR();
}

void GNParticleSystemQuad::setTotalParticles(unsigned int totalParticles) {
    if (!fitsBatchRun(totalParticles)) {
        return;
    }
    if (totalParticles > mAllocatedParticles) {
        // 16384 quads have 65536 vertices, numbered 0 to 65535, which is exactly the range of
        // GLushort.
        if (totalParticles > kGNParticleSystemMaxParticles) {
            gnLogError("gannet: GNParticleSystemQuad: %u particles is more than 16-bit indices can draw",
                       totalParticles);
            return;
        }
        // All three are tried; a block that did grow is kept, so nothing is lost or freed twice.
        const size_t count = totalParticles;
        void* particles = std::realloc(mParticles, count * sizeof(tGNParticle));
        if (particles) {
            mParticles = static_cast<tGNParticle*>(particles);
        }
        void* quads = std::realloc(mQuads, count * kQuadSize);
        if (quads) {
            mQuads = static_cast<gnV3F_C4B_T2F_Quad*>(quads);
        }
        void* indices = std::realloc(mIndices, count * kIndicesPerQuad * sizeof(GLushort));
        if (indices) {
            mIndices = static_cast<GLushort*>(indices);
        }
        if (!particles || !quads || !indices) {
            gnLogError("Particle system: out of memory");
            return;
        }
        // realloc leaves the added part uninitialised and keeps the old contents, so all three
        // blocks are cleared from the start.
        std::fill_n(mParticles, count, tGNParticle{});
        std::memset(mQuads, 0, count * kQuadSize);
        std::memset(mIndices, 0, count * kIndicesPerQuad * sizeof(GLushort));
        // The zeroed records hold no live particle.
        mParticleCount = 0;
        mAllocatedParticles = mTotalParticles = totalParticles;
        // The clearing wiped the indices and the old buffers are too small, so both are rebuilt
        // here.
        initIndices();
        setupVBO();
    } else {
        // The allocation is kept, so a later rise up to it needs no new memory. If 200 particles
        // were live and the total drops to 50, draw submits only 50 quads until the next update.
        mTotalParticles = totalParticles;
    }
    resetSystem();
}

void GNParticleSystemQuad::setBatchNode(GNParticleBatchNode* batchNode) {
    if (mBatchNode == batchNode) {
        return;
    }
    GNParticleBatchNode* oldBatch = mBatchNode;
    // Must come before the branches: allocMemory and initTexCoordsWithRect look at mBatchNode to
    // decide where the quads live.
    GNParticleSystem::setBatchNode(batchNode);

    if (!batchNode) {
        // Drawing by itself again: fresh quads, filled by the next update.
        allocMemory();
        initIndices();
        // Writes the texture coordinates into the zeroed quads, so it has to precede the upload in
        // setupVBO.
        setTexture(oldBatch->getTexture());
        setupVBO();
    } else if (!oldBatch) {
        // The batch node has reserved the run; the system's own quads start it off.
        if (gnV3F_C4B_T2F_Quad* run = batchRun(batchNode, mAtlasIndex, mTotalParticles)) {
            if (mQuads && mTotalParticles > 0) {
                // The copy carries over the texture coordinates, which updates never write. The
                // run starts at mAtlasIndex, so that index must be set before this call.
                std::memcpy(run, mQuads, kQuadSize * mTotalParticles);
            }
        }
        // Released only after the copy, which reads mQuads.
        freeArraysAndBuffers();
    }
}

} // namespace gannet
